// Identity verification, card binding and unbinding: the forms, each check in
// order with its text, what goes on the wire for each card state, the record
// after a binding or an unbinding, and where back leads in the chain.
#include "MoneyTestSupport.h"
#include "wallet/VNBankCardBindingViewController.h"
#include "wallet/VNIdentificationIDViewController.h"
#include "wallet/VNRechargeViewController.h"
#include "wallet/VNUnbandingBankCardViewController.h"

using namespace moneytest;

namespace {

// Requests to this path send the SMS code. bindForm's SMS-button cases can be checked against this
// path.
const std::string kSms = kCash + "getPhoneVerifyCode";
const std::string kBind = kCash + "bindBank";
const std::string kUnbind = kCash + "unbindBank";

// Counts refreshCardInformation calls, so a test can check that the unbinding screen tells its
// delegate exactly once.
class Refresher : public refreshCardDelegate {
public:
    void refreshCardInformation() override { ++refreshed; }
    int refreshed = 0;
};

class CardScreensTest : public MoneyTest {
protected:
    // Sets the user's bank verification state and saves the record, so screens opened afterwards
    // read it as stored. In these tests, -1 means no card, 0 shows the confirm-card-on-file form,
    // and 1 means bound.
    void cardState(int state) {
        VNUserModel::shareInstance().setBankVerfiy(state);
        VNUserModel::saveLoginUserInfo();
    }
    // The id-card info reply is scripted before the push because the identity screen asks for it
    // on opening. settle lets that reply fill the form.
    std::shared_ptr<VNIdentificationIDViewController> openIdentity(const nlohmann::json& info) {
        server->script(kIdCardInfo, Reply::envelope(0, "", info));
        auto screen = push(std::make_shared<VNIdentificationIDViewController>());
        settle();
        return screen;
    }
    // Only enabled fields are typed into, so the helper also works when the service already holds
    // the identity and the fields are read-only. Returns the toast after next is tapped, or ""
    // when none appears.
    std::string next(VNIdentificationIDViewController& screen, const std::string& name, const std::string& id) {
        letToastsGo();
        auto form = screen.identificationView();
        if (form->inputNameTextField->isEnabled()) fill(form->inputNameTextField, name);
        if (form->inputIDTextField->isEnabled()) fill(form->inputIDTextField, id);
        tap(form->nextStepButton);
        advance(0.5);
        return toast();
    }
    // Fills the binding form and presses a button; the toast on the form, or "".
    std::string bindForm(VNBankCardBindingView& form, const std::string& first, const std::string& phone,
                         const std::string& code, const std::shared_ptr<ui::Button>& button) {
        letToastsGo();
        // The card field is cleared, then text is inserted through replaceRange while the field is
        // first responder. This takes the field's editing path, which groups the digits in fours
        // as checked below.
        form.inputBankCardTextfield->setText("");
        if (!first.empty()) {
            form.inputBankCardTextfield->becomeFirstResponder();
            form.inputBankCardTextfield->replaceRange({0, 0}, first);
        }
        fill(form.inputPhoneNumberTextfield, phone);
        fill(form.inputVirficiationTextfield, code);
        press(button);
        return toast();
    }
};

// In state -1 with no name held, popIndex is set to 2. Each case has exactly one bad field: a name
// with a space, a name with a middle dot, an empty name, a 16- or 17-character number, or a number
// ending in "Y". A lower-case "x" check character passes and is passed on as typed. The binding
// screen gets popIndex one more than the identity's: 2 becomes 3.
TEST_F(CardScreensTest, IdentityChecksNameThenNumberThenOpensTheBindingOneFurtherInTheChain) {
    cardState(-1);
    auto screen = openIdentity({{"name", nullptr}});
    screen->popIndex = 2;
    EXPECT_EQ(screen->title(), "身份认证");
    auto form = screen->identificationView();
    ASSERT_TRUE(form);
    EXPECT_TRUE(form->inputNameTextField->isEnabled());
    EXPECT_FALSE(form->nextStepButton->isEnabled());
    struct Case {
        const char *name, *id, *toast;
    };
    const Case cases[] = {
        {"王 小明", "11010519491231002X", "姓名格式不正确"},
        {"阿依·木拉提", "11010519491231002X", "姓名格式不正确"},
        {"", "11010519491231002X", "姓名格式不正确"},
        {"王小明", "1101051949123100", "请输入正确的身份证号码"},
        {"王小明", "11010519491231002", "请输入正确的身份证号码"},
        {"王小明", "11010519491231002Y", "请输入正确的身份证号码"},
    };
    for (const auto& c : cases) EXPECT_EQ(next(*screen, c.name, c.id), c.toast) << c.name << " " << c.id;
    EXPECT_EQ(top(), screen);
    EXPECT_EQ(next(*screen, "王小明", "11010519491231002x"), "");
    auto binding = std::dynamic_pointer_cast<VNBankCardBindingViewController>(top());
    ASSERT_TRUE(binding);
    EXPECT_EQ(binding->userName, "王小明");
    EXPECT_EQ(binding->idNo, "11010519491231002x");
    EXPECT_EQ(binding->popIndex, 3);
}

// With a name and idNo from the service, both fields are disabled. The number shows only its first
// three and last four characters around eleven asterisks, and the full number appears nowhere on
// screen. Typing into the name field changes nothing. Next is already enabled and green, rgb(153,
// 204, 0), and the binding screen still receives the unmasked number.
TEST_F(CardScreensTest, IdentityHeldByTheServiceIsReadOnlyAndMaskedButSentWhole) {
    cardState(-1);
    auto screen = openIdentity({{"name", "王小明"}, {"idNo", "11010519491231002X"}});
    auto form = screen->identificationView();
    EXPECT_FALSE(form->inputNameTextField->isEnabled());
    EXPECT_FALSE(form->inputIDTextField->isEnabled());
    EXPECT_EQ(form->inputIDTextField->displayedText(), "110***********002X");
    EXPECT_FALSE(shows("11010519491231002X"));
    type(form->inputNameTextField, "李");
    EXPECT_EQ(form->inputNameTextField->text(), "王小明");
    EXPECT_TRUE(form->nextStepButton->isEnabled());
    EXPECT_EQ(form->nextStepButton->backgroundColor(), ui::Color::rgb(153, 204, 0));
    tap(form->nextStepButton);
    advance(0.5);
    auto binding = std::dynamic_pointer_cast<VNBankCardBindingViewController>(top());
    ASSERT_TRUE(binding);
    EXPECT_EQ(binding->idNo, "11010519491231002X");
}

// State 0 with an idNo on record turns the identity screen into a card confirmation titled 银行卡绑定.
// The binding screen opened from it has popIndex 0 and no safetyLabel, and its first field takes
// the holder's real name. An empty name is refused before any SMS request. The SMS request sends
// exactly the phone and the name, and doBack returns to the identity screen.
TEST_F(CardScreensTest, ACardOnFileIsConfirmedWithTheHolderNameAndBackReturnsToTheIdentity) {
    cardState(0);
    VNUserModel::shareInstance().setIdNo(std::string("11010519491231002X"));
    auto identity = openIdentity({{"name", "王小明"}, {"idNo", "11010519491231002X"}});
    EXPECT_EQ(identity->title(), "银行卡绑定");
    EXPECT_TRUE(shows("请确认以下绑卡信息"));
    EXPECT_TRUE(shows("110***********002X"));
    tap(identity->identificationView()->nextStepButton);
    advance(0.5);
    auto binding = std::dynamic_pointer_cast<VNBankCardBindingViewController>(top());
    ASSERT_TRUE(binding);
    EXPECT_EQ(binding->popIndex, 0);
    auto form = binding->bankView;
    EXPECT_TRUE(shows("真实姓名"));
    EXPECT_FALSE(form->safetyLabel);
    EXPECT_FALSE(form->descriptionLable);  // declared, never made
    EXPECT_EQ(bindForm(*form, "", "13700005555", "123456", form->buttonSendInfor), "真实姓名不能为空");
    EXPECT_EQ(bindForm(*form, "王小明", "13700005555", "", form->buttonSendInfor), "短信验证码已发送");
    auto sms = server->requestsTo(kSms);
    ASSERT_EQ(sms.size(), 1u);
    EXPECT_EQ(sms[0].jsonBody(), nlohmann::json({{"phone", "13700005555"}, {"name", "王小明"}}));
    binding->doBack();
    advance(0.5);
    EXPECT_EQ(top(), identity);
}

// The checks run for both state -1 and state 1. An empty card number is refused through the SMS
// button. Commit then refuses a 10-digit phone and a 5-digit code, and the SMS button refuses a
// 9-digit phone with its own text. No bind request goes out while any check fails.
TEST_F(CardScreensTest, BindingChecksInOrderAndACardAlreadyBoundBindsAfresh) {
    for (int state : {-1, 1}) {
        cardState(state);
        auto binding = std::make_shared<VNBankCardBindingViewController>();
        binding->userName = "王小明";
        binding->idNo = "11010519491231002X";
        push(binding);
        auto form = binding->bankView;
        EXPECT_TRUE(shows("银行卡号")) << state;
        struct Case {
            const char *card, *phone, *code, *toast;
        };
        // The button takes touches once every field holds text; the SMS button always.
        EXPECT_EQ(bindForm(*form, "", "13700005555", "123456", form->buttonSendInfor), "银行卡号不能为空");
        const Case cases[] = {
            {"6222021234567890123", "1370000555", "123456", "预留手机号长度不正确"},
            {"6222021234567890123", "13700005555", "12345", "短信验证码不足6位"},
        };
        for (const auto& c : cases)
            EXPECT_EQ(bindForm(*form, c.card, c.phone, c.code, form->commitButton), c.toast) << c.toast;
        EXPECT_EQ(bindForm(*form, "6222021234567890123", "137000055", "", form->buttonSendInfor), "请输入11位正确的手机号");
        EXPECT_TRUE(server->requestsTo(kBind).empty());
        EXPECT_EQ(form->inputBankCardTextfield->text(), "6222 0212 3456 7890 123");
        // The mobile and code fields stop at 11 and 6.
        fill(form->inputPhoneNumberTextfield, "137000055551");
        EXPECT_EQ(form->inputPhoneNumberTextfield->text(), "13700005555");
        fill(form->inputVirficiationTextfield, "1234567");
        EXPECT_EQ(form->inputVirficiationTextfield->text(), "123456");
        EXPECT_TRUE(form->commitButton->isEnabled());

        // A bind refused with code 8123 shows its desc and clears the code field. The request sent
        // the card digits without the display spaces. The stored state stays as it was, whether -1
        // or 1. freshServer and popping to root reset everything for the next state.
        server->replaceScript(kBind, Reply::envelope(8123, "验证码错误"));
        letToastsGo();
        press(form->commitButton);
        EXPECT_EQ(toast(), "验证码错误");
        EXPECT_EQ(form->inputVirficiationTextfield->text(), "");  // a new code must be asked for
        auto sent = server->requestsTo(kBind);
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].jsonBody(), nlohmann::json({{"name", "王小明"},
                                                      {"idNo", "11010519491231002X"},
                                                      {"cardNo", "6222021234567890123"},
                                                      {"phone", "13700005555"},
                                                      {"verifyCode", "123456"}}))
            << state;
        EXPECT_EQ(VNUserModel::shareInstance().bankVerfiy(), state);
        freshServer();
        nav->popToRootViewControllerAnimated(false);
        advance(0.5);
    }
}

