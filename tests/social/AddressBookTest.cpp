/*
 * Tests the address-book feature end to end. It covers the pinyin sort key for names, and
 * AddressBookManager asking a scripted book for access and reading its contacts file. It also
 * covers which entries become contacts and in what order, and the invitation panel that lists them
 * and sends messages through a scripted composer. Before each test the fixture wires the book, the
 * composer and a real AppShell into the controller setup, so GameConvert and the manager use them.
 */
#include "SocialFeatureSupport.h"

#include "social/AddressBookManager.h"
#include "social/AddressBookView.h"
#include "social/FollowViews.h"
#include "social/IphoneContact.h"
#include "social/PinyinInitial.h"

#include "services/AddressBook.h"
#include "services/MessageComposer.h"

#include "shell/AppShell.h"

#include "controller/GameConvert.h"

#include "model/General.h"

#include "platform/LogCapture.h"

#include <cstdlib>
#include <fstream>
#include <thread>

namespace {

using platform::Value;

// One phone entry as the contacts file stores it: a label and a number.
Value phone(const std::string& label, const std::string& value) {
    return Value::Dictionary{{"label", label}, {"value", value}};
}

// A contact record. A null first or last name leaves that field out, unlike an empty string, which
// is kept.
Value person(int id, Value first, Value last, Value::Array phones) {
    Value entry = Value::Dictionary{{"recordId", id}, {"phones", Value(std::move(phones))}};
    if (!first.isNull()) entry.set("firstName", std::move(first));
    if (!last.isNull()) entry.set("lastName", std::move(last));
    return entry;
}

// The label that marks a phone as a mobile number.
const std::string kMobile = AddressBookManager::kMobileLabel;

// The phone's address book from a contacts file in the test's home, the
// composer over the run loop, and the real application shell in front of
// it; the controller's 74 goes to its own switch.
struct AddressBookTest : socialtest::SocialFeatureTest {
    void SetUp() override {
        SocialFeatureTest::SetUp();
        registerFollowViews();
        game->toController = {74};
        contactsFile = dirs.home() / "contacts.json";
        book.setFile(contactsFile.string());
        AddressBookManager::setSetup({&book});
        // The composer is built on the host's run loop, so its answers arrive only when the loop
        // runs.
        composerOnLoop = std::make_unique<ScriptedMessageComposer>(host->runLoop(), true);
        shell.setMessageComposer(composerOnLoop.get());
        ControllerSetup setup = ControllerSetup::current();
        setup.appShell = &shell;
        ControllerSetup::install(std::move(setup));
        // Reset so that each test counts sent invitations from zero.
        General::userInfo[0].sendMessageCount = 0;
    }
    void writeContacts(const std::string& text) { std::ofstream(contactsFile, std::ios::binary) << text; }
    void writeContacts(const Value& people) { writeContacts(people.toJson()); }
    std::vector<std::shared_ptr<IphoneContact>> contacts(const Value& list) {
        std::vector<std::shared_ptr<IphoneContact>> out;
        for (const Value& item : list.array())
            out.push_back(item.objectAs<IphoneContact>());
        return out;
    }
    ScriptedMessageComposer& composer() { return *composerOnLoop; }
    // Opens the panel, finds it by its tag and waits out the slide-in, so taps reach the panel
    // where it stays.
    std::shared_ptr<AddressBookView> openPanel() {
        GameConvert::getInstance().showAddressBook();
        auto panel = std::dynamic_pointer_cast<AddressBookView>(scene->getViewWithTag(2026));
        host->advance(PopView::kSlideDuration + 0.01);
        return panel;
    }

