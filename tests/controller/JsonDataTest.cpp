#include "ControllerTestSupport.h"

#include "controller/JsonConvert.h"
#include "controller/JsonData.h"
#include "controller/MoneyCipher.h"

#include "model/GoodsInfo.h"

#include "platform/AtomicFile.h"
#include "platform/Crypto.h"
#include "platform/FileSizeLimit.h"
#include "platform/LogCapture.h"

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using platform::Value;

namespace {

constexpr const char* kChangedMessage = "showMessage 存档在游戏外被修改过，已经换回备份存档或新存档。";

// The save store in the fixture's home folder, the clock at 2023-11-15 06:13:20 local.
class SaveFileTest : public ControllerTest {
  protected:
    JsonData& data = JsonData::getInstance();
    LogCapture log;

    fs::path documents() const { return tables->documentsDir(); }
    fs::path saveFile() const { return documents() / "info.json"; }
    fs::path backupFolder() const { return documents() / "backup"; }

    static std::string read(const fs::path& path) {
        return platform::AtomicFile::readFile(path).value_or("<none>");
    }
    static void write(const fs::path& path, const std::string& text) {
        fs::create_directories(path.parent_path());
        TableFixtures::writeBytes(path, text);
    }
    static std::string checkOf(const std::string& text) {
        return platform::Crypto::md5Hex(platform::Crypto::md5Hex(text) + "t0wEr6");
    }
    std::string jv() const { return defaults->get("jv").stringValue(); }

    // The names in the backup folder, newest first.
    std::vector<std::string> backupNames() const {
        std::vector<std::string> names;
        std::error_code error;
        for (const auto& entry : fs::directory_iterator(backupFolder(), error))
            names.push_back(entry.path().filename());
        std::sort(names.begin(), names.end(), std::greater<>());
        return names;
    }

    // A save of the model with that many gems, written on the queue.
    void saveWithGems(int gems) {
        General::userInfo[0].gems = gems;
        data.saveUserData();
    }
    static int gemsIn(const std::string& text) {
        std::optional<Value> save = Value::fromJson(text);
        return save ? Utils::stringToInt(Utils::decryptValue((*save)["u"]["b"].stringValue())) : -1;
    }

    // A written save with its check value and one backup of it.
    std::string savedWithBackup() {
        data.initAllData();
        saveWithGems(1);
        data.flush();
        std::string saved = read(saveFile());
        data.backupUserData();
        data.flush();
        EXPECT_EQ(read(backupFolder() / "2023111506.backup"), saved);
        return saved;
    }
};

} // namespace

TEST_F(SaveFileTest, TheCheckValueIsADoubleDigestWithTheSalt) {
    EXPECT_EQ(data.saveMDValue("abc"), "2c91f3e086190178e93d1dc11cfbc83a");
    EXPECT_EQ(jv(), "2c91f3e086190178e93d1dc11cfbc83a");
    EXPECT_EQ(data.getMDValue(), "2c91f3e086190178e93d1dc11cfbc83a");
}

TEST_F(SaveFileTest, TheFirstReadWritesTheFreshSave) {
    std::optional<std::string> text = data.getUserData();
    ASSERT_TRUE(text);
    EXPECT_EQ(read(saveFile()), *text);
    EXPECT_TRUE(view.calls.empty());
    EXPECT_FALSE(data.getMDValue());

    Value save = *Value::fromJson(*text);
    EXPECT_FALSE(save.contains("b"));
    const Value& u = save["u"];
    EXPECT_EQ(Utils::decryptValue(u["c"].stringValue()), "20000");
    EXPECT_EQ(Utils::decryptValue(u["b"].stringValue()), "10");
    EXPECT_EQ(Utils::decryptValue(u["g"].stringValue()), "500");
    EXPECT_EQ(u["lt"].intValue(), 1700000000);
    EXPECT_EQ(u["bud"], Value(true));
    EXPECT_EQ(save["f"].toJson(), R"([{"fi":1,"fn":1,"si":1001,"t":1,"et":0,"ia":1,"l":1},)"
                                  R"({"fi":2,"fn":2,"si":4001,"t":4,"et":0,"ia":1,"l":1}])");

    ASSERT_TRUE(data.formatUserData());
    const UserInfo& user = General::userInfo[0];
    EXPECT_EQ(user.coins, 20000);
    EXPECT_EQ(user.gems, 10);
    EXPECT_EQ(user.goods, 500);
    EXPECT_TRUE(user.sound && user.backupData && user.isFirstHire_4);
    EXPECT_EQ(General::floorInfoMap.at(2)->goodsInfo->level, 1);
    EXPECT_TRUE(General::CitizenInfoMap.empty());
}

