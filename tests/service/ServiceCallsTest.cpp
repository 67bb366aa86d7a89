// What every service operation sends: client, method, path and parameters.

#include "ServiceTestEnv.h"
#include "core/service/VNAccountService.h"
#include "core/service/VNPWDManageService.h"
#include "core/service/VNUpLoadImageService.h"
#include "core/service/VNUserService.h"
#include "core/store/VNUserModel.h"
#include "core/util/StringUtils.h"

using namespace strido;

using namespace servicetest;
using nlohmann::json;
using Block = VNBaseService::ResponseBlock;

namespace {

// The user model holds this device id before each call, and every operation that sends clientId is
// expected to send this value.
const std::string kDevice = "0F6A3C1E-2B4D-4E8F-9A7C-5D3E1F2A4B6C";
// The id is taken from VNBaseService itself, so the expectations match whatever value the service
// sends.
const std::string kAppId = VNBaseService::appId();

// One row of the table: an operation invoked with the capture's block, the expected method and
// path, and the expected parameters. cardState is written with setBankVerfiy before the call and
// defaults to 0.
struct Case {
    const char* name;
    std::function<void(Block)> call;
    const char* method;
    std::string path;
    json params;  // GET: the query parameters; POST: the JSON body (null: no body)
    int cardState = 0;
};

// Flattens the recorded query into a JSON object so GET expectations compare like POST bodies. A
// repeated key keeps its last value, because later assignments overwrite earlier ones.
json queryAsJSON(const testsupport::RecordedRequest& r) {
    json out = json::object();
    for (const auto& [k, v] : r.params) out[k] = v;
    return out;
}

// The same card form serves every bind and card-sms row, so only cardState accounts for the
// differences in what they send.
VNBankCardBindingModel cardModel() {
    VNBankCardBindingModel m;
    m.userName = "张三";
    m.idNo = "110101199001011234";
    m.bankNumberString = "6222020200112233445";
    m.phoneNumberString = "13800138000";
    m.veirificationString = "1234";
    return m;
}

}  // namespace

