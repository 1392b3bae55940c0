#include "AppTestSupport.h"

#include "shell/BuildCompleteView.h"
#include "shell/FloorView.h"
#include "shell/MenuBar.h"

#include "controller/OCFloorInfo.h"

using namespace apptest;

namespace {

template <typename T> T* findView(ui::View& root) {
    for (const ui::ViewPtr& view : root.subviews()) {
        if (auto* found = dynamic_cast<T*>(view.get())) return found;
        if (T* inner = findView<T>(*view)) return inner;
    }
    return nullptr;
}

} // namespace

// A returning player's minutes, from a save past the guide with a floor
// under construction.
class ReturningPlayerTest : public AppTest {
  protected:
    void SetUp() override {
        AppTest::SetUp();
        writeTowerSave({}, true);
        start();
        ASSERT_TRUE(settle());
        host->advance(1);
    }
    void tapView(const ui::ViewPtr& view, ui::Point at) {
        ASSERT_NE(view, nullptr);
        host->tap(view->convertPoint(at, nullptr));
        host->advance(0.3);
    }
    ui::View& window() { return *ui::Application::getInstance().window(); }
};

TEST_F(ReturningPlayerTest, TheFastBuildPopupFinishesTheBuildForItsGems) {
    ASSERT_EQ(scene()->floorCount(), 5);
    EXPECT_EQ(scene()->floorView(5)->floorInfo()->type(), 3); // under construction
    int gems = scene()->menuBar()->gems();

    scene()->scrollToFloorNum(5, false);
    host->advance(0.5);
    tapView(scene()->floorMap().at("5"), {200, 60});
    BuildCompleteView* popup = findView<BuildCompleteView>(window());
    ASSERT_NE(popup, nullptr);
    int price = std::stoi(popup->gemsCount()->text().substr(1)); // "x<gems>"
    EXPECT_GT(price, 0);
    ASSERT_LE(price, gems);

    tapView(popup->button(),
            {popup->button()->bounds().size.width / 2, popup->button()->bounds().size.height / 2});
    EXPECT_EQ(findView<BuildCompleteView>(window()), nullptr);
    // The game asks once more, with the price.
    EXPECT_NE(alertText().find(std::to_string(price)), std::string::npos) << alertText();
    tapAlertButton(AlertView::kApplyTag);
    host->advance(1);
    EXPECT_EQ(topAlert(), nullptr);
    EXPECT_NE(scene()->floorView(5)->floorInfo()->type(), 3);
    EXPECT_EQ(scene()->menuBar()->gems(), gems - price);
    EXPECT_EQ(General::userInfo[0].gems, gems - price);
}

TEST_F(ReturningPlayerTest, LeavingSavesTheTowerAndANewStartShowsIt) {
    General::userInfo[0].coins = 4321; // as if earned
    ui::Application::getInstance().enterBackground();
    ASSERT_TRUE(settle());
    endGame();
    host =
        std::make_unique<ui::HeadlessHost>(ui::HeadlessHost::Options{{320, 568}, 1, kStart + 60, 8 * 3600});
    makeDelegate(host->runLoop());
    start();
    ASSERT_TRUE(settle());
    host->advance(1);
    EXPECT_EQ(scene()->floorCount(), 5);
    EXPECT_EQ(scene()->menuBar()->coins(), 4321);
}
