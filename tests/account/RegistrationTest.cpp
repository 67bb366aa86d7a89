// Registration: the register button after each edit, the SMS code, the
// reply written into the record, the trial-money mark, the lock and the way
// back to the home screen, the agreement page.
#include "AccountTestSupport.h"
#include "account/VNLoginViewController.h"
#include "account/VNRejisterViewController.h"
#include "core/store/VNPublicStorage.h"
#include "core/util/StringUtils.h"
#include "platform/UserDefaults.h"

using namespace accounttest;
using testsupport::Reply;

namespace {

// The stack runs from the root to login to registration, so finishing must pop past the login
// screen as well.
class RegistrationTest : public AccountTest {
protected:
    void SetUp() override {
        AccountTest::SetUp();
        // Home, then login, then registration.
        push(std::make_shared<VNLoginViewController>());
        screen = push(std::make_shared<VNRejisterViewController>());
        form = screen->rejisterView();
    }
    // The fixture's form starts empty, so typing here gives exactly the given text.
    void fill(const std::string& number, const std::string& code, const std::string& secret) {
        type(form->mobileField(), number);
        type(form->codeField(), code);
        type(form->passwordField(), secret);
        window->endEditing(true);
    }
    std::shared_ptr<VNRejisterViewController> screen;
    VNRejisterViewPtr form;
};

TEST_F(RegistrationTest, TheRegisterButtonFollowsTheTextEachEditLeaves) {
    type(form->mobileField(), "13800000000");
    type(form->codeField(), "1234");
    EXPECT_FALSE(form->registerButton()->isEnabled());
    // The button turns on only when the last empty field gets its first character, and its
    // deletion turns it off.
    type(form->passwordField(), "a");  // the first character of the last empty field
    EXPECT_TRUE(form->registerButton()->isEnabled());
    EXPECT_EQ(form->registerButton()->backgroundColor(), ui::Color::rgb(136, 179, 9));
    window->pressDeleteBackward();  // and its deletion
    EXPECT_FALSE(form->registerButton()->isEnabled());
    EXPECT_EQ(form->registerButton()->backgroundColor(), ui::Color::rgb(198, 198, 198));
    // Limits: eleven digits, four of the code, sixteen of the password.
    type(form->mobileField(), "9");
    type(form->codeField(), "5");
    type(form->passwordField(), "abcdefgh123456789");
    EXPECT_EQ(form->mobileField()->text(), "13800000000");
    EXPECT_EQ(form->codeField()->text(), "1234");
    EXPECT_EQ(form->passwordField()->text(), "abcdefgh12345678");
}

TEST_F(RegistrationTest, SmsCodeForANewNumber) {
    EXPECT_FALSE(form->smsButton()->isEnabled());
    type(form->mobileField(), "1380000000");
    // Any digits enable the SMS button. The eleven-digit length is checked only when it is
    // pressed.
    EXPECT_TRUE(form->smsButton()->isEnabled());
    EXPECT_EQ(form->smsButton()->backgroundColor(), ui::Color::rgb(136, 197, 6));
    tap(form->smsButton());
    EXPECT_EQ(lastToast(), "手机号码长度不正确");
    settle();
    EXPECT_TRUE(server->requestsTo("/hadrixApp/user/api/getPhoneVerifyCode").empty());
    letToastsGo();

    // Appending "0" makes eleven digits. The request asks for a four-digit code and the new-user
    // check.
    type(form->mobileField(), "0");
    tap(form->smsButton());
    settle();
    auto sent = server->requestsTo("/hadrixApp/user/api/getPhoneVerifyCode");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].params.find("phone")->second, "13800000000");
    EXPECT_EQ(sent[0].params.find("len")->second, "4");
    EXPECT_EQ(sent[0].params.find("checkUser")->second, "1");
    EXPECT_EQ(lastToast(), "短信验证码已发送");
    advance(1);
    // One second into a sixty-second countdown. After 61 seconds in all, the original title and
    // the enabled state are back.
    EXPECT_EQ(form->smsButton()->currentTitle(), "59秒后可再次发送");
    EXPECT_FALSE(form->smsButton()->isEnabled());
    // Typing does not end the countdown.
    window->pressDeleteBackward();
    type(form->mobileField(), "0");
    EXPECT_FALSE(form->smsButton()->isEnabled());
    advance(60);
    EXPECT_EQ(form->smsButton()->currentTitle(), "发送短信验证码");
    EXPECT_TRUE(form->smsButton()->isEnabled());
    // Deleting the number to nothing greys the button.
    for (int i = 0; i < 11; ++i) window->pressDeleteBackward();
    EXPECT_FALSE(form->smsButton()->isEnabled());
    EXPECT_EQ(form->smsButton()->backgroundColor(), ui::Color::rgb(198, 198, 198));
}

// The same password rule as the forgotten-password screen refuses "ab123456" before any register
// request.
TEST_F(RegistrationTest, ATooSimplePasswordIsRefusedHere) {
    fill("13800000000", "1234", "ab123456");
    tap(form->registerButton());
    EXPECT_EQ(lastToast(), "您的密码过于简单");
    settle();
    EXPECT_TRUE(server->requestsTo("/hadrixApp/user/api/register").empty());
}