// Each row runs from a reset user model and an empty server record. The test awaits the callback,
// then checks that exactly one request went out with the expected method, path and parameters, and
// that exactly one response came back.
TEST_F(ServiceTest, EveryOperationSendsExactlyItsParameters) {
    // Login and register are expected to send the base64 of the plain password, never the text
    // itself, in both password fields.
    const std::string b64 = StringUtils::base64FromString(std::string("secret1"));
    VNRejisterMoudle reg;
    reg.phone = "13800138000";
    reg.verifyCode = "1234";
    reg.password = "secret1";
    reg.agreement = 1;
    reg.appId = kAppId;  // clientId left absent: left out
    // The third value, "other", appears nowhere in the expected body, where confirmPwd repeats
    // newPwd.
    const VNPWDManageMoudel change{std::string("b2xk"), std::string("bmV3"), std::string("other")};
    // Only the first three values are expected in the body, plus appId and signtype; confirmPwd
    // repeats newPwd, and the last two values are never sent.
    const VNForgetPWDMoudle forget{std::string("13800138000"), std::string("5678"), std::string("bmV3"),
                                   std::string("ignored"), std::string("not-sent")};
    // The expected body sends these as oldPwd and newPwd, with confirmPwd repeating the new value.
    const VNPayForCodeModel pay{std::string("old-cipher"), std::string("new-cipher")};
    // The array is expected to come back nested unchanged under "content".
    const json steps = json::array({{{"steps", 10}, {"date", "2026-12-11"}, {"calorie", 1}, {"mac", "m"}}});

    // Check type 100 adds checkUser=1, while 110 does not, and a phone containing '&' stays one
    // parameter. With cardState -1 or 1, the full identity goes with a card sms, but with 0 only
    // phone and name go. A known card (0) sends the card number as "name". A time that is blank,
    // made only of whitespace such as U+3000, U+00A0 or a line break, or absent drops timestamp.
    // An absent nickname sends "". The reset token "rt" is not in the body. A null params value
    // expects an empty body.
    const Case cases[] = {
        {"login", [](Block b) { VNUserService::userLoginWithMobileNopasswordcallback("13800138000", "secret1", b); },
         "POST", "/hadrixApp/user/api/login",
         {{"phone", "13800138000"}, {"password", b64}, {"appId", kAppId}, {"signtype", "B"},
          {"clientId", kDevice}, {"adId", "00000000-0000-0000-0000-000000000000"}}},
        {"register", [&](Block b) { VNUserService::userRegisterWithRegistMoudelcallBack(reg, b); }, "POST",
         "/hadrixApp/user/api/register",
         {{"phone", "13800138000"}, {"verifyCode", "1234"}, {"password", b64}, {"confrimPassword", b64},
          {"signtype", "B"}, {"agreement", 1}, {"appId", kAppId}}},
        {"sms for registration",
         [](Block b) { VNUserService::setvirficationWithPhoneNumberandCheckTypecallBack("13800138000", 100, b); },
         "GET", "/hadrixApp/user/api/getPhoneVerifyCode", {{"phone", "13800138000"}, {"len", "4"}, {"checkUser", "1"}}},
        {"sms, the number cannot add parameters",
         [](Block b) { VNUserService::setvirficationWithPhoneNumberandCheckTypecallBack("138&checkUser=1", 110, b); },
         "GET", "/hadrixApp/user/api/getPhoneVerifyCode", {{"phone", "138&checkUser=1"}, {"len", "4"}}},
        {"pay key", [](Block b) { VNUserService::getAESKeYCallBack(b); }, "GET", "/hadrixApp/user/api/getPwdKey",
         json::object()},
        {"user info", [](Block b) { VNUserService::getUserInforCallBack(b); }, "GET",
         "/stridoApp/strido/userInfo/baseInfo", json::object()},
        {"id card", [](Block b) { VNUserService::getUserIDCardInfoCallBack(b); }, "GET",
         "/stridoApp/strido/userInfo/idCardInfo", json::object()},
        {"share data", [](Block b) { VNUserService::getShareDataCallBack(b); }, "GET",
         "/stridoApp/strido/sport/preShare", json::object()},
        {"push id", [](Block b) { VNUserService::uploadPushIdWithPushIdblock("push-1", b); }, "POST",
         "/hadrixApp/user/api/uploadPushId", {{"pushId", "push-1"}, {"clientId", kDevice}, {"appId", kAppId}}},
        {"logout", [](Block b) { VNUserService::userLoginOutWithCallBack(b); }, "GET", "/hadrixApp/user/api/logout",
         {{"appId", kAppId}, {"clientId", kDevice}}},
        {"recharge", [](Block b) { VNAccountService::rechargeWithAmountpwdtokencallback("100.00", "c1", "tk", b); },
         "POST", "/stridoApp/strido/security/cash/recharge", {{"amt", "100.00"}, {"pwd", "c1"}, {"token", "tk"}}},
        {"recharge limits", [](Block b) { VNAccountService::rechargeLimitWithCallback(b); }, "GET",
         "/stridoApp/strido/security/cash/rechargeInfo", json::object()},
        {"bind, no card yet", [](Block b) { VNAccountService::bindBankCardcallback(cardModel(), b); }, "POST",
         "/stridoApp/strido/security/cash/bindBank",
         {{"name", "张三"}, {"idNo", "110101199001011234"}, {"cardNo", "6222020200112233445"},
          {"phone", "13800138000"}, {"verifyCode", "1234"}},
         -1},
        {"bind, card known", [](Block b) { VNAccountService::bindBankCardcallback(cardModel(), b); }, "POST",
         "/stridoApp/strido/security/cash/bindBank",
         {{"name", "6222020200112233445"}, {"phone", "13800138000"}, {"verifyCode", "1234"}}, 0},
        {"unbind", [](Block b) { VNAccountService::unbindBankCardCallback(b); }, "POST",
         "/stridoApp/strido/security/cash/unbindBank", nullptr},
        {"withdraw", [](Block b) { VNAccountService::withdrawWithAmountpwdcallback("5", "c2", b); }, "POST",
         "/stridoApp/strido/security/cash/withdraw", {{"amt", "5"}, {"pwd", "c2"}}},
        {"withdraw limits", [](Block b) { VNAccountService::withdrawLimitAmountWithCallback(b); }, "GET",
         "/stridoApp/strido/security/cash/withdrawInfo", json::object()},
        {"card sms, no card yet", [](Block b) { VNAccountService::sendSmsCodeWithModelcallback(cardModel(), b); },
         "POST", "/stridoApp/strido/security/cash/getPhoneVerifyCode",
         {{"phone", "13800138000"}, {"name", "张三"}, {"cardNo", "6222020200112233445"},
          {"idNo", "110101199001011234"}},
         -1},
        // A card already bound binds afresh: the card and the holder's identity go with it.
        {"card sms, card bound", [](Block b) { VNAccountService::sendSmsCodeWithModelcallback(cardModel(), b); },
         "POST", "/stridoApp/strido/security/cash/getPhoneVerifyCode",
         {{"phone", "13800138000"}, {"name", "张三"}, {"cardNo", "6222020200112233445"},
          {"idNo", "110101199001011234"}},
         1},
        {"card sms, card on file", [](Block b) { VNAccountService::sendSmsCodeWithModelcallback(cardModel(), b); },
         "POST", "/stridoApp/strido/security/cash/getPhoneVerifyCode", {{"phone", "13800138000"}, {"name", "张三"}},
         0},
        {"feedback", [](Block b) { VNAccountService::feedbackWithContentcontactUscallback("很好", "qq 1", b); },
         "POST", "/stridoApp/strido/common/commitAdvice", {{"content", "很好"}, {"contactInfo", "qq 1"}}},
        {"steps", [&](Block b) { VNAccountService::uploadUserStepsInfocallback(steps, b); }, "POST",
         "/stridoApp/strido/sport/dailyReport", {{"content", steps}}},
        {"income", [](Block b) { VNAccountService::getIncomeWithCallback(b); }, "GET",
         "/stridoApp/strido/security/income/getIncome", json::object()},
        {"messages since", [](Block b) { VNAccountService::getInfoListsWithLastTimeCallback("2026-12-01", b); },
         "POST", "/stridoApp/strido/common/getPush", {{"timestamp", "2026-12-01"}, {"appId", kAppId}}},
        {"messages, blank time", [](Block b) { VNAccountService::getInfoListsWithLastTimeCallback(" \t ", b); },
         "POST", "/stridoApp/strido/common/getPush", {{"appId", kAppId}}},
        {"messages, wide spaces and a line break",
         [](Block b) { VNAccountService::getInfoListsWithLastTimeCallback("\u3000\n\u00a0", b); }, "POST",
         "/stridoApp/strido/common/getPush", {{"appId", kAppId}}},
        {"messages, no time", [](Block b) { VNAccountService::getInfoListsWithLastTimeCallback(std::nullopt, b); },
         "POST", "/stridoApp/strido/common/getPush", {{"appId", kAppId}}},
        {"read status", [](Block b) { VNAccountService::getReadStatusCallback(b); }, "GET",
         "/stridoApp/strido/common/hasReadMessage", {{"appId", kAppId}}},
        {"mark read", [](Block b) { VNAccountService::setPushStatusCallback("m 7", b); }, "GET",
         "/stridoApp/strido/common/resetMessage", {{"id", "m 7"}}},
        {"activity", [](Block b) { VNAccountService::getActivityCallback(b); }, "POST",
         "/stridoApp/strido/common/getActivity", nullptr},
        {"login password", [&](Block b) { VNPWDManageService::modifyLoginCodecallback(change, b); }, "POST",
         "/hadrixApp/user/api/modifyPwd",
         {{"oldPwd", "b2xk"}, {"newPwd", "bmV3"}, {"confirmPwd", "bmV3"}, {"signtype", "B"}}},
        {"mobile number",
         [](Block b) { VNPWDManageService::modifyPhoneNumberandVerfiycationcallback("13900139000", "4321", b); },
         "POST", "/hadrixApp/user/api/modifyPhone", {{"phone", "13900139000"}, {"verifyCode", "4321"}}},
        {"reset login password", [&](Block b) { VNPWDManageService::resetPWDWithDatacallback(forget, b); }, "POST",
         "/hadrixApp/user/api/resetPwd",
         {{"phone", "13800138000"}, {"verfiyCode", "5678"}, {"newPwd", "bmV3"}, {"confirmPwd", "bmV3"},
          {"appId", kAppId}, {"signtype", "B"}}},
        {"nickname", [](Block b) { VNPWDManageService::modifyNickNamecallback("走路王", b); }, "POST",
         "/stridoApp/strido/userInfo/updateNickname", {{"nickname", "走路王"}}},
        {"no nickname", [](Block b) { VNPWDManageService::modifyNickNamecallback(std::nullopt, b); }, "POST",
         "/stridoApp/strido/userInfo/updateNickname", {{"nickname", ""}}},
        {"pay status", [](Block b) { VNPWDManageService::getStatueSettingPayPasswordCallback(b); }, "GET",
         "/stridoApp/strido/security/trading/checkStatus", json::object()},
        {"pay change", [&](Block b) { VNPWDManageService::modifyPayforDatacallback(pay, b); }, "POST",
         "/stridoApp/strido/security/trading/modifyPwd",
         {{"oldPwd", "old-cipher"}, {"newPwd", "new-cipher"}, {"confirmPwd", "new-cipher"}}},
        {"questions", [](Block b) { VNPWDManageService::getListOfquestionsCallback(b); }, "GET",
         "/stridoApp/strido/security/trading/questions", json::object()},
        {"set questions",
         [](Block b) { VNPWDManageService::setPayPasswordQuestionsCallback({{"q1", "a"}, {"q2", "b"}}, b); }, "POST",
         "/stridoApp/strido/security/trading/setSecuQuestion", {{"q1", "a"}, {"q2", "b"}}},
        {"my questions", [](Block b) { VNPWDManageService::getListOfquestionsTitleCallback(b); }, "GET",
         "/stridoApp/strido/security/trading/myQuestions", json::object()},
        {"answers", [](Block b) { VNPWDManageService::setPayPasswordQuestionsTitlesCallback({{"answer", "x"}}, b); },
         "POST", "/stridoApp/strido/security/trading/answerQuestion", {{"answer", "x"}}},
        {"pay reset", [](Block b) { VNPWDManageService::reSetPayForPWDWithPasswordandTokenCallback("c3", "rt", b); },
         "POST", "/stridoApp/strido/security/trading/resetPwd", {{"newPwd", "c3"}, {"confirmPwd", "c3"}}},
        {"pay check", [](Block b) { VNPWDManageService::checkPayfoPWDCallback("c4", b); }, "POST",
         "/stridoApp/strido/security/trading/checkPwd", {{"pwd", "c4"}}},
        {"start picture", [](Block b) { VNBaseService::queryForStartADImageUrlWithDeviceBlock(b); }, "GET",
         "/stridoApp/strido/common/startPic", {{"type", "2"}}},
        {"safety data", [](Block b) { VNUpLoadImageService::safetyAssuranceCallback(b); }, "POST",
         "/stridoApp/strido/common/safetyAssurance", nullptr},
        {"advertisement", [](Block b) { VNUpLoadImageService::getNotificationImageCallback(b); }, "GET",
         "/stridoApp/strido/common/getAd", json::object()},
    };
    for (const auto& c : cases) {
        // Clearing the record makes requestCount count only the requests of this case.
        server->clear();
        VNUserModel::shareInstance().reset();
        VNUserModel::shareInstance().setUUIDString(kDevice);
        // The device id and card state are written after the reset so that the reset cannot wipe
        // them.
        VNUserModel::shareInstance().setBankVerfiy(c.cardState);
        Capture capture;
        c.call(capture.block());
        // await pumps the main loop until a response lands or five seconds pass; a timeout stops
        // this row.
        ASSERT_TRUE(await(capture)) << c.name;
        ASSERT_EQ(server->requestCount(), 1u) << c.name;
        const auto r = server->requests().at(0);
        EXPECT_EQ(r.method, c.method) << c.name;
        EXPECT_EQ(r.path, c.path) << c.name;
        // GET rows compare the query, and json::object() there means no query parameters at all.
        // POST rows with null params expect an empty body, and all other rows compare the parsed
        // JSON body.
        if (r.method == "GET") {
            EXPECT_EQ(queryAsJSON(r), c.params) << c.name;
        } else if (c.params.is_null()) {
            EXPECT_EQ(r.body, "") << c.name;
        } else {
            EXPECT_EQ(r.jsonBody(), c.params) << c.name;
        }
        // More than one response would mean the callback fired twice for a single request.
        EXPECT_EQ(capture.got->size(), 1u) << c.name;
    }
}