TEST_F(SaveFileTest, ASaveChangedOutsideTheGameGivesWayToTheNewestBackup) {
    std::string saved = savedWithBackup();
    write(saveFile(), saved.substr(0, saved.size() - 3) + "9}}");

    EXPECT_EQ(data.getUserData(), saved);
    EXPECT_EQ(read(saveFile()), saved);
    EXPECT_EQ(jv(), checkOf(saved));
    EXPECT_EQ(view.calls, std::vector<std::string>{kChangedMessage});
    view.answerLast(6); // the answer changes nothing

    EXPECT_EQ(data.getUserData(), saved);
    EXPECT_EQ(view.calls.size(), 1u) << "shown once per read that finds a change";
}

TEST_F(SaveFileTest, WithoutABackupTheFreshSaveTakesThePlaceOfAChangedOne) {
    // A hand-edited save, and a text that is no save at all (with no check value to catch it).
    for (bool withCheckValue : {true, false}) {
        SCOPED_TRACE(withCheckValue ? "edited" : "no save");
        fs::remove_all(documents());
        defaults->remove("jv");
        view.calls.clear();
        if (withCheckValue) {
            ASSERT_TRUE(data.AsynSaveUserData(R"({"u":{},"f":[]})"));
            write(saveFile(), R"({"u":{"c":"1"},"f":[]})");
        } else {
            write(saveFile(), "[1,2,3]");
        }
        std::optional<std::string> text = data.getUserData();
        ASSERT_TRUE(text);
        EXPECT_EQ(gemsIn(*text), 10) << "the fresh save";
        EXPECT_EQ(read(saveFile()), *text);
        EXPECT_EQ(jv(), checkOf(*text));
        EXPECT_EQ(view.calls, std::vector<std::string>{kChangedMessage});
    }
}

TEST_F(SaveFileTest, BackupsAreHourlyAndTheTenNewestStay) {
    // Without a save there is nothing to back up, and nothing is saved.
    data.backupUserData();
    saveWithGems(1);
    data.flush();
    EXPECT_FALSE(fs::exists(saveFile()));
    EXPECT_TRUE(data.getAllBackupFiles().empty());

    data.initAllData();
    write(backupFolder() / "notes.txt", "mine");
    write(backupFolder() / "2000010100.backup.old", "mine too");
    EXPECT_EQ(data.getBackupFile(), backupFolder() / "2023111506.backup");
    for (int hour = 0; hour < 13; ++hour) {
        saveWithGems(100 + hour);
        advance(3600);
    }
    data.flush();
    std::vector<std::string> expected;
    for (int hour = 18; hour >= 9; --hour)
        expected.push_back("20231115" + std::string(hour < 10 ? "0" : "") + std::to_string(hour) + ".backup");
    EXPECT_EQ(data.getAllBackupFiles(), expected);
    expected.insert(expected.begin(), "notes.txt");
    expected.push_back("2000010100.backup.old");
    EXPECT_EQ(backupNames(), expected);
    // Each hour's backup holds the save as it was before that hour's save.
    EXPECT_EQ(gemsIn(read(backupFolder() / "2023111518.backup")), 111);
    EXPECT_EQ(gemsIn(read(saveFile())), 112);
}

TEST_F(SaveFileTest, TwoSavesInOneHourKeepTheFileBeforeTheSecond) {
    data.initAllData();
    saveWithGems(1);
    saveWithGems(2);
    data.flush();
    EXPECT_EQ(data.getAllBackupFiles(), std::vector<std::string>{"2023111506.backup"});
    EXPECT_EQ(gemsIn(read(backupFolder() / "2023111506.backup")), 1);
    // The second save is on disk with its check value.
    EXPECT_EQ(gemsIn(read(saveFile())), 2);
    EXPECT_EQ(jv(), checkOf(read(saveFile())));
}