TEST_F(RegistrationTest, TheReplyGoesIntoTheRecordThenTheLockThenHome) {
    struct Case {
        const char* name;
        nlohmann::json prize;  // null: no prizeType in the reply
        bool welcome;
    } cases[] = {{"prize", 1, true},
                 {"no prize", -1, false},
                 {"prize type missing", nullptr, false},
                 {"prize type as a text", "1", true},
                 // A prize type that is no whole number in range is none.
                 {"prize type not a number", "1abc", false},
                 {"prize type out of range", 1e300, false},
                 {"prize type a fraction", 0.5, false}};
    for (const auto& c : cases) {
        // Each case starts clean: no requests or notifications recorded, a fresh record whose UUID
        // becomes clientId, and no welcome mark.
        server->clear();
        posted.clear();
        VNUserModel::shareInstance().reset();
        VNUserModel::shareInstance().setUUIDString(std::string("device-1"));
        platform::UserDefaults::standard().removeObject("13800000000ISFIRSTLOGIN");
        nlohmann::json content = {{"phone", "13800000000"},
                                  {"tokenExpireTime", "2099-01-01 00:00:00"},
                                  {"userToken", {{"token", "reg-token"}}},
                                  {"prizeMoney", 10000.5}};
        // A null prize means the key is left out of the reply entirely.
        if (!c.prize.is_null()) content["prizeType"] = c.prize;
        server->script("/hadrixApp/user/api/register", Reply::envelope(0, "注册成功", content));
        auto reg = push(std::make_shared<VNRejisterViewController>());
        auto f = reg->rejisterView();
        type(f->mobileField(), "13800000000");
        type(f->codeField(), "1234");
        type(f->passwordField(), "abc12345");
        window->endEditing(true);
        tap(f->registerButton());
        settle();

        auto sent = server->requestsTo("/hadrixApp/user/api/register");
        ASSERT_EQ(sent.size(), 1u) << c.name;
        const auto body = sent[0].jsonBody();
        EXPECT_EQ(body["phone"], "13800000000");
        EXPECT_EQ(body["verifyCode"], "1234");
        EXPECT_EQ(body["password"], StringUtils::base64FromString(std::string("abc12345")));
        // The confirmation key, spelled "confrimPassword" as it stands, repeats the Base64
        // password, and the agreement is sent as 1.
        EXPECT_EQ(body["confrimPassword"], body["password"]);
        EXPECT_EQ(body["agreement"], 1);
        EXPECT_EQ(body["clientId"], "device-1");
        EXPECT_EQ(sent[0].body.find("abc12345"), std::string::npos);

        auto& record = VNUserModel::shareInstance();
        EXPECT_TRUE(record.isLogined());
        EXPECT_TRUE(record.isNeedUploadSteps());
        EXPECT_EQ(record.token(), "reg-token");
        EXPECT_EQ(record.expireTime(), "2099-01-01 00:00:00");
        // prizeMoney is stored as the record's trial amount, compared as a float.
        EXPECT_FLOAT_EQ(record.expAmt(), 10000.5f);
        // The welcome mark lives in user defaults under the phone number followed by
        // "ISFIRSTLOGIN".
        EXPECT_EQ(platform::UserDefaults::standard().boolForKey("13800000000ISFIRSTLOGIN"), c.welcome) << c.name;
        EXPECT_EQ(server->requestsTo("/stridoApp/strido/userInfo/baseInfo").size(), 1u);
        // The saved record holds the login too.
        auto saved = VNPublicStorage::newInstance().unArchiverDataWithKey();
        ASSERT_TRUE(saved);
        EXPECT_TRUE(saved->isLogined());

        auto lock = std::dynamic_pointer_cast<VNGestureView>(nav->view()->subviews().back());
        ASSERT_TRUE(lock) << c.name;
        testenv::strokeThrough(*window, testenv::tagCentres(*lock->circleView(), "14789"));
        testenv::strokeThrough(*window, testenv::tagCentres(*lock->circleView(), "14789"));
        EXPECT_EQ(posted, (std::vector<std::string>{"kNotificationLogined", "kNotificationRefreshLeftMenu"}));
        advance(0.5);
        // Back at the home screen, not on the login screen that pushed registration.
        EXPECT_EQ(nav->viewControllers().size(), 1u) << c.name;
        EXPECT_FALSE(lock->superview());
        EXPECT_TRUE(record.isSetGesturePwd());
        // Letting toasts go keeps the next case from seeing this case's toast.
        letToastsGo();
    }
}

// A 1003 reply shows its message, leaves the record logged out and keeps the registration screen
// on top.
TEST_F(RegistrationTest, AFailedRegistrationStoresNothing) {
    server->script("/hadrixApp/user/api/register", Reply::envelope(1003, "验证码错误"));
    fill("13800000000", "1234", "abc12345");
    tap(form->registerButton());
    settle();
    EXPECT_EQ(lastToast(), "验证码错误");
    EXPECT_FALSE(VNUserModel::shareInstance().isLogined());
    EXPECT_EQ(top(), screen);
}

TEST_F(RegistrationTest, TheAgreementPage) {
    tap(form->agreementButton());
    advance(0.5);
    // The agreement tap logs an analytics call naming the page, then pushes the page with that
    // title.
    EXPECT_NE(platform::AnalyticsClient::shared().log().calls().back().args.dump().find("“Strido”理财用户服务协议"),
              std::string::npos);
    EXPECT_EQ(top()->title(), "“Strido”理财用户服务协议");
    EXPECT_NE(top(), screen);
}

TEST_F(RegistrationTest, TheFieldsRiseWithTheKeyboard) {
    const ui::Rect block = form->fieldBlock()->frame();
    form->mobileField()->becomeFirstResponder();
    advance(0.3);
    // While editing, the field block moves to y = 100 and the button sits 17 points below it. At
    // rest the button is back at 667 − 151 = 516.
    EXPECT_EQ(form->fieldBlock()->frame().minY(), 100);
    EXPECT_EQ(form->registerButton()->frame().minY(), 100 + block.height() + 17);
    window->endEditing(true);
    advance(0.3);
    EXPECT_EQ(form->fieldBlock()->frame(), block);
    EXPECT_EQ(form->registerButton()->frame().minY(), 667 - 151);
}

}  // namespace