// A successful bind shows an alert with the reply's desc and posts the balance-refresh
// notification once. It stores state 1, with the masked card number, bank name, issueBank and
// masked idNo from the reply, and the user name from the form. Confirming the alert opens
// recharge, and back from there goes straight to root, skipping the binding screen.
TEST_F(CardScreensTest, ABindingKeepsTheCardAnnouncesItAndMovesOnToRecharge) {
    cardState(-1);
    server->script(kBind, Reply::envelope(0, "银行卡绑定成功",
                                          {{"cardNo", "***************0123"}, {"idNo", "110***********002X"},
                                           {"bankName", "工商银行"}, {"issueBank", 2}, {"prizeType", -1}}));
    auto binding = std::make_shared<VNBankCardBindingViewController>();
    binding->userName = "王小明";
    binding->idNo = "11010519491231002X";
    push(binding);
    bindForm(*binding->bankView, "6222021234567890123", "13700005555", "123456", binding->bankView->commitButton);
    ASSERT_TRUE(appAlert());
    EXPECT_EQ(appAlert()->messageString.value_or(""), "银行卡绑定成功");
    EXPECT_EQ(count(kNotificationRefreshBalanceAmt), 1);
    auto record = reloaded();
    EXPECT_EQ(record.bankVerfiy(), 1);
    EXPECT_EQ(record.bankNo().value_or(""), "***************0123");
    EXPECT_EQ(record.bankName().value_or(""), "工商银行");
    EXPECT_EQ(record.issueBank(), 2);
    EXPECT_EQ(record.idNo().value_or(""), "110***********002X");
    EXPECT_EQ(record.userName().value_or(""), "王小明");
    press(viewShowing("确定"));
    advance(0.5);
    auto recharge = std::dynamic_pointer_cast<VNRechargeViewController>(top());
    ASSERT_TRUE(recharge);
    recharge->doBack();
    advance(0.5);
    EXPECT_EQ(top(), root);
}