    std::filesystem::path contactsFile;
    ScriptedAddressBook book;
    std::unique_ptr<ScriptedMessageComposer> composerOnLoop; // made with the scene's loop
    AppShell shell;
};

TEST(PinyinInitialTest, TheFirstCharacterGivesTheKey) {
    struct Case {
        const char* name;
        std::string key;
        const char* what;
    } cases[] = {
        {"张三", "Z", "zhāng"},
        {"一", "Y", "the first ideograph of the table"},
        {"嗯", "N", "a reading that starts with a marked n (ń)"},
        {"阿明", "A", "ā: the tone mark goes"},
        {"alice", "A", "Latin: upper-cased"},
        {"Bob", "B", "already upper-case"},
        {"émile", "\xC3\x89", "é is Latin-1 0xE9, upper-cased to É"},
        {"ωmega", "\xC3\x89", "ω U+03C9: low 8 bits 0xC9 É"},
        {"\xE9\xBF\xA6", "\xC3\x86", "U+9FE6, past the table: low 8 bits 0xE6 æ, upper-cased Æ"},
        {"1号", "1", "a digit stays"},
        {"\xFF", "\xC3\xBF", "a byte that is not UTF-8 stands for itself (ÿ, whose capital is not Latin-1)"},
        {"\xE5\xBC", "\xC3\x85", "a cut-off character: its first byte å (0xE5) upper-cased"},
        {"", "", "no name, no key"},
    };
    // Ideographs in the table give the initial letter of their reading. Any other character gives
    // its code point's low 8 bits as a Latin-1 letter, upper-cased and returned as UTF-8.
    for (const Case& c : cases) EXPECT_EQ(PinyinInitial::sortKey(c.name), c.key) << c.what;
    // Code points just before U+4E00 and just past the table have no initial.
    EXPECT_EQ(PinyinInitial::initialOf(0x4DFF), 0);
    EXPECT_EQ(PinyinInitial::initialOf(0x9FA7), 0);
    EXPECT_EQ(PinyinInitial::initialOf(U'栖'), 'Q');
}

TEST_F(AddressBookTest, TheAccessAnswerComesOnAnotherThreadAndTheWaitEnds) {
    // checkIsValid returns only after the book's answer, which comes from a thread other than the
    // test's.
    EXPECT_TRUE(AddressBookManager::getInstance().checkIsValid());
    EXPECT_NE(book.lastAnswerThread(), std::thread::id());
    EXPECT_NE(book.lastAnswerThread(), std::this_thread::get_id());

    book.setGranted(false);
    EXPECT_FALSE(AddressBookManager::getInstance().checkIsValid());
    EXPECT_NE(book.lastAnswerThread(), std::this_thread::get_id());
    // After a refusal the list is null rather than empty, and one notification asks for access.
    EXPECT_TRUE(AddressBookManager::getInstance().allPerson().isNull());
    EXPECT_EQ(game->notifications,
              std::vector<std::string>{"此功能需要访问通讯录，请在设置->隐私->通讯录->栖云大楼，开启访问权限。"});
}

TEST_F(AddressBookTest, ContactsNeedANameAndAMobileNumberAndAreSortedByKey) {
    std::filesystem::path picture = dirs.home() / "zhang.png";
    std::ofstream(picture, std::ios::binary) << shelltest::pngBytes(96, 96);
    Value people = Value::Array{};
    Value zhang = person(7, "三", "张", {phone(kMobile, "13800000001")});
    zhang.set("thumbnail", "zhang.png");
    people.append(zhang);
    people.append(person(8, "alice", nullptr, {phone(kMobile, "13800000002")}));
    people.append(person(9, "Work", "Only", {phone("_$!<Work>!$_", "010-8888")}));
    people.append(person(10, "Two", "Mobiles", {phone(kMobile, "111"), phone("_$!<Home>!$_", "222"),
                                                phone(kMobile, "333")}));
    people.append(person(11, nullptr, "陈", {phone("iPhone", "13900000003")}));
    people.append(person(12, nullptr, nullptr, {phone(kMobile, "13900000004")}));
    people.append(person(13, "", "", {phone(kMobile, "13900000005")}));
    people.append(person(14, "🏢楼", nullptr, {phone(kMobile, "13900000006")}));
    people.append(Value("not a person"));
    writeContacts(people);

    std::vector<std::shared_ptr<IphoneContact>> list = contacts(AddressBookManager::getInstance().allPerson());
    // Of the nine entries, five stay. "Work Only" has no mobile, records 12 and 13 have no name,
    // and the last entry is not a record. The "iPhone" label counts as mobile.
    ASSERT_EQ(list.size(), 5u);
    // 🏢 U+1F3E2: low 8 bits 0xE2 â, upper-cased Â, which sorts after the letters.
    std::vector<std::string> names, keys;
    for (const auto& contact : list) {
        names.push_back(contact->contactName);
        keys.push_back(contact->pinyin);
    }
    // The name is the last name followed by the first. The keys sort by their bytes, so the
    // two-byte Â comes after the ASCII letters.
    EXPECT_EQ(names, (std::vector<std::string>{"alice", "陈", "MobilesTwo", "张三", "🏢楼"}));
    EXPECT_EQ(keys, (std::vector<std::string>{"A", "C", "M", "Z", "\xC3\x82"}));
    // With two mobile numbers, the later one is taken.
    EXPECT_EQ(list[2]->contactMobile, "333");
    EXPECT_EQ(list[1]->contactMobile, "13900000003");
    EXPECT_EQ(list[3]->description(), "recordID:7; contactName:张三; contantMobile:13800000001");
    ASSERT_TRUE(list[3]->photo);
    // The 96 × 96 thumbnail becomes the photo; a contact without a thumbnail has no photo.
    EXPECT_EQ(list[3]->photo->pixelWidth(), 80); // 40 points at scale 2, drawn at scale 1
    EXPECT_EQ(list[3]->photo->pixelHeight(), 80);
    EXPECT_FALSE(list[0]->photo);
    EXPECT_TRUE(game->notifications.empty());
}

TEST_F(AddressBookTest, AMissingOrBrokenContactsFileIsAnEmptyBook) {
    struct Case {
        const char* what;
        const char* text; // none: no file
        bool errorLine;
    } cases[] = {
        {"no file", nullptr, false},
        {"not JSON", "[{\"firstName\": ", true},
        {"not an array", "{\"firstName\": \"a\"}", true},
        {"fields of the wrong kind", R"([{"firstName": 5, "lastName": ["x"], "phones": "13800000000"}])", false},
    };
    for (const Case& c : cases) {
        std::filesystem::remove(contactsFile);
        if (c.text) writeContacts(std::string(c.text));
        LogCapture log;
        Value list = AddressBookManager::getInstance().allPerson();
        EXPECT_TRUE(list.isArray()) << c.what;
        EXPECT_EQ(list.count(), 0u) << c.what;
        // All four cases give an empty array. Only unreadable JSON and a top-level non-array log
        // an error; fields of the wrong kind are skipped silently.
        EXPECT_EQ(log.errors.size(), c.errorLine ? 1u : 0u) << c.what << "\n" << log.allText();
    }
}

TEST_F(AddressBookTest, ThePanelListsTheContactsAndASendButtonOpensTheComposer) {
    std::ofstream(dirs.home() / "a.png", std::ios::binary) << shelltest::pngBytes(60, 60, {0.2, 0.5, 0.9, 1});
    Value people = Value::Array{};
    Value zhang = person(1, "三", "张", {phone(kMobile, "13800000001")});
    zhang.set("thumbnail", "a.png");
    people.append(zhang);
    people.append(person(2, "alice", nullptr, {phone("iPhone", "13800000002")}));
    people.append(person(3, "明", "李", {phone(kMobile, "13800000003")}));
    writeContacts(people);

    auto panel = openPanel();
    ASSERT_TRUE(panel);
    ASSERT_EQ(game->boxes.size(), 1u);
    ui::TableView& table = *panel->tableView();
    EXPECT_EQ(table.frame(), ui::Rect(0, 44, 320, 568 - 44));
    // Three contacts plus two more rows, as the empty panel also has two. The table sits under a
    // 44-high title bar.
    EXPECT_EQ(panel->numberOfRowsInSection(table, 0), 5);
    for (int row = 0; row < 5; ++row) EXPECT_EQ(panel->heightForRowAtIndexPath(table, {0, row}), 70);
    EXPECT_EQ(panel->viewTitle()->text(), "短信邀请好友");
    host->render();
    if (const char* dir = std::getenv("TOWER_SCREENSHOT_DIR"))
        host->compositor().writePng(std::string(dir) + "/panel-address-book.png");
    EXPECT_EQ(table.cellForRowAtIndexPath({0, 3})->reuseIdentifier(), "none");

    // The invitation text, which includes the game server's host.
    const std::string body = "最近发现一款不错的游戏，一起来玩儿吧！《栖云大楼》" + server.gameHost() +
                             "/www/qiyuntower.php?title=100";
    struct Send {
        int result;
        int count;
        const char* what;
    } sends[] = {
        {MessageComposer::Sent, 1, "sent"},
        {MessageComposer::Cancelled, 1, "cancelled: no change"},
        {MessageComposer::Failed, 1, "failed: no change"},
        {MessageComposer::Sent, 2, "sent again"},
    };
    // The send count rises only when the composer reports Sent; a cancel or a failure still
    // records the message.
    for (const Send& s : sends) {
        composer().setResult(s.result);
        // Row 1 is 李明 (L), after alice (A).
        tap(*table.cellForRowAtIndexPath({0, 1})->contentView()->viewWithTag(4));
        ASSERT_FALSE(composer().messages().empty()) << s.what;
        EXPECT_EQ(composer().messages().back().recipient, "13800000003") << s.what;
        EXPECT_EQ(composer().messages().back().body, body) << s.what;
        EXPECT_EQ(General::userInfo[0].sendMessageCount, s.count) << s.what;
    }
    EXPECT_EQ(composer().messages().size(), 4u);

    // Selecting a row invites too; the composer answers through the run loop.
    composer().setResult(MessageComposer::Sent);
    // Selecting row 0 invites alice at her "iPhone" number. The count rises only once the run loop
    // delivers the composer's answer.
    panel->didSelectRowAtIndexPath(table, {0, 0});
    EXPECT_EQ(composer().messages().back().recipient, "13800000002");
    EXPECT_EQ(General::userInfo[0].sendMessageCount, 2);
    host->advance(0.01);
    EXPECT_EQ(General::userInfo[0].sendMessageCount, 3);
    // An empty row invites nobody.
    panel->didSelectRowAtIndexPath(table, {0, 4});
    EXPECT_EQ(composer().messages().size(), 5u);

    // When the composer cannot send, nothing is composed and the user is told to turn messages on.
    composer().setCanSend(false);
    panel->didSelectRowAtIndexPath(table, {0, 2});
    EXPECT_EQ(composer().messages().size(), 5u);
    EXPECT_EQ(game->notifications, std::vector<std::string>{"请确认您的短信功能是开启状态！"});
}

TEST_F(AddressBookTest, NoContactsOpenThePanelWithItsTwoEmptyRowsAndARefusalOpensNone) {
    auto panel = openPanel();
    ASSERT_TRUE(panel);
    // With no contacts, the panel still opens with its two rows.
    EXPECT_EQ(panel->numberOfRowsInSection(*panel->tableView(), 0), 2);
    panel->onClose();
    host->advance(1);

    book.setGranted(false);
    game->boxes.clear();
    GameConvert::getInstance().showAddressBook();
    // After a refusal, neither a box nor the panel appears; only the notification does.
    EXPECT_TRUE(game->boxes.empty());
    EXPECT_FALSE(scene->getViewWithTag(2026));
    EXPECT_EQ(game->notifications,
              std::vector<std::string>{"此功能需要访问通讯录，请在设置->隐私->通讯录->栖云大楼，开启访问权限。"});
}

} // namespace
