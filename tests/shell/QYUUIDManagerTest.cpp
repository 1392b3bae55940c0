#include "GlobalTestSupport.h"

#include "controller/FileWriteQueue.h"

#include "shell/Keychain.h"
#include "shell/QYUUIDManager.h"

#include "platform/AtomicFile.h"
#include "platform/Value.h"

#include <fstream>
#include <string>

#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

// Upper-case 8-4-4-4-12 hexadecimal digits, version 4 with the standard variant.
bool isRandomUuid(const std::string& text) {
    if (text.size() != 36) return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        bool dash = i == 8 || i == 13 || i == 18 || i == 23;
        char c = text[i];
        if (dash ? c != '-' : !((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'))) return false;
    }
    return text[14] == '4' && std::string("89AB").find(text[19]) != std::string::npos;
}

using UUIDManagerTest = GlobalTest;

TEST_F(UUIDManagerTest, TheIdentifierIsMadeOnceAndKept) {
    fs::path file = home() / Keychain::kFileName;
    std::string uuid = QYUUIDManager::getInstance()->UUID();
    EXPECT_TRUE(isRandomUuid(uuid)) << uuid;
    EXPECT_EQ(QYUUIDManager::getInstance()->UUID(), uuid);
    FileWriteQueue::getInstance().waitForQueue(); // the keychain is written off the main thread

    // Kept in the home folder's keychain under the game's account and service, for the player only.
    struct stat st {};
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(Keychain(file).find("vant", "com.Vantrel.qiyunTowerCN"), uuid);

    // The next run reads the same identifier, so the device key "mac" stays.
    resetShellForTests();
    setup("");
    EXPECT_EQ(QYUUIDManager::getInstance()->UUID(), uuid);
    EXPECT_EQ(QYGlobal::MD5(QYUUIDManager::getInstance()->UUID()), QYGlobal::MD5(uuid));
    EXPECT_NE(QYUUIDManager::createUUID(), uuid);
}

TEST_F(UUIDManagerTest, AnIdentifierThatCannotBeStoredStaysTheSameForTheRun) {
    std::ofstream(root_ / "not_a_folder") << "x"; // the keychain's folder cannot be made
    QYUUIDManager manager(root_ / "not_a_folder" / Keychain::kFileName);
    std::string uuid = manager.UUID();
    EXPECT_TRUE(isRandomUuid(uuid));
    FileWriteQueue::getInstance().waitForQueue(); // its write failed meanwhile
    EXPECT_EQ(manager.UUID(), uuid);
    FileWriteQueue::getInstance().waitForQueue();
    EXPECT_FALSE(log_.errors.empty());
    EXPECT_EQ(log_.allText().find(uuid), std::string::npos); // the device identifier is never logged

    // Once the keychain can be written, the same identifier goes in.
    fs::remove(root_ / "not_a_folder");
    EXPECT_EQ(manager.UUID(), uuid);
    EXPECT_EQ(Keychain(root_ / "not_a_folder" / Keychain::kFileName)
                  .find(QYUUIDManager::kService, QYUUIDManager::kAccount),
              uuid);
}

TEST_F(UUIDManagerTest, AnUnreadableKeychainIsKeptAsideAndOtherItemsStay) {
    fs::path file = root_ / Keychain::kFileName;
    std::ofstream(file) << "{not json";
    QYUUIDManager manager(file);
    std::string uuid = manager.UUID();
    EXPECT_TRUE(isRandomUuid(uuid));
    EXPECT_EQ(platform::AtomicFile::readFile(root_ / "keychain.json.corrupt"), "{not json");

    Keychain keychain(file);
    ASSERT_TRUE(keychain.update("other", "someone", "secret"));
    ASSERT_TRUE(manager.updateUUID("11111111-2222-4333-8444-555555555555"));
    EXPECT_EQ(keychain.find("other", "someone"), "secret");
    EXPECT_EQ(QYUUIDManager(file).UUID(), "11111111-2222-4333-8444-555555555555");
}

} // namespace
