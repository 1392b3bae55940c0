// The main thread never waits on the disk: whatever the game writes while
// it plays (the save and its backup, the user defaults, the kept files, the
// behaviour log, the copies of the tables, a share picture) goes to a queue
// with the text as it is then, in the order asked, and what must be on disk
// before something else happens hears back on the run loop. Each case counts
// what the main thread did on the disk over its steps and the turns that
// follow, to the end of the writes they asked for, then looks at what those
// writes left on disk.
#include "AppTestSupport.h"

#include "controller/DailyNoteManager.h"
#include "controller/DataHttpEngine.h"
#include "controller/QYGameAnalytics.h"
#include "controller/SocialServices.h"
#include "controller/TableLoader.h"
#include "controller/XmlData.h"

#include "platform/AtomicFile.h"
#include "platform/Crypto.h"
#include "platform/DiskWork.h"
#include "platform/SerialQueue.h"
#include "platform/Settings.h"

#include "model/Des.h"
#include "model/XMLInfo.h"

#include "ui/Canvas.h"
#include "ui/Image.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace {

class MainThreadDiskTest : public AppTest {
  protected:
    void SetUp() override {
        AppTest::SetUp();
        // The reports go out to the tests' server, which confirms those of a
        // damaged save (the error store's are another matter, and stay).
        endGame();
        writeSettings(settingsFile(), gameHost(), gameHost());
        makeGame(host->runLoop());
        server.server().handle(DataHttpEngine::kPath, [](const testserver::Request& request) {
            return testserver::Response::ok(request.param("type") == "7" ? R"({"state": 1})" : "{}");
        });
        startPastTheGuide();
        host->advance(1);
        ASSERT_TRUE(settle());
    }

    // A trip to another app and back, as the window's hide and show make it.
    void trip() {
        ui::Application& app = ui::Application::getInstance();
        app.enterBackground();
        host->advance(0.5);
        app.enterForeground();
        app.becomeActive();
    }
    // The shipped floor table with house 5001 of one bed: the tower's two
    // residents there do not fit it.
    static std::string floorsOfOneBedHouse() {
        const std::filesystem::path bundle = TOWER_BUNDLE_DIR;
        const Des des(
            Des::keyFromText(platform::Settings::load(bundle / platform::Settings::kFileName).tableKey()));
        std::string plain = des.decipherToText(apptest::readFile(bundle / kFloors));
        const std::size_t row = plain.find("sysId=\"5001\"");
        const std::size_t start = plain.find(" citizen=\"", plain.rfind('<', row)) + 10;
        plain.replace(start, plain.find('"', start) - start, "1");
        return des.encipherZeroPadded(plain);
    }
    static constexpr const char* kFloors = "sys_floor_zh-Hans";

    // What the file holds, once the writes on their way to it are done.
    std::string onDisk(const std::filesystem::path& file) const {
        FileWriteQueue::getInstance().waitForQueue();
        JsonData::getInstance().flush();
        return platform::AtomicFile::readFile(file).value_or("<none>");
    }
};

} // namespace

