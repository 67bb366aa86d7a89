/*
 * Drives a pay-password box on a test window against a scripted server, checking that six digits,
 * typed or pasted, cause one key request whose reply key DES-encrypts the password handed to the
 * delegate. The fixture clears the shared server and points the user handle at it. It then shows
 * the box on a fresh window and advances the virtual clock so the first field holds focus. Helpers
 * type keys one at a time, read the six fields back, and wait for the key reply to settle. Tests
 * cover focus moves, deletes, pastes, gaps, a failed key and closing by touch.
 */
#include "ScriptedServer.h"
#include "WidgetTestSupport.h"
#include "core/service/VNBaseHandle.h"
#include "core/util/DESLock.h"
#include "core/widgets/VNCustomAlertView.h"
#include "platform/InFlight.h"
#include "platform/RunLoop.h"
#include "platform/ui/controls/TextField.h"

using namespace strido;
using testsupport::Reply;

namespace {
// Keeps every cipher the box hands over as it closes itself, in arrival order, so tests can count
// them and decrypt them.
struct Recorder : VNCustomAlertViewDelegate {
    std::vector<std::string> ciphers;
    void inputViewDismissAutomaticFinshed(const std::string& c) override { ciphers.push_back(c); }
};
}  // namespace

class PayPasswordBoxTest : public widgettest::WidgetTest {
protected:
    void SetUp() override {
        WidgetTest::SetUp();
        server = &testsupport::ScriptedServer::sharedForRun();
        // The server is shared by the whole run, so clearing drops scripts and request counts left
        // by earlier tests; the zero-request checks depend on this.
        server->clear();
        VNUserHandle::newInstance().setBaseURL(server->baseURL("/hadrixApp"));
        host = makeWindow();
        delegate = std::make_shared<Recorder>();
        box = VNCustomAlertView::initWithInputViewTitledelegate(std::string("请输入支付密码"), delegate);
        box->showAlertViewOn(host);
        advance(0.31);  // popped in: the first field has the focus
    }
    // Waits until the key reply (from the clients' own thread) has been handled: settled by state.
    void awaitKeyReply(std::size_t requests) {
        // The reply is handled on another thread, so the test waits on settled state; a failure to
        // settle within the limit stops the test here.
        ASSERT_TRUE(platform::InFlight::settle(10));
        EXPECT_GE(server->requestCount(), requests);
    }
    // Key presses, one at a time, each to the field that has the focus then.
    void typeKeys(const std::string& keys) {
        for (char c : keys) window->typeText(std::string(1, c));
    }
    std::string fields() const {
        std::string s;
        // An empty field shows as an underscore so a gap keeps its place, as in "12_456".
        for (auto& f : box->textFieldArray()) s += f->text().empty() ? "_" : f->text();
        return s;
    }
    testsupport::ScriptedServer* server = nullptr;
    ui::ViewPtr host;
    std::shared_ptr<Recorder> delegate;
    std::shared_ptr<VNCustomAlertView> box;
};

TEST_F(PayPasswordBoxTest, SixDigitsFetchAFreshKeyAndSendTheCipher) {
    server->script("/hadrixApp/user/api/getPwdKey", Reply::envelope(0, "", "k3y-2026"));
    ASSERT_EQ(box->textFieldArray().size(), 6u);
    EXPECT_EQ(window->firstResponder(), box->textFieldArray()[0].get());
    typeKeys("12345");
    EXPECT_EQ(fields(), "12345_");
    // After five digits the focus sits on the sixth field, index 5.
    EXPECT_EQ(window->firstResponder(), box->textFieldArray()[5].get());
    window->pressDeleteBackward();  // takes away the last digit typed
    EXPECT_EQ(fields(), "1234__");
    EXPECT_EQ(window->firstResponder(), box->textFieldArray()[4].get());
    // No key is requested while fewer than six digits are present.
    EXPECT_EQ(server->requestCount(), 0u);
    typeKeys("56");
    EXPECT_EQ(window->firstResponder(), nullptr);  // the sixth field hides the keyboard
    awaitKeyReply(1);
    ASSERT_EQ(delegate->ciphers.size(), 1u);
    // Decrypting with the scripted key gives back the typed digits, proving the cipher was made
    // with the key from the reply.
    EXPECT_EQ(DESLock::decryptUseDESkey(delegate->ciphers[0], "k3y-2026"), "123456");
    advance(0.31);
    // Once the dismissal time passes, the box is removed from its host.
    EXPECT_EQ(box->superview(), nullptr);
}

TEST_F(PayPasswordBoxTest, PasteFillsAtMostSixFieldsOneCharacterEach) {
    server->script("/hadrixApp/user/api/getPwdKey", Reply::envelope(0, "", "k3y-2026"));
    auto first = box->textFieldArray()[0];
    // Ten characters pasted into the first field are spread one per field, and the four left over
    // are dropped.
    first->replaceRange({0, 0}, "9876543210");
    for (auto& f : box->textFieldArray()) EXPECT_EQ(f->text().size(), 1u);
    awaitKeyReply(1);
    ASSERT_EQ(delegate->ciphers.size(), 1u);
    EXPECT_EQ(DESLock::decryptUseDESkey(delegate->ciphers[0], "k3y-2026"), "987654");
}

TEST_F(PayPasswordBoxTest, NothingIsSentUntilSixArePresent) {
    auto fieldsArr = box->textFieldArray();
    fieldsArr[0]->replaceRange({0, 0}, "12");
    // The paste of "12" leaves the focus on the third field; moving it to the fourth leaves the
    // third empty.
    fieldsArr[3]->becomeFirstResponder();  // the user taps ahead, leaving a field empty
    typeKeys("456");
    EXPECT_EQ(fields(), "12_456");
    advance(1);
    EXPECT_EQ(server->requestCount(), 0u);
    // The box stays on its host and nothing is sent.
    EXPECT_EQ(box->superview(), host.get());
}

TEST_F(PayPasswordBoxTest, KeyFailureShowsItsTextOverTheBoxWhichStays) {
    // An error envelope carries no key, only a code and a message.
    server->script("/hadrixApp/user/api/getPwdKey", Reply::envelope(8001, "获取密钥失败"));
    typeKeys("123456");
    awaitKeyReply(1);
    EXPECT_TRUE(delegate->ciphers.empty());
    // The error text appears as a second alert view found inside the box, not as the box itself.
    auto alert = box->findView([](const ui::View& v) {
        return dynamic_cast<const VNCustomAlertView*>(&v) != nullptr;
    });
    ASSERT_TRUE(alert);
    EXPECT_NE(alert.get(), box.get());
    advance(0.3 + 1.5 + 0.31);
    EXPECT_EQ(alert->superview(), nullptr);
    EXPECT_EQ(box->superview(), host.get());
    // After the alert goes, the box stays with all six digits kept, and no cipher was sent.
    EXPECT_EQ(fields(), "123456");
}

TEST_F(PayPasswordBoxTest, TouchOutsideBoxAndKeyboardStripCloses) {
    window->tap({10, 600});  // in the keyboard strip: stays
    EXPECT_FALSE(box->isDismissing());
    window->tap({10, 10});  // above the strip, outside the box
    EXPECT_TRUE(box->isDismissing());
    advance(0.31);
    EXPECT_EQ(box->superview(), nullptr);
    // Closing by touch hands over no cipher.
    EXPECT_TRUE(delegate->ciphers.empty());
}