TEST_F(SaveFileTest, AFailedWriteKeepsThePreviousSaveAndCheckValue) {
    std::string saved = savedWithBackup();
    std::string bigger = saved + std::string(4096, ' ');
    {
        // Larger files cannot be written, whoever runs the test.
        FileSizeLimit limit(saved.size() + 100);
        EXPECT_FALSE(data.AsynSaveUserData(bigger));
        General::userInfo[0].playerName = std::string(4096, 'x');
        General::userInfo[0].isCreatePlayer = true;
        data.saveUserData();
        data.flush();
    }
    {
        // Not even the backup can be made now: nothing is saved.
        FileSizeLimit limit(saved.size() / 2);
        data.backupUserData();
        data.saveUserData();
        data.flush();
    }
    EXPECT_EQ(read(backupFolder() / "2023111506.backup"), saved);
    EXPECT_EQ(read(saveFile()), saved);
    EXPECT_EQ(jv(), checkOf(saved));
    EXPECT_FALSE(defaults->get("jvNext").isString());
    // No half-written file is left beside them.
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(documents()))
        names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"backup", "info.json"}));
    EXPECT_EQ(data.getUserData(), saved);
    EXPECT_TRUE(view.calls.empty());
    // Each failure is a line that names the file, never the save's text.
    ASSERT_EQ(log.errors.size(), 4u);
    EXPECT_NE(log.errors[0].find("the save failed"), std::string::npos);
    EXPECT_EQ(log.allText().find("\"u\""), std::string::npos);
}

// The user defaults cannot take the new save's check value (a full disk):
// the save on disk is not replaced, and one line says so. A game killed then
// starts next from the save and the check value the disk holds, as its own.
TEST_F(SaveFileTest, ASaveWhoseCheckValueCannotBeStoredLeavesTheSaveOnDisk) {
    std::string saved = savedWithBackup();
    // The defaults outgrow what may be written; the save and its backup still fit.
    defaults->set("notes", std::string(saved.size() + 4096, 'n'));
    log.errors.clear();
    {
        FileSizeLimit limit(saved.size() + 1024);
        EXPECT_FALSE(data.AsynSaveUserData(R"({"u":{"id":"newer"},"f":[]})"));
        saveWithGems(2);
        data.flush();
    }
    EXPECT_TRUE(read(saveFile()) == saved) << "gems on disk: " << gemsIn(read(saveFile()));
    EXPECT_EQ(jv(), checkOf(saved));
    std::vector<std::string> saveLines;
    for (const std::string& line : log.errors.snapshot())
        if (line.rfind("saved game:", 0) == 0) saveLines.push_back(line);
    EXPECT_EQ(saveLines,
              std::vector<std::string>(2, "saved game: the save failed: its check value cannot be "
                                          "stored in the user defaults; the save on disk is kept"));

    // The next start, on the defaults as the disk holds them.
    auto killed = defaults;
    defaults = std::make_shared<platform::UserDefaults>(killed->file());
    ControllerSetup setup = ControllerSetup::current();
    setup.userDefaults = defaults;
    ControllerSetup::install(std::move(setup));
    EXPECT_TRUE(data.getUserData() == saved) << "gems read: " << gemsIn(read(saveFile()));
    EXPECT_TRUE(view.calls.empty());
    EXPECT_EQ(jv(), checkOf(saved));
}

TEST_F(SaveFileTest, ASaveCutShortBeforeItsCheckValueIsStillAccepted) {
    std::string saved = savedWithBackup();
    // The game ended after the new file was in place, before "jv" was stored.
    std::string newer = R"({"u":{"id":"newer"},"f":[]})";
    defaults->set("jvNext", checkOf(newer));
    write(saveFile(), newer);

    EXPECT_EQ(data.getUserData(), newer);
    EXPECT_TRUE(view.calls.empty());
    EXPECT_EQ(jv(), checkOf(newer));
    EXPECT_FALSE(defaults->get("jvNext").isString());

    // The same, ended before the file was replaced: the old save stands.
    ASSERT_TRUE(data.AsynSaveUserData(saved));
    defaults->set("jvNext", checkOf(newer));
    EXPECT_EQ(data.getUserData(), saved);
    EXPECT_TRUE(view.calls.empty());
    EXPECT_EQ(jv(), checkOf(saved));
    EXPECT_FALSE(defaults->get("jvNext").isString());
}

