// The contact store with its picker, and the image picker.

#include <optional>

#include "KitTest.h"

namespace {

using platform::Contacts;
using platform::ImagePicker;

class PickersTest : public KitTest {
protected:
    // References to the shared instances, whose state KitTest's resetAllKits calls reset around
    // each test.
    Contacts& contacts = Contacts::shared();
    ImagePicker& images = ImagePicker::shared();
    // c1 has two phone numbers, mobile first, and one email. c2 has one number and no email.
    void fillBook() {
        contacts.setContacts({
            {"c1", "王", "小明", {{"mobile", "138-1234-5678"}, {"home", "+86 10 6552 9988"}}, {"xm@example.test"}},
            {"c2", "李", "雷", {{"mobile", "13900001111"}}, {}},
        });
    }
};

TEST_F(PickersTest, TheBookOpensOnlyToAnAllowedApp) {
    fillBook();
    // Before access is decided, the book reads as empty even though it holds two entries.
    EXPECT_EQ(contacts.authorizationStatus(), Contacts::Authorization::NotDetermined);
    EXPECT_TRUE(contacts.contacts().empty());

    // The next access request will be answered with a refusal.
    contacts.setAccessAnswer(false);
    std::optional<bool> granted;
    contacts.requestAccess([&](bool g) { granted = g; });
    runUntilIdle();
    EXPECT_EQ(granted, false);
    EXPECT_EQ(contacts.authorizationStatus(), Contacts::Authorization::Denied);
    EXPECT_TRUE(contacts.contacts().empty());

    // With the status already Authorized, the request answers true and the book becomes readable.
    contacts.setAuthorizationStatus(Contacts::Authorization::Authorized);  // changed in the settings
    contacts.requestAccess([&](bool g) { granted = g; });
    runUntilIdle();
    EXPECT_EQ(granted, true);
    EXPECT_EQ(contacts.contacts().size(), 2u);
}

TEST_F(PickersTest, ContactPickerHandsBackTheTappedPropertyOrCancel) {
    fillBook();
    std::vector<std::optional<Contacts::Pick>> picks;
    auto present = [&] { contacts.presentPicker([&](const std::optional<Contacts::Pick>& p) { picks.push_back(p); }); };

    present();
    EXPECT_TRUE(contacts.isPickerShowing());
    contacts.pickContact("c1", Contacts::kPhoneNumbersProperty, 0);
    // Picks are answered through the main loop, so nothing has arrived yet.
    EXPECT_TRUE(picks.empty());
    runUntilIdle();
    // A pick made before the next presentation is held for it: four presentations and four picks,
    // in order, yield four results.
    contacts.pickContact("c1", Contacts::kPhoneNumbersProperty, 1);
    present();
    contacts.pickContact("c1", Contacts::kEmailsProperty, 0);
    present();
    contacts.pickCancel();
    present();
    runUntilIdle();

    ASSERT_EQ(picks.size(), 4u);
    // The family name comes before the given name, matching the book's own order for this contact.
    EXPECT_EQ(picks[0]->contact.familyName + picks[0]->contact.givenName, "王小明");
    EXPECT_EQ(picks[0]->value(), "138-1234-5678");
    // Index 1 of c1's phone numbers is the home entry.
    EXPECT_EQ(picks[1]->value(), "+86 10 6552 9988");
    EXPECT_EQ(picks[2]->property, Contacts::kEmailsProperty);
    EXPECT_EQ(picks[2]->value(), "xm@example.test");
    // A cancel arrives as nullopt.
    EXPECT_FALSE(picks[3]);
}

TEST_F(PickersTest, TheContactStoresPickerHandsBackTheChosenContact) {
    fillBook();
    contacts.setAuthorizationStatus(Contacts::Authorization::Denied);
    // The address book status follows the contact store's setting.
    EXPECT_EQ(contacts.addressBookAuthorizationStatus(), Contacts::Authorization::Denied);  // one privacy setting
    std::vector<std::optional<Contacts::Contact>> chosen;
    auto present = [&] {
        contacts.presentContactPicker([&](const std::optional<Contacts::Contact>& c) { chosen.push_back(c); });
    };
    present();
    EXPECT_TRUE(contacts.isPickerShowing());
    // The store's picker takes a pick by identifier alone and answers with the whole contact, even
    // though access is denied.
    contacts.pickContact("c2");
    runUntilIdle();
    present();
    contacts.pickCancel();
    runUntilIdle();
    ASSERT_EQ(chosen.size(), 2u);
    ASSERT_TRUE(chosen[0]);
    EXPECT_EQ(chosen[0]->givenName, "雷");
    EXPECT_EQ(chosen[0]->phoneNumbers.size(), 1u);
    EXPECT_FALSE(chosen[1]);
    EXPECT_EQ(contacts.contactWithIdentifier("c1")->familyName, "王");
    EXPECT_FALSE(contacts.contactWithIdentifier("c9"));
    // Only the presentations are logged; picks and lookups by identifier are not.
    EXPECT_EQ(contacts.log().names(), (std::vector<std::string>{"presentContactPicker", "presentContactPicker"}));
}

// The address book's composite name: East Asian names family name first with
// nothing between, others given name first with a space.
TEST(ContactNames, CompositeNameByScript) {
    // Expected composite per family/given pair. Han and Hangul names join with nothing between,
    // and Latin names put the given name first with a space. An empty part drops the space, and a
    // Han family name keeps family-first order even with a Latin given name.
    struct Case {
        const char* family;
        const char* given;
        const char* composite;
    } cases[] = {
        {"王", "小明", "王小明"}, {"김", "민준", "김민준"},   {"Smith", "John", "John Smith"},
        {"", "John", "John"},     {"Smith", "", "Smith"},   {"", "", ""},
        {"王", "John", "王John"},
    };
    for (const auto& c : cases) {
        // The identifier and the empty phone and email lists play no part in the composite name.
        Contacts::Contact contact{"c", c.family, c.given, {}, {}};
        EXPECT_EQ(contact.compositeName(), c.composite) << c.family << "/" << c.given;
    }
}

TEST_F(PickersTest, ImagePickerGivesTheScriptedImageOrCancel) {
    // Two distinct payloads, used as original and edited images.
    const std::string png = "\x89PNG\r\n\x1a\nIHDR", jpeg = "\xff\xd8\xff\xe0JFIF";
    std::vector<std::optional<ImagePicker::Picked>> results;
    auto done = [&](const std::optional<ImagePicker::Picked>& p) { results.push_back(p); };

    // Each scripted pick holds a media type, an original image and an optional edited image, and
    // it answers the next present.
    images.scriptPick({"image/png", png, jpeg});
    // With editing allowed, the result carries the scripted edited image.
    images.present(ImagePicker::Source::Camera, true, done);
    images.scriptPick({"image/png", png, std::nullopt});
    images.present(ImagePicker::Source::PhotoLibrary, true, done);
    images.scriptPick({"image/png", png, jpeg});
    // With editing not allowed, the edited image is dropped even though one was scripted, and only
    // the original remains.
    images.present(ImagePicker::Source::PhotoLibrary, false, done);
    // Nothing is scripted for this one; the cancel scripted next answers it.
    images.present(ImagePicker::Source::PhotoLibrary, true, done);
    images.scriptCancel();
    images.setSourceAvailable(ImagePicker::Source::Camera, false);
    EXPECT_FALSE(images.isSourceTypeAvailable(ImagePicker::Source::Camera));
    images.present(ImagePicker::Source::Camera, true, done);  // a phone without camera answers cancel
    EXPECT_FALSE(images.isPickerShowing());
    // All five answers wait for the main loop.
    EXPECT_TRUE(results.empty());
    runUntilIdle();

    ASSERT_EQ(results.size(), 5u);
    EXPECT_EQ(results[0]->editedImage, jpeg);
    EXPECT_EQ(results[1]->editedImage, png);
    EXPECT_EQ(results[2]->editedImage, std::nullopt);
    EXPECT_EQ(results[2]->originalImage, png);
    EXPECT_FALSE(results[3]);
    EXPECT_FALSE(results[4]);
    // Every present is logged, including the one on the unavailable camera.
    EXPECT_EQ(images.log().calls().size(), 5u);
}

}  // namespace
