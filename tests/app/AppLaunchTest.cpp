/*
 * Drives the launch through the test host's clock. The splash and the progress bar are laid at
 * once, and the controller starts on the next turn. The splash fades and the music starts later.
 * Further cases cover how stored user defaults from earlier versions are trimmed or dropped at
 * launch, and which splash art each screen height picks.
 */
#include "AppTestSupport.h"

#include "shell/FloorView.h"
#include "shell/ProgressView.h"
#include "shell/SplashScreen.h"

#include "controller/OCFloorInfo.h"

#include "model/XMLInfo.h"

#include <fstream>
#include <sstream>

using namespace apptest;

namespace {

using Kind = ui::RecordingSoundEngine::Kind;

} // namespace

class AppLaunchTest : public AppTest {};

TEST_F(AppLaunchTest, TheLaunchLaysTheSplashAndStartsTheGameOnTheNextTurn) {
    launch();
    EXPECT_TRUE(delegate->statusBarHidden());
    ASSERT_NE(delegate->viewController(), nullptr);
    EXPECT_EQ(host->window().rootViewController(), delegate->viewController());
    EXPECT_FALSE(XMLInfo::floors().empty());
    ASSERT_NE(delegate->loginView(), nullptr);
    EXPECT_EQ(delegate->loginView()->superview(), &host->window());
    ASSERT_NE(delegate->progress(), nullptr);
    // The bar's y is 568 - 60, that is 508, so it sits 60 points above a 568-point bottom edge.
    EXPECT_EQ(delegate->progress()->frame(), ui::Rect(55, 568 - 60, 211, 14));
    EXPECT_EQ(delegate->progress()->progress(), 0);
    // The controller has not started: that is the next turn's work.
    EXPECT_EQ(scene(), nullptr);
    EXPECT_FALSE(GameConvert::isInited());

    // The loading's values reach the bar before the first appearance fills it.
    std::vector<float> loading;
    std::vector<double> shown;
    // Records each value together with the bar's value right after setting it, so the comparison
    // below shows that each loading value reached the bar at once, not only the last one.
    delegate->shell().setSplashProgressHandler([&](float value) {
        delegate->setSplashProgress(value);
        loading.push_back(value);
        shown.push_back(delegate->progress()->progress());
    });
    host->advance(0);
    ASSERT_FALSE(loading.empty());
    EXPECT_FLOAT_EQ(loading.back(), 0.96f);
    // The floats are widened to double so both vectors compare element by element, 0.96f included.
    EXPECT_EQ(std::vector<double>(loading.begin(), loading.end()), shown);
    ASSERT_NE(scene(), nullptr);
    EXPECT_EQ(scene()->delegate(), &GameConvert::getInstance());
    EXPECT_EQ(scene()->superview(), delegate->viewController()->view().get());
    ASSERT_EQ(scene()->floorCount(), 2);
    EXPECT_EQ(scene()->floorView(1)->floorInfo()->sysId(), 1001);
    EXPECT_EQ(scene()->floorView(2)->floorInfo()->sysId(), 4001);
    EXPECT_TRUE(GameConvert::isInited());
    EXPECT_TRUE(delegate->viewController()->isInited());
    EXPECT_DOUBLE_EQ(delegate->progress()->progress(), 1.0);

    // The game clock ticks once ButtonInfo 37 came.
    host->advance(0.5);
    EXPECT_TRUE(GameConvert::getInstance().running());
    int second = GameConvert::getInstance().timeLogic();
    EXPECT_NE(delegate->loginView(), nullptr);
    EXPECT_TRUE(musicStarts().empty());

    // 0.1 s after the appearance the splash fades and grows for 0.8 s.
    host->advance(0.45);
    EXPECT_EQ(delegate->loginView(), nullptr);
    EXPECT_EQ(delegate->progress(), nullptr);
    EXPECT_EQ(musicStarts(),
              (std::vector<ui::RecordingSoundEngine::Call>{{Kind::PlayMusic, "backgroundMusic3.mp3", true}}));
    host->advance(1);
    EXPECT_GT(GameConvert::getInstance().timeLogic(), second);

    // A second appearance does nothing.
    delegate->viewController()->viewDidAppear(false);
    host->advance(2);
    EXPECT_EQ(musicStarts().size(), 1u);
    EXPECT_EQ(delegate->loginView(), nullptr);
}

TEST_F(AppLaunchTest, TheSplashIsStillThereJustBeforeItsEnd) {
    start();
    // At 0.85 s the 0.9 s fade has not ended; 0.1 s more brings the total to 0.95 s, after it.
    host->advance(0.85);
    ASSERT_NE(delegate->loginView(), nullptr);
    EXPECT_TRUE(musicStarts().empty());
    host->advance(0.1);
    EXPECT_EQ(delegate->loginView(), nullptr);
}

TEST_F(AppLaunchTest, TheBrokenWeiboFileOfVersion210GoesWithItsVersion) {
    const std::filesystem::path defaultsFile = home.path() / platform::UserDefaults::kFileName;
    // The same stored table file and version entry under two versions: only "2.1.0" loses both at
    // launch, while "2.0" keeps them.
    for (const char* version : {"2.1.0", "2.0"}) {
        SCOPED_TRACE(version);
        std::filesystem::path file = home.documents() / "sys_weibo";
        // A copy of the table as a download would leave it.
        std::filesystem::copy_file(std::filesystem::path(TOWER_BUNDLE_DIR) / "sys_weibo", file,
                                   std::filesystem::copy_options::overwrite_existing);
        platform::UserDefaults(defaultsFile).set("sys_weibo", platform::Value(std::string(version)));
        launch();
        defaultsOnDisk();
        bool removed = std::string(version) == "2.1.0";
        EXPECT_EQ(platform::UserDefaults(defaultsFile).get("sys_weibo").isNull(), removed);
        EXPECT_EQ(std::filesystem::exists(file), !removed);
        // The file is removed regardless of the outcome, and the error is ignored when it is
        // already gone.
        std::error_code ignored;
        std::filesystem::remove(file, ignored);
        // Ends the game and makes it again so the next version launches on a fresh game over the
        // same home.
        endGame();
        makeGame(host->runLoop());
    }
}

// A transfer code an earlier version kept whole (every field of its answer)
// is kept as the code and its secret from the start on, which the reset
// reads back as before; the user defaults no longer carry the rest.
TEST_F(AppLaunchTest, ATransferCodeKeptWholeIsKeptAsItsCodeAndSecret) {
    const std::filesystem::path defaultsFile = home.path() / platform::UserDefaults::kFileName;
    // The 512 KB "note" field makes the defaults file large; after launch only the code and the
    // secret remain, which the size check under 4096 bytes confirms.
    platform::UserDefaults(defaultsFile)
        .set("generated_code", platform::Value::Dictionary{{"generated_code", "G7"},
                                                           {"secret", "S9"},
                                                           {"note", std::string(512 * 1024, 'n')}});
    launch();
    defaultsOnDisk();
    EXPECT_EQ(platform::UserDefaults(defaultsFile).get("generated_code"),
              (platform::Value::Dictionary{{"generated_code", "G7"}, {"secret", "S9"}}));
    EXPECT_LT(std::filesystem::file_size(defaultsFile), 4096u);
    endGame();
}

TEST_F(AppLaunchTest, TheTallAndTheShortScreenHaveTheirOwnSplash) {
    // A 568-point height picks the "-568h" art, and 480 picks the plain one.
    EXPECT_EQ(SplashScreen::artFile("b", 568).filename(), "Loading-568h.png");
    EXPECT_EQ(SplashScreen::artFile("b", 480).filename(), "Loading.png");
}