TEST_F(SaveFileTest, ARestoreKeepsTheDamagedSaveAndTakesTheNewestBackup) {
    data.initAllData();
    saveWithGems(1);
    advance(3600);
    saveWithGems(2);
    data.flush();
    ASSERT_EQ(data.getAllBackupFiles().size(), 2u);
    std::string damaged = read(saveFile());
    std::string newest = read(backupFolder() / "2023111507.backup");

    EXPECT_TRUE(data.restoreUserData());
    EXPECT_EQ(data.getErrorData(), damaged);
    EXPECT_EQ(read(saveFile()), newest);
    EXPECT_EQ(data.getAllBackupFiles(), std::vector<std::string>{"2023111506.backup"});
    EXPECT_EQ(jv(), checkOf(newest));
    EXPECT_EQ(data.getUserData(), newest);
    EXPECT_TRUE(view.calls.empty());

    data.deleteErrorData();
    EXPECT_FALSE(data.getErrorData());
}

TEST_F(SaveFileTest, ARestoreWithoutBackupKeepsTheDamagedSaveToo) {
    ASSERT_TRUE(data.AsynSaveUserData(R"({"u":{"id":"damaged"},"f":[]})"));
    EXPECT_TRUE(data.restoreUserData());
    EXPECT_EQ(data.getErrorData(), R"({"u":{"id":"damaged"},"f":[]})");
    std::string fresh = read(saveFile());
    EXPECT_EQ(gemsIn(fresh), 10);
    EXPECT_EQ(jv(), checkOf(fresh));
    EXPECT_EQ(data.getUserData(), fresh);
    EXPECT_TRUE(view.calls.empty());
}

TEST_F(SaveFileTest, AServerCopyIsWrittenAfterABackup) {
    Value copy = *Value::fromJson(R"({"u":{"id":"server"},"f":[],"b":[]})");
    // A device without a save of its own (a new phone) takes the copy as it is.
    EXPECT_TRUE(data.saveDonwloadData(copy));
    EXPECT_EQ(read(saveFile()), copy.toJson());
    EXPECT_FALSE(fs::exists(backupFolder() / "2023111506.backup"));
    fs::remove(saveFile());

    data.initAllData();
    std::string before = read(saveFile());
    EXPECT_FALSE(data.saveDonwloadData(*Value::fromJson(R"({"u":"server"})"))) << "no save";
    EXPECT_EQ(read(saveFile()), before);

    EXPECT_TRUE(data.saveDonwloadData(copy));
    EXPECT_EQ(read(saveFile()), copy.toJson());
    EXPECT_EQ(jv(), checkOf(copy.toJson()));
    EXPECT_EQ(read(backupFolder() / "2023111506.backup"), before);
}

TEST_F(SaveFileTest, AResetRemovesEverythingAndOKRestartsTheGame) {
    savedWithBackup();
    saveWithGems(5); // still queued when the reset comes
    data.deleteLocalData();
    data.flush();
    EXPECT_FALSE(fs::exists(saveFile()));
    EXPECT_FALSE(fs::exists(backupFolder()));
    EXPECT_FALSE(data.getMDValue());
    EXPECT_EQ(view.calls,
              std::vector<std::string>{"showMessage 您的游戏数据已经删除，重新启动游戏之后将重头开始。"});

    view.answerLast(5);
    EXPECT_TRUE(shell.calls.empty());
    view.answerLast(6);
    EXPECT_EQ(shell.calls,
              (std::vector<std::string>{"openURL http://127.0.0.1:8080/restart.html", "exitProcess 0"}));
}

TEST_F(SaveFileTest, WithoutADocumentsFolderEveryOperationFailsCleanly) {
    // The home is a file, so Documents cannot be made.
    fs::path home = tables->homeDir() / "not-a-folder";
    write(home, "file");
    ControllerSetup setup = ControllerSetup::current();
    setup.paths.setHomeDir(home);
    ControllerSetup::install(setup);

    EXPECT_FALSE(data.getUserData());
    EXPECT_FALSE(data.formatUserData());
    EXPECT_FALSE(data.initAllData());
    data.backupUserData();
    EXPECT_FALSE(data.AsynSaveUserData("{}"));
    EXPECT_FALSE(data.restoreUserData());
    EXPECT_FALSE(data.saveDonwloadData(*Value::fromJson(R"({"u":{},"f":[]})")));
    EXPECT_TRUE(data.getAllBackupFiles().empty());
    data.saveUserData();
    data.flush();
    EXPECT_FALSE(data.getMDValue());
    EXPECT_TRUE(view.calls.empty());
    EXPECT_FALSE(log.errors.empty());
}