// The issuing bank's number names the card's badge: one that is no count in
// range is kept as missing (-1), as when the reply has none.
TEST_F(CardScreensTest, ABindingKeepsOnlyABankNumberThatIsACount) {
    // Each value is spliced raw as issueBank. A JSON integer and a string of digits only, such as
    // "3", are kept. Strings with other characters, exponent forms, negatives, fractions, NaN
    // text, integers past 64 bits, null and "" become -1. Every round ends back at root, so the
    // next one starts from the same stack.
    const std::pair<const char*, int> values[] = {
        {"7", 7},    {R"("3")", 3},        {R"("12abc")", -1}, {"1e300", -1},
        {"-5", -1},  {"2.5", -1},          {R"("NaN")", -1},   {"123456789012345678901234567890", -1},
        {"null", -1}, {R"("")", -1},
    };
    for (const auto& [value, kept] : values) {
        cardState(-1);
        server->replaceScript(kBind, Reply::raw(std::string(R"({"code":0,"desc":"银行卡绑定成功","content":{)") +
                                                    R"("cardNo":"***0123","bankName":"工商银行","prizeType":-1,)" +
                                                    R"("issueBank":)" + value + "}}",
                                                "application/json"));
        auto binding = std::make_shared<VNBankCardBindingViewController>();
        binding->userName = "王小明";
        binding->idNo = "11010519491231002X";
        push(binding);
        bindForm(*binding->bankView, "6222021234567890123", "13700005555", "123456", binding->bankView->commitButton);
        ASSERT_TRUE(appAlert()) << value;
        EXPECT_EQ(reloaded().issueBank(), kept) << value;
        press(viewShowing("确定"));
        advance(0.5);
        auto recharge = std::dynamic_pointer_cast<VNRechargeViewController>(top());
        ASSERT_TRUE(recharge) << value;
        recharge->doBack();
        advance(0.5);
        ASSERT_EQ(top(), root) << value;
    }
}