// The table maps height 568 to "1" and 667 to "2"; the other heights shown, 480 and 736, both map
// to "3".
TEST(ServiceRules, StartPictureTypeFollowsTheScreenHeight) {
    const std::pair<double, const char*> cases[] = {{568, "1"}, {667, "2"}, {480, "3"}, {736, "3"}};
    for (const auto& [height, type] : cases) EXPECT_EQ(VNBaseService::startPictureType(height), type) << height;
}

// A code-0 envelope stays a success, and its content is handed on untouched even when
// advertisement is missing, empty, a string or holds non-object items.
TEST_F(ServiceTest, MalformedAdvertisementRepliesReachTheCallerUnchanged) {
    const json contents[] = {json::object(), {{"advertisement", json::array()}}, {{"advertisement", "x"}},
                             {{"advertisement", json::array({1, nullptr})}}};
    for (const auto& content : contents) {
        server->clear();
        // setDefault makes every request receive this envelope, so the single call needs no
        // scripted route.
        server->setDefault(testsupport::Reply::envelope(0, "", content));
        Capture capture;
        VNUpLoadImageService::getNotificationImageCallback(capture.block());
        ASSERT_TRUE(await(capture));
        EXPECT_TRUE(capture.response().isSuccess);
        EXPECT_EQ(capture.response().content(), content);
    }
}
