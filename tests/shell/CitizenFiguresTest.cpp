/*
 * Checks how citizen figures are built from part images. The fixture copies a bundle lacking the
 * right arm 601_r and points `ImageCache` at it and at the local test server. Without a delegate a
 * missing part is fetched by itself after the queues drain. With a delegate the figure only
 * reports what it lacks and fetches on `download()`. Setting a new record swaps images in the same
 * layers.
 */
#include "SceneSupport.h"

#include "shell/BubbleView.h"
#include "shell/CitizenLayer.h"
#include "shell/CitizenParts.h"
#include "shell/CitizenView.h"
#include "shell/ElevatorView.h"

#include "testserver/TestServer.h"

#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

using shelltest::SceneTest;
namespace fs = std::filesystem;

// Records each delegate callback in the order they arrive, so tests can compare the whole
// sequence.
struct RecordingDownloads : CitizenImageDowloadDelegate {
    void citizenDowloadSuccess(CitizenLayer&) override { heard.push_back("success"); }
    void citizenDowloadFailed(CitizenLayer&) override { heard.push_back("failed"); }
    void citizenImageShouldDownload(bool missing, CitizenLayer&) override {
        heard.push_back(missing ? "missing" : "complete");
    }
    std::vector<std::string> heard;
};

// The figures over a bundle of their own that lacks the right arm 601_r,
// with the art server on the local test server.
struct CitizenFiguresTest : SceneTest {
    // Only the listed parts are copied, so 601_r can come only from the server under "/res", at
    // scale 1.0.
    void SetUp() override {
        start(480);
        ASSERT_TRUE(server.start());
        fs::path art = fs::path(TOWER_BUNDLE_DIR) / "art";
        fs::create_directories(bundle());
        for (const char* name :
             {"101.png", "201.png", "202.png", "301_o.png", "302_o.png", "401_o.png", "402_o.png", "501.png",
              "502.png", "601_l.png", "602_l.png", "602_r.png", "701_l.png", "701_r.png", "702_l.png",
              "702_r.png", "803.png", "804.png", "qy_citizen_shadow.png"})
            fs::copy_file(art / name, bundle() / name);
        ImageCache::setSetup({bundle(), dirs.documents(), server.baseUrl() + "/res", [] { return 1.0; }, {}, {}});
    }
    // Resets the cache so the next test's setup is not mixed with this one's.
    void TearDown() override { ImageCache::resetForTests(); }
    fs::path bundle() const { return dirs.home() / "figure-art"; }
    // Reads the arm from the full art directory, not the reduced bundle, to serve it as the
    // download.
    std::string armBytes() const {
        std::ifstream in(fs::path(TOWER_BUNDLE_DIR) / "art" / "601_r.png", std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    static constexpr const char* kArmPath = "/res/normal/Citizens/601_r.png";

    testserver::TestServer server;
    RecordingDownloads downloads;
};

// Hat and decoration id 0 leave those layers empty and make no request. Arm 602 is in the bundle,
// so the right arm is shown.
TEST_F(CitizenFiguresTest, PartsWithoutIdsShowNothingAndFetchNothing) {
    auto info = resident(10001);
    info->setHat(0);
    info->setDecorate(0);
    info->setArm(602);
    auto figure = CitizenLayer::make(info);
    figure->addDownBody();
    drainQueues();
    EXPECT_FALSE(figure->headLayer()->hairLayer()->contents());
    EXPECT_FALSE(figure->bodyLayer()->decorateLayer()->contents());
    EXPECT_TRUE(figure->headLayer()->headLayer()->contents());
    EXPECT_TRUE(figure->bodyLayer()->armRightLayer()->contents());
    EXPECT_TRUE(server.requests().empty());
}

// The resident as given needs 601_r. It is empty until the queues drain, then fetched once and
// placed at (17, 50).
TEST_F(CitizenFiguresTest, AMissingArmIsFetchedAndShown) {
    server.serve(kArmPath, testserver::Response::ok(armBytes(), "image/png"));
    auto info = resident(10001);
    auto figure = CitizenLayer::make(info);
    figure->addDownBody();
    EXPECT_FALSE(figure->bodyLayer()->armRightLayer()->contents());
    drainQueues();
    ASSERT_TRUE(figure->bodyLayer()->armRightLayer()->contents());
    EXPECT_EQ(figure->bodyLayer()->armRightLayer()->frame().origin, (ui::Point{17, 50}));
    EXPECT_EQ(server.requestsFor(kArmPath).size(), 1u);
}

// The delegate hears nothing until both head and body have answered. It then hears once, with flag
// 21, and nothing is fetched on its own.
TEST_F(CitizenFiguresTest, ADelegateDecidesAboutDownloads) {
    // Complete head, body short of the right arm: heard once both part layers answered.
    auto figure = CitizenLayer::make(resident(10001), &downloads);
    EXPECT_TRUE(downloads.heard.empty()); // the head alone says nothing
    figure->addDownBody();
    EXPECT_EQ(downloads.heard, std::vector<std::string>{"missing"});
    EXPECT_EQ(figure->shouldDownLoadFlag(), 21);
    drainQueues();
    EXPECT_TRUE(server.requests().empty()); // nothing loads by itself

    // The server has no such arm: the download fails.
    server.serve(kArmPath, testserver::Response::error(404));
    // After a 404 only "failed" is added; a later `download()` against a served arm adds "success"
    // and shows it.
    figure->download();
    drainQueues();
    EXPECT_EQ(downloads.heard, (std::vector<std::string>{"missing", "failed"}));
    // Now it has: a second download succeeds (the count starts again).
    server.serve(kArmPath, testserver::Response::ok(armBytes(), "image/png"));
    figure->download();
    drainQueues();
    EXPECT_EQ(downloads.heard, (std::vector<std::string>{"missing", "failed", "success"}));
    EXPECT_TRUE(figure->bodyLayer()->armRightLayer()->contents());

    // A complete record given again is a new look-up: heard once, complete.
    auto complete = resident(10002);
    complete->setArm(602);
    // Setting a record whose parts are all present adds one "complete" with flag 20, making four
    // entries in all.
    figure->setCitizenInfo(complete);
    EXPECT_EQ(downloads.heard.back(), "complete");
    EXPECT_EQ(figure->shouldDownLoadFlag(), 20);
    EXPECT_EQ(downloads.heard.size(), 4u);
}

// The new record keeps all ten part layers as the same objects and only changes their contents.
// Seven change: the hat and both arms resolve to the same art as before.
TEST_F(CitizenFiguresTest, ANewRecordSwapsEveryPartInPlace) {
    auto first = resident(10001);
    first->setArm(602);
    auto figure = CitizenLayer::make(first);
    figure->addDownBody();
    std::vector<ui::LayerPtr> layers = figure->headLayer()->sublayers();
    for (const auto& l : figure->bodyLayer()->sublayers())
        layers.push_back(l);
    std::vector<ui::ImagePtr> before;
    for (const auto& l : layers)
        before.push_back(l->contents());

    auto second = std::make_shared<OCCitizenInfo>();
    second->setCitizenId(10002);
    second->setHat(101); // the bundle here has only the one hat
    second->setHead(202);
    second->setEyes(302);
    second->setMouth(402);
    second->setBody(502);
    second->setArm(602);
    second->setLeg(702);
    second->setDecorate(804);
    figure->setCitizenInfo(second);
    std::vector<ui::LayerPtr> after = figure->headLayer()->sublayers();
    for (const auto& l : figure->bodyLayer()->sublayers())
        after.push_back(l);
    ASSERT_EQ(after, layers);
    ASSERT_EQ(layers.size(), 10u);
    int changed = 0;
    for (size_t i = 0; i < layers.size(); ++i)
        changed += layers[i]->contents() != before[i];
    EXPECT_EQ(changed, 7); // all but the hat and the two arms, which are the same art
    EXPECT_EQ(figure->bodyLayer()->legRightLayer()->contents(), ImageCache::loadCGImageNamed("702_r.png"));
}

TEST_F(CitizenFiguresTest, BubblesAndTheElevatorCar) {
    auto view = ui::make<CitizenView>(resident(10001));
    EXPECT_FALSE(view->isUserInteractionEnabled());
    // The speech bubble sits at (-15, -30, 90, 50). It is still there at 2.9 s and gone by 3.1 s.
    view->speak("你好", 0);
    ASSERT_TRUE(view->bubble());
    EXPECT_EQ(view->bubble()->frame(), ui::Rect(-15, -30, 90, 50));
    advance(2.9);
    EXPECT_TRUE(view->bubble());
    advance(0.2);
    EXPECT_FALSE(view->bubble());

    auto bubble = ui::make<BubbleView>(ui::Rect(0, 0, 90, 50));
    EXPECT_EQ(bubble->textSize(), (ui::Size{0, 0}));
    // Text of any length is measured within `kTextWidth` × `kTextHeight`.
    bubble->setText(std::string(200, 'x'));
    EXPECT_LE(bubble->textSize().width, BubbleView::kTextWidth);
    EXPECT_LE(bubble->textSize().height, BubbleView::kTextHeight);

    auto elevator = ui::make<ElevatorView>(ui::Rect(10, 0, 49, 142));
    // A new elevator view starts at level 3, takes no touches, and has its car at (-2, 14).
    EXPECT_EQ(elevator->level(), 3);
    EXPECT_FALSE(elevator->isUserInteractionEnabled());
    EXPECT_EQ(elevator->elevator()->frame().origin, (ui::Point{-2, 14}));
}

} // namespace