// info sits below the unbinding screen, so the final back can be checked. Each press first shows
// the confirmation alert. A balance of 1.01, and even 1.001, exceeds 1 and gets the withdraw-first
// toast. A reply without a balance gets the communication-failure toast, and a non-zero code shows
// its desc. Exactly 1.00 opens the pay-password box, and no unbind request goes out before the
// password is checked.
TEST_F(CardScreensTest, UnbindingNeedsASmallBalanceThenThePayPassword) {
    auto info = std::make_shared<VNViewController>();
    push(info);
    auto refresher = std::make_shared<Refresher>();
    auto screen = std::make_shared<VNUnbandingBankCardViewController>();
    screen->unbandingCardDelegate = refresher;
    push(screen);
    EXPECT_EQ(screen->title(), "银行卡解绑");
    EXPECT_TRUE(shows("招商银行"));
    struct Case {
        Reply totals;
        const char* toast;
        bool box;
    };
    const Case cases[] = {
        {Reply::envelope(0, "", {{"balance", "1.01"}}), "您的账户余额大于1，请提现后再进行操作！", false},
        {Reply::envelope(0, "", {{"balance", "1.001"}}), "您的账户余额大于1，请提现后再进行操作！", false},
        {Reply::envelope(0, "", {{"income", "1.00"}}), "与服务器通讯失败，请稍候重试", false},  // no balance
        {Reply::envelope(1001, "查询失败"), "查询失败", false},
        {Reply::envelope(0, "", {{"balance", "1.00"}}), "", true},
    };
    for (const auto& c : cases) {
        letToastsGo();
        server->replaceScript(kTotals, c.totals);
        press(screen->unbandingCardView->unbandingButton);
        ASSERT_TRUE(shows("该卡解绑后就不能再次被绑定，您确定这样做吗？"));
        press(viewShowing("确定"));
        EXPECT_EQ(toast(), c.toast);
        EXPECT_EQ(payBox() != nullptr, c.box);
    }
    EXPECT_TRUE(server->requestsTo(kUnbind).empty());

    // A wrong pay password (8116) toasts its desc, sends no unbind request and leaves the state at
    // 1.
    server->script(kCheckPwd, Reply::envelope(8116, "支付密码错误"));
    payWith("135790");
    EXPECT_EQ(toast(), "支付密码错误");
    EXPECT_TRUE(server->requestsTo(kUnbind).empty());
    EXPECT_EQ(VNUserModel::shareInstance().bankVerfiy(), 1);

    letToastsGo();
    server->replaceScript(kCheckPwd, Reply::envelope(0, ""));
    server->replaceScript(kTotals, Reply::envelope(0, "", {{"balance", "0.40"}}));
    press(screen->unbandingCardView->unbandingButton);
    press(viewShowing("确定"));
    payWith("135790");
    // The accepted password is sent as plain text under "pwd".
    EXPECT_EQ(plain(server->requestsTo(kCheckPwd).back().jsonBody()["pwd"]), "135790");
    ASSERT_EQ(server->requestsTo(kUnbind).size(), 1u);
    // After unbinding, the delegate is told once, and the record clears bankVerfiy and issueBank
    // to -1 and the card number to "". The screen then offers to bind a new card. Accepting opens
    // the identity screen with popIndex 1, and its back lands on info, below the unbinding screen.
    EXPECT_EQ(refresher->refreshed, 1);
    auto record = reloaded();
    EXPECT_EQ(record.bankVerfiy(), -1);
    EXPECT_EQ(record.bankNo().value_or("?"), "");
    EXPECT_EQ(record.issueBank(), -1);
    ASSERT_TRUE(shows("是否现在绑定新卡？"));
    press(viewShowing("确定"));
    advance(0.5);
    auto identity = std::dynamic_pointer_cast<VNIdentificationIDViewController>(top());
    ASSERT_TRUE(identity);
    EXPECT_EQ(identity->popIndex, 1);
    identity->doBack();
    advance(0.5);
    EXPECT_EQ(top(), info);
}

