/*
 * Each test starts from SetUp, which writes the tower save, starts the game, waits for it to
 * settle and lets one more second pass. The tests then touch the scene as a player would: tapView
 * converts a point in a view's own coordinates with convertPoint, taps there and gives the game
 * 0.3 seconds to answer. They check the result both on screen and in General::userInfo.
 */
#include "AppTestSupport.h"

#include "shell/BuildCompleteView.h"
#include "shell/FloorView.h"
#include "shell/MenuBar.h"

#include "controller/EventDelegate.h"
#include "controller/OCFloorInfo.h"

#include "model/LetterSendTask.h"

#include <algorithm>

using namespace apptest;

namespace {

// Depth-first: each direct subview is tested, then its whole subtree, before the next sibling, so
// the first match in that order wins. The root itself is never tested, and nullptr means no match.
template <typename T> T* findView(ui::View& root) {
    for (const ui::ViewPtr& view : root.subviews()) {
        if (auto* found = dynamic_cast<T*>(view.get())) return found;
        if (T* inner = findView<T>(*view)) return inner;
    }
    return nullptr;
}

} // namespace

// Notes every touch of the scene on its way to the controller.
struct NotingDelegate : EventDelegate {
    void buttonEventDelegate(const ButtonInfoPtr& info) override {
        codes.push_back(info->buttonIndex());
        // Passes each touch on after noting it, so the scene behaves as it would with the
        // controller as its delegate.
        GameConvert::getInstance().buttonEventDelegate(info);
    }
    std::vector<int> codes;
};

// A returning player's minutes, from a save past the guide with a staffed
// shop and a floor under construction.
class ReturningPlayerTest : public AppTest {
  protected:
    void SetUp() override {
        AppTest::SetUp();
        writeTowerSave({}, true, true);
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
    // substr(1) drops the leading character before the number, so "x12" gives 12.
    int price = std::stoi(popup->gemsCount()->text().substr(1)); // "x<gems>"
    EXPECT_GT(price, 0);
    // The player must hold enough gems, or the purchase could not be expected to go through.
    ASSERT_LE(price, gems);

    tapView(popup->button(),
            {popup->button()->bounds().size.width / 2, popup->button()->bounds().size.height / 2});
    // The popup is gone before the confirmation alert is read.
    EXPECT_EQ(findView<BuildCompleteView>(window()), nullptr);
    // The game asks once more, with the price.
    EXPECT_NE(alertText().find(std::to_string(price)), std::string::npos) << alertText();
    tapAlertButton(AlertView::kApplyTag);
    host->advance(1);
    EXPECT_EQ(topAlert(), nullptr);
    EXPECT_NE(scene()->floorView(5)->floorInfo()->type(), 3);
    EXPECT_EQ(scene()->menuBar()->gems(), gems - price);
    // Checked on the menu bar and in the model, so what is shown and what is stored agree.
    EXPECT_EQ(General::userInfo[0].gems, gems - price);
}

TEST_F(ReturningPlayerTest, TheElevatorTakesAVisitorToItsFloorForItsReward) {
    NotingDelegate noting;
    scene()->setDelegate(&noting);
    // The model's draws decide: a visitor comes (below 30 of 100), a delivery
    // (5 to 34), for the one resident with a job.
    Utils::preloadRandomPool(std::vector<int>(5000, 20));
    // Waits at most 15 seconds, one second at a time, and stops as soon as the elevator notice
    // appears.
    for (int second = 0; second < 15 && !scene()->viewWithTag(MainView::kElevatorNoticeTag); ++second)
        host->advance(1);
    ui::ViewPtr notice = scene()->viewWithTag(MainView::kElevatorNoticeTag);
    ASSERT_NE(notice, nullptr);
    // The tasks the tower has already reached were announced on the way.
    closeTaskBanners();
    tapView(notice, {notice->bounds().size.width / 2, notice->bounds().size.height / 2});
    host->advance(1);
    ASSERT_NE(scene()->showTaskMessageView(), nullptr);
    int target = LetterSendTask::getInstance()->getTargetFloorId();
    ASSERT_EQ(target, 4);

    noting.codes.clear();
    tapView(scene()->floorMap().at("4"), {200, 60});
    // Advances in 0.1-second steps, at most 10 seconds, until code 53 has been noted.
    for (int step = 0; step < 100 && std::count(noting.codes.begin(), noting.codes.end(), 53) == 0; ++step)
        host->advance(0.1);
    std::vector<int> ride;
    for (int code : noting.codes)
        if (code == 55 || code == 53) ride.push_back(code);
    EXPECT_EQ(ride, (std::vector<int>{55, 53}));
    ASSERT_TRUE(scene()->floorView(4)->visitorText());
    // rfind("+", 0) returns 0 only when the text starts with "+".
    EXPECT_EQ(scene()->floorView(4)->visitorText()->string().rfind("+", 0), 0u);
}

TEST_F(ReturningPlayerTest, LeavingSavesTheTowerAndANewStartShowsIt) {
    // Set only in the model, so the coins can reach the next start only through the save written
    // on leaving.
    General::userInfo[0].coins = 4321; // as if earned
    ui::Application::getInstance().enterBackground();
    ASSERT_TRUE(settle());
    restart(60);
    ASSERT_TRUE(settle());
    host->advance(1);
    EXPECT_EQ(scene()->floorCount(), 5);
    EXPECT_EQ(scene()->menuBar()->coins(), 4321);
}