TEST_F(MainThreadDiskTest, WhatTheGameWritesWhileItPlaysNeverHoldsTheMainThread) {
    const std::filesystem::path documents = home.documents();
    const std::filesystem::path defaultsFile = home.path() / platform::UserDefaults::kFileName;
    std::shared_ptr<platform::UserDefaults> defaults = ControllerSetup::defaults();
    double tripAt = 0;
    struct Case {
        const char* what;
        std::function<void()> before; // the world around the steps
        std::function<void()> steps;  // what the player does; the turns that follow run to their end
        std::function<void()> landed; // what the writes left on disk
        // A file another part of the game still writes where it stands (the
        // data-error store takes the lines of the tables' trials): the
        // steps put no other file in place on the main thread.
        const char* another = nullptr;
    };
    const Case cases[] = {
        {"a trip to the background and back: the save, its backup and check value, the own counters, the "
         "achievements waiting, the user defaults",
         [&] {
             QYGameAnalytics::getInstance().event(4, platform::Value::Dictionary{{"count", 1}});
             tripAt = host->clock().now();
         },
         [this] { trip(); },
         [&] {
             // The save of the trip, with the check value that matches it.
             const std::string save = onDisk(documents / JsonData::kSaveFile);
             std::optional<platform::Value> saved = platform::Value::fromJson(save);
             ASSERT_TRUE(saved.has_value());
             EXPECT_GE((*saved)["u"][JsonConvert::getInstance().getUserValue("lasttime")].doubleValue(),
                       std::floor(tripAt));
             const std::string salt = ControllerSetup::current().settings.checkSalt();
             EXPECT_EQ(platform::UserDefaults(defaultsFile).get(JsonData::kCheckKey).stringValue(),
                       platform::Crypto::md5Hex(platform::Crypto::md5Hex(save) + salt));
             EXPECT_FALSE(JsonData::getInstance().getAllBackupFiles().empty());
             EXPECT_NE(onDisk(QYGameAnalytics::storeFile()), "<none>");
         }},
        {"a return with a damaged save kept: it is read on the save's queue and reported",
         [&] { std::ofstream(documents / JsonData::kErrorFile) << R"({"u":{"n":"damaged"},"f":[]})"; },
         [this] {
             trip();
             ASSERT_TRUE(waitUntil([&] {
                 const auto sent = server.server().requestsFor(DataHttpEngine::kPath);
                 return std::any_of(sent.begin(), sent.end(),
                                    [](const auto& request) { return request.param("type") == "7"; }) &&
                        DataHttpEngine::getInstance().pendingCount() == 0;
             }));
         },
         [&] {
             std::vector<testserver::Request> sent = server.server().requestsFor(DataHttpEngine::kPath);
             std::erase_if(sent, [](const auto& request) { return request.param("type") != "7"; });
             ASSERT_EQ(sent.size(), 1u);
             EXPECT_NE(sent[0].param("data").find("damaged"), std::string::npos);
             EXPECT_EQ(onDisk(documents / JsonData::kErrorFile), "<none>") << "confirmed, so removed";
         }},
        {"the behaviour log sent and its answer, a line added meanwhile",
         [this] {
             writeBehaviourLog("1031|5|2|1|1|10|20000.000000|3|1|0");
             server.holdAnswers("1044");
         },
         [this] {
             trip();
             ASSERT_TRUE(waitUntil([this] { return server.heldCount() > 0; }));
             writeBehaviourLog("1011|2003|3|10|10|490|0.000000|20000|0.000000");
             server.releaseAnswers();
         },
         [&] {
             DailyNoteManager& notes = DailyNoteManager::getInstance();
             const std::vector<std::string> files = notes.allFiles();
             ASSERT_EQ(files.size(), 1u) << "the sent file removed";
             const std::string kept = onDisk(notes.folder() / files[0]);
             EXPECT_NE(kept.find("1011|2003"), std::string::npos) << kept;
             EXPECT_EQ(kept.find("1031|5"), std::string::npos) << kept;
         }},
        {"the first activation of a new version: the tables copied to Documents",
         [&] { defaults->set("version", "0.0"); }, [] { ui::Application::getInstance().becomeActive(); },
         [&] {
             for (const std::string& name : XmlData::getInstance().getXmlList())
                 EXPECT_EQ(onDisk(documents / (name + ".xml")),
                           apptest::readFile(std::filesystem::path(TOWER_BUNDLE_DIR) / name))
                     << name;
             EXPECT_EQ(platform::UserDefaults(defaultsFile).get("version").stringValue(),
                       GameConvert::getGameVersion());
         }},
        {"a share picture, read by its upload on its way to the file", [] {},
         [] {
             ui::ImagePtr picture = ui::Image::draw({40, 40}, 1, [](ui::Canvas& canvas) {
                 canvas.fillRect({0, 0, 40, 40}, {1, 0, 0, 1});
             });
             EXPECT_EQ(MainView::writeSharePicture(picture), MainView::kShareImageFile);
             ControllerSetup::socialServices().upload(1, MainView::kShareImageFile, "塔");
         },
         [&] { EXPECT_EQ(onDisk(documents / MainView::kShareImageFile).rfind("\x89PNG", 0), 0u); }},
        {"a login's data-file check bringing a floor table the tower does not fit: refused, remembered",
         [this] {
             server.setData("1043",
                            platform::Value::Dictionary{
                                {"list", platform::Value::Dictionary{
                                             {kFloors, platform::Value::Dictionary{{"isDownload", "1"},
                                                                                   {"version", "7"}}}}}});
             server.server().serve(std::string("/xml/") + kFloors,
                                   testserver::Response::ok(floorsOfOneBedHouse()));
         },
         [&] {
             NetManager::getInstance().login();
             // The table fetched, judged and refused: its version remembered.
             ASSERT_TRUE(waitUntil([&] { return defaults->get("refused_tables")[kFloors].isString(); }));
         },
         [&] {
             TableLoader::getInstance().waitForQueue();
             EXPECT_EQ(platform::UserDefaults(defaultsFile).get("refused_tables")[kFloors].stringValue(),
                       "7");
             EXPECT_FALSE(std::filesystem::exists(documents / kFloors))
                 << "the file it replaced is back: none";
             EXPECT_EQ(XMLInfo::getFloor(5001)->citizen, 2);
         },
         "dataError.plist"},
        {"a minute of play, a user default changed at each second", [] {},
         [this] {
             for (int second = 1; second <= 60; ++second) {
                 GameConvert::setUserStatusData("seconds_played", second);
                 host->advance(1);
             }
         },
         [&] { EXPECT_EQ(platform::UserDefaults(defaultsFile).get("seconds_played").intValue(), 60); }},
    };
    const std::thread::id mainThread = std::this_thread::get_id();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.before();
        std::vector<std::string> putInPlace; // by the main thread
        platform::AtomicFile::setBeforeEachRenameForTests([&](const std::filesystem::path& file) {
            if (std::this_thread::get_id() == mainThread) putInPlace.push_back(file.filename().string());
        });
        const DiskWork before = DiskWork::now();
        c.steps();
        ASSERT_TRUE(settle());
        const DiskWork main = DiskWork::now().since(before);
        platform::AtomicFile::setBeforeEachRenameForTests({});
        EXPECT_EQ(main.waits, 0u) << "waits of the main thread on a queue";
        std::erase(putInPlace, c.another ? c.another : "");
        EXPECT_EQ(putInPlace, std::vector<std::string>{}) << "files the main thread put in place";
        if (c.another == nullptr) {
            EXPECT_EQ(main.written, 0u) << "bytes the main thread put in files";
            EXPECT_EQ(main.syncs, 0u) << "syncs the main thread waited for";
        }
        c.landed();
        host->advance(1);
    }
}