// An unbinding refused with code 8126 after the password check shows an alert with the failure
// title and the desc. bankVerfiy stays 1, and dismissing the alert leaves the unbinding screen on
// top.
TEST_F(CardScreensTest, ARefusedUnbindingLeavesTheCard) {
    auto screen = push(std::make_shared<VNUnbandingBankCardViewController>());
    server->script(kTotals, Reply::envelope(0, "", {{"balance", "0.00"}}));
    server->script(kUnbind, Reply::envelope(8126, "请先验证支付密码"));
    press(screen->unbandingCardView->unbandingButton);
    press(viewShowing("确定"));
    payWith("135790");
    ASSERT_TRUE(appAlert());
    EXPECT_EQ(appAlert()->titleString.value_or(""), "卡安全解绑失败");
    EXPECT_EQ(appAlert()->messageString.value_or(""), "请先验证支付密码");
    EXPECT_EQ(reloaded().bankVerfiy(), 1);
    press(viewShowing("确定"));
    advance(0.5);
    EXPECT_EQ(top(), screen);
}

// clearForLogout removes userName and idNo from the saved record, as the reloaded copy shows.
TEST_F(CardScreensTest, TheLegalNameAndIdentityNumberLeaveAtLogout) {
    auto& record = VNUserModel::shareInstance();
    record.setUserName(std::string("王小明"));
    record.setIdNo(std::string("110***********002X"));
    VNUserModel::clearForLogout();
    auto after = reloaded();
    EXPECT_EQ(after.userName().value_or(""), "");
    EXPECT_EQ(after.idNo().value_or(""), "");
}

// A balance that is no sum a balance can be is no balance: the unbinding
// stops with the failure text and never asks for the pay password.
TEST_F(CardScreensTest, UnbindingTakesABalanceThatIsNoSumInRangeForNone) {
    auto refresher = std::make_shared<Refresher>();
    auto screen = std::make_shared<VNUnbandingBankCardViewController>();
    screen->unbandingCardDelegate = refresher;
    push(screen);
    // Both JSON strings and bare numbers are tried. -0.5 and "-5.00" are below the limit of 1, so
    // their refusal comes from the range check and not from the limit. 1e308 is a finite double
    // but is still refused.
    for (const char* figure : {R"("NaN")", R"("inf")", R"("1e309")", "1e308", R"("-5.00")", "-0.5", R"("0x1")",
                               R"("123456789012345678901234567890")", "123456789012345678901234567890"}) {
        letToastsGo();
        server->replaceScript(kTotals, Reply::raw(std::string(R"({"code":0,"desc":"","content":{"balance":)") +
                                                      figure + "}}",
                                                  "application/json"));
        press(screen->unbandingCardView->unbandingButton);
        ASSERT_TRUE(shows("该卡解绑后就不能再次被绑定，您确定这样做吗？"));
        press(viewShowing("确定"));
        EXPECT_EQ(toast(), "与服务器通讯失败，请稍候重试") << figure;
        EXPECT_EQ(payBox(), nullptr) << figure;
    }
    EXPECT_TRUE(server->requestsTo(kUnbind).empty());
}

}  // namespace
