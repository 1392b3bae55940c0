#include "AppTestSupport.h"

#include "shell/XDisplay.h"

#include "ui/Image.h"

#include <cairo.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <sstream>

#include <sys/wait.h>

using namespace apptest;

namespace {

struct ProgramRun {
    int status = -1;
    std::vector<std::string> lines;

    bool has(const std::string& text) const {
        for (const auto& line : lines)
            if (line.find(text) != std::string::npos) return true;
        return false;
    }
};

// Runs the tower program with these arguments; standard error joins the report.
ProgramRun runTower(const std::string& args, const std::string& environment = {}) {
    ProgramRun run;
    std::string command = environment + " " + std::string(TOWER_PROGRAM) + " " + args + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return run;
    std::string text;
    char buffer[4096];
    while (size_t n = fread(buffer, 1, sizeof buffer, pipe))
        text.append(buffer, n);
    int status = pclose(pipe);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        if (line.rfind("-----", 0) != 0 && line.find("Suppressions used") == std::string::npos)
            run.lines.push_back(line);
    return run;
}

// The line before the screenshot's.
std::string sceneLineOf(const ProgramRun& run) {
    for (size_t i = 1; i < run.lines.size(); ++i)
        if (run.lines[i].rfind("screenshot: ", 0) == 0) return run.lines[i - 1];
    return {};
}

std::array<int, 3> pixel(const ui::Image& image, int x, int y) {
    cairo_surface_t* surface = image.surface();
    cairo_surface_flush(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    int stride = cairo_image_surface_get_stride(surface);
    auto argb = *reinterpret_cast<const std::uint32_t*>(data + y * stride + x * 4);
    return {static_cast<int>((argb >> 16) & 0xff), static_cast<int>((argb >> 8) & 0xff),
            static_cast<int>(argb & 0xff)};
}

bool near(std::array<int, 3> a, std::array<int, 3> b) {
    for (int i = 0; i < 3; ++i)
        if (std::abs(a[i] - b[i]) > 6) return false;
    return true;
}

} // namespace

class TowerProgramTest : public AppTest {
  protected:
    std::string headless(const std::string& extra = {}) const {
        return "--headless --run 10 --home " + home.path().string() + " --shot " + shot().string() + " " +
               extra;
    }
    std::filesystem::path shot() const { return home.path() / "s.png"; }
    // The picture of a tower past the guide: nothing over the scene (the
    // menu bar's orange button undimmed); the splash has gone.
    void expectTowerPicture() const {
        ui::ImagePtr picture = ui::Image::fromFile(shot().string(), 1);
        ASSERT_NE(picture, nullptr);
        EXPECT_TRUE(near(pixel(*picture, 320, 1100), {245, 150, 40}));
    }
};

TEST_F(TowerProgramTest, AFreshHomeStartsANewTowerAndTheReportAndPictureShowIt) {
    ProgramRun run = runTower(headless());
    ASSERT_EQ(run.status, 0);
    EXPECT_EQ(sceneLineOf(run).rfind("scene: 2 floors, coins 20000, gems 10, goods ", 0), 0u)
        << sceneLineOf(run);
    EXPECT_TRUE(run.has("sound: music backgroundMusic3.mp3 (looping)"));
    EXPECT_TRUE(run.has("tableKey=<hidden>"));

    // A new player first makes a character: its panel stands over the
    // scene, which lies under the panel's black 0.4 dim (the menu button's
    // orange (245, 150, 40) at 0.6); the splash has gone.
    ui::ImagePtr picture = ui::Image::fromFile(shot().string(), 1);
    ASSERT_NE(picture, nullptr);
    EXPECT_TRUE(near(pixel(*picture, 320, 1100), {147, 90, 24}));
}

TEST_F(TowerProgramTest, ATowerPastTheGuideComesBackAndIsSavedForTheNextRun) {
    writeTowerSave();
    std::filesystem::path save = home.documents() / JsonData::kSaveFile;
    ASSERT_TRUE(std::filesystem::exists(save));
    std::string before = apptest::readFile(save);
    ProgramRun first = runTower(headless());
    ASSERT_EQ(first.status, 0);
    EXPECT_EQ(sceneLineOf(first).rfind("scene: 4 floors, coins 1234, gems 17, goods ", 0), 0u)
        << sceneLineOf(first);
    expectTowerPicture();
    // Leaving wrote the save (the guide is done): the next run starts from it.
    EXPECT_NE(apptest::readFile(save), before);
    ProgramRun second = runTower(headless());
    ASSERT_EQ(second.status, 0);
    EXPECT_EQ(sceneLineOf(second).rfind("scene: 4 floors, ", 0), 0u) << sceneLineOf(second);
}

TEST_F(TowerProgramTest, BadInputEndsWithOneClearLineAndStatus2) {
    struct Case {
        std::string args;
        std::string line;
    } cases[] = {
        {"--frobnicate", "--frobnicate"},
        {"--shot --headless", "--shot: needs a value, not the option --headless"},
        {"--run -3", "--run: Value -3 not in range"},
        {"--scale 3", "--scale: 3 not in {1,2}"},
        {headless("--bundle " + (home.path() / "no-bundle").string()), "cannot be loaded"},
        {"--headless --run 0 --home /proc/no-home", "cannot be written"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        ProgramRun run = runTower(c.args);
        EXPECT_EQ(run.status, 2);
        EXPECT_TRUE(run.has(c.line));
    }
    EXPECT_FALSE(std::filesystem::exists(home.path() / "--headless"));
}

TEST_F(TowerProgramTest, ADisplayWithoutAServerOrMissingSettingsStillPlayHeadless) {
    // A display named where no X server runs: one line, then headless.
    ProgramRun run = runTower("--run 1 --home " + home.path().string() + " --shot " + shot().string() +
                                  " --settings " + (home.path() / "none.json").string(),
                              "DISPLAY=:77 WAYLAND_DISPLAY=");
    EXPECT_EQ(run.status, 0);
    EXPECT_TRUE(run.has("running headless"));
    EXPECT_TRUE(run.has("settings not read"));
    EXPECT_EQ(sceneLineOf(run).rfind("scene: 2 floors", 0), 0u);
}

// The window side (SDL and the libraries behind it) is a module loaded only
// for a window: a headless run never maps it.
TEST_F(TowerProgramTest, AHeadlessRunLoadsNoWindowLibraries) {
    ProgramRun run = runTower(headless(), "LD_DEBUG=files");
    EXPECT_EQ(run.status, 0);
    EXPECT_TRUE(run.has("file=libcairo")) << "the loader's report is there";
    EXPECT_FALSE(run.has("file=libSDL2"));
    EXPECT_FALSE(run.has("tower-window"));
}

// On a display the program loads its window module and shows the first
// frame; TOWER_FIRST_FRAME makes it say when and end there.
TEST_F(TowerProgramTest, OnADisplayTheWindowShowsItsFirstFrame) {
    XDisplay display;
    if (!display.ok()) GTEST_SKIP() << "no X display to open a window on: " << display.error();
    ProgramRun run =
        runTower("--home " + home.path().string(),
                 "TOWER_FIRST_FRAME=1 SDL_AUDIODRIVER=dummy WAYLAND_DISPLAY= DISPLAY=" + display.name());
    EXPECT_EQ(run.status, 0);
    EXPECT_TRUE(run.has("tower: first frame ")) << (run.lines.empty() ? "" : run.lines.back());
    EXPECT_FALSE(run.has("running headless"));
}

TEST_F(TowerProgramTest, HelpAndVersionAnswerAndEnd) {
    ProgramRun help = runTower("--help");
    EXPECT_EQ(help.status, 0);
    EXPECT_TRUE(help.has("--headless"));
    EXPECT_TRUE(help.has("the wheel scrolls"));
    ProgramRun version = runTower("--version");
    EXPECT_EQ(version.status, 0);
    EXPECT_TRUE(version.has("tower "));
}
