#include "AppTestSupport.h"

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
ProgramRun runTower(const std::string& args) {
    ProgramRun run;
    std::string command = std::string(TOWER_PROGRAM) + " " + args + " 2>&1";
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
};

TEST_F(TowerProgramTest, AFreshHomeStartsANewTowerAndTheReportAndPictureShowIt) {
    ProgramRun run = runTower(headless());
    ASSERT_EQ(run.status, 0);
    EXPECT_EQ(sceneLineOf(run).rfind("scene: 2 floors, coins 20000, gems 10, goods ", 0), 0u)
        << sceneLineOf(run);
    EXPECT_TRUE(run.has("sound: music backgroundMusic3.mp3 (looping)"));
    EXPECT_TRUE(run.has("tableKey=<hidden>"));

    // The picture at scale 2: the warehouse's and the hall's art at their
    // bands, the roof above, the menu bar's button at the bottom, the goods
    // bar's fill at the top left; the splash has gone.
    ui::ImagePtr picture = ui::Image::fromFile(shot().string(), 1);
    ASSERT_NE(picture, nullptr);
    ui::ImagePtr hall = ui::Image::fromFile(std::string(TOWER_BUNDLE_DIR) + "/art/1001_f@2x.png", 1);
    ui::ImagePtr warehouse = ui::Image::fromFile(std::string(TOWER_BUNDLE_DIR) + "/art/4001_f@2x.png", 1);
    ASSERT_TRUE(hall && warehouse);
    EXPECT_TRUE(near(pixel(*picture, 300, 700), pixel(*hall, 100, 200)));
    EXPECT_TRUE(near(pixel(*picture, 300, 470), pixel(*warehouse, 100, 200)));
    EXPECT_TRUE(near(pixel(*picture, 320, 150), {190, 60, 50}));   // the roof
    EXPECT_TRUE(near(pixel(*picture, 320, 1100), {245, 150, 40})); // the menu button
    EXPECT_TRUE(near(pixel(*picture, 100, 40), {90, 190, 80}));    // the goods bar's fill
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

TEST_F(TowerProgramTest, HelpAndVersionAnswerAndEnd) {
    ProgramRun help = runTower("--help");
    EXPECT_EQ(help.status, 0);
    EXPECT_TRUE(help.has("--headless"));
    EXPECT_TRUE(help.has("the wheel scrolls"));
    ProgramRun version = runTower("--version");
    EXPECT_EQ(version.status, 0);
    EXPECT_TRUE(version.has("tower "));
}
