// The elevator's visitor task: the notice button, the message box, the ride
// to the floor and back.
#include "SceneChromeSupport.h"

#include "shell/CitizenLayer.h"
#include "shell/CitizenView.h"
#include "shell/CunstomButton.h"
#include "shell/ElevatorView.h"
#include "shell/FloorView.h"
#include "shell/MenuBar.h"
#include "shell/PanelRegistry.h"
#include "shell/PopView.h"

#include "ui/ImageView.h"
#include "ui/TextLayer.h"
#include "ui/TextLayout.h"

#include <gtest/gtest.h>

namespace {

using shelltest::SceneChromeTest;

// Each test builds a five-floor scene, then reads the elevator's notice button, its icon, the
// controls a task locks and a floor's visitor through the helpers below.
struct ElevatorTaskTest : SceneChromeTest {
    // Starts the scene at the given screen height, adds five floors and ends the building's setup,
    // then advances 0.1 s so the setup work settles. The delegate's events are cleared last, so
    // each test's event checks see only what the test itself caused.
    void build(double height = 480) {
        start(height);
        addFloors(5);
        scene->buildingInitCompletion();
        advance(0.1);
        delegate.events.clear();
    }
    // Looks the notice up by tag on every call, so it gives null once the notice is removed rather
    // than a stale pointer.
    std::shared_ptr<CunstomButton> notice() {
        return std::dynamic_pointer_cast<CunstomButton>(scene->viewWithTag(MainView::kElevatorNoticeTag));
    }
    // Counts every direct subview of the scene that has the notice tag, so a second notice shows
    // up as 2 where notice() would just return the first.
    int noticeCount() {
        int n = 0;
        for (const auto& v : scene->subviews())
            n += v->tag() == MainView::kElevatorNoticeTag;
        return n;
    }
    // The first image view among the notice's subviews counts as the icon; null when there is
    // none. A notice must be shown before this is called.
    std::shared_ptr<ui::ImageView> icon() {
        for (const auto& v : notice()->subviews())
            if (auto image = std::dynamic_pointer_cast<ui::ImageView>(v)) return image;
        return nullptr;
    }
    // The controls a shown task locks, and whether each takes touches.
    std::vector<bool> controls() {
        return {scene->goodsbar()->isUserInteractionEnabled(),
                scene->viewWithTag(MainView::kRoofButtonTag)->isUserInteractionEnabled(),
                scene->viewWithTag(MainView::kMissionButtonTag)->isUserInteractionEnabled(),
                scene->menuBar()->isUserInteractionEnabled(),
                scene->buttonMap().at("2")->isUserInteractionEnabled()};
    }
    // The first citizen view among the floor's subviews, or null.
    std::shared_ptr<CitizenView> visitorOn(FloorView& floor) {
        for (const auto& v : floor.subviews())
            if (auto visitor = std::dynamic_pointer_cast<CitizenView>(v)) return visitor;
        return nullptr;
    }
};

// A task puts its visitor into the car and moves the car to the task's first number. It also shows
// the message and puts one notice on the scene, whose icon pulses between 0.8 and 1.2 for ever.
TEST_F(ElevatorTaskTest, AVisitorWaitsWithAPulsingNotice) {
    build();
    ElevatorView& elevator = *scene->elevator();
    scene->addTaskWith(resident(1), "有客人来访", 4, 2);
    auto visitor = elevator.visitor();
    ASSERT_TRUE(visitor);
    EXPECT_EQ(visitor->superview(), &elevator);
    EXPECT_EQ(visitor->frame().origin.y, 42);
    EXPECT_EQ(visitor->figure()->positionX(), -4);
    EXPECT_FALSE(visitor->figure()->isLeft());
    EXPECT_EQ(elevator.nowFloorNum(), 4);
    EXPECT_EQ(scene->showMessageText(), "有客人来访");

    ASSERT_TRUE(notice());
    EXPECT_EQ(notice()->superview(), scene.get());
    // The notice stands 160 points above the bottom of the 480-point screen and 10 points past its
    // left edge.
    EXPECT_EQ(notice()->frame().origin, (ui::Point{-10, 480 - 160}));
    ASSERT_TRUE(icon());
    ui::ImagePtr vip = icon()->image();
    // The icon is drawn at 1.1 times its image's size, at offset 18, 16 inside the button.
    EXPECT_EQ(icon()->frame(), ui::Rect(18, 16, vip->size().width * 1.1, vip->size().height * 1.1));
    ui::AnimationPtr pulse = icon()->layer().animationForKey("basic");
    ASSERT_TRUE(pulse);
    EXPECT_EQ(pulse->from()->toDouble(), 0.8);
    EXPECT_EQ(pulse->to()->toDouble(), 1.2);
    EXPECT_TRUE(pulse->isForever());
    EXPECT_TRUE(pulse->autoreverses());

    // A second task replaces the visitor at once; one notice stays.
    scene->addTaskWith(resident(2), "送货", 3, 5);
    // No time passes between the two tasks, so the first visitor must already be off the car
    // rather than fading.
    EXPECT_EQ(visitor->superview(), nullptr);
    EXPECT_EQ(elevator.visitor()->figure()->citizenInfo()->citizenId(), 2);
    EXPECT_EQ(noticeCount(), 1);

    // A delivery's notice has no icon; a kind 3 visitor carries goods.
    scene->removeTask();
    // removeTask takes down both the visitor and the notice at once.
    EXPECT_FALSE(elevator.visitor());
    EXPECT_FALSE(notice());
    scene->addTaskWith(resident(3), "送货", 3, 5);
    EXPECT_FALSE(icon());
    scene->removeTask();
    scene->addTaskWith(resident(3), "进货", 3, 3);
    EXPECT_EQ(elevator.visitor()->subviews().size(), 1u);
    EXPECT_TRUE(icon());
    scene->removeTask();

    // With a panel open the notice lies under it.
    PanelRegistry::registerPanel<PopView>("ShopView");
    // Opens a registered panel with tag 2006, so that the next notice has a panel above it.
    scene->showBoxWithInfo({}, 2006);
    auto panel = scene->getViewWithTag(2006);
    scene->addTaskWith(resident(4), "有客人来访", 4, 4);
    ASSERT_TRUE(notice());
    auto siblings = panel->superview()->subviews();
    auto at = [&](const ui::View* v) {
        return std::find_if(siblings.begin(), siblings.end(), [&](auto& s) { return s.get() == v; });
    };
    // An earlier place in the parent's subview list means the scene is drawn below the panel.
    EXPECT_LT(at(scene.get()), at(panel.get()));
    scene->removeTask();

    // While the guide runs the visitor shows its step instead.
    runGuide(1);
    // With guide step 1 running, the task moves the guide on to step 2 and puts up no notice.
    scene->addTaskWith(resident(5), "有客人来访", 4, 2);
    EXPECT_EQ(guideSteps, (std::vector<int>{2}));
    EXPECT_FALSE(notice());
}

// Tapping the notice starts the task. The notice goes, the car is tasking, and the scroll view
// reaches its bottom within a second. The message box then locks all five controls until the car
// arrives.
TEST_F(ElevatorTaskTest, TheRideToTheFloorAndBack) {
    build();
    scene->showMissonNotifyButton(2);
    scene->showTaskButton();
    scene->scrollView()->setContentOffset({0, 0}, false);
    scene->addTaskWith(resident(1), "有客人来访，请送他上楼。", 4, 2);
    tapCenterOf(*notice());
    ASSERT_EQ(codes(), (std::vector<int>{1}));
    EXPECT_EQ(delegate.events[0]->value(), 26);
    EXPECT_FALSE(notice());
    EXPECT_TRUE(scene->elevator()->isTasking());
    advance(1.0);
    // The bottom offset is the content height minus the 480-point screen.
    EXPECT_EQ(scene->scrollView()->contentOffset().y, scene->scrollView()->contentSize().height - 480);

    // The task's box and the locked controls.
    ASSERT_TRUE(scene->showTaskMessageView());
    ui::Size text = ui::TextLayout::sizeWithFont("有客人来访，请送他上楼。", {"Arial-BoldMT", 14}, {210, 70});
    // The box is 230 wide, the 210-point text width plus 20. Its height is the laid-out text,
    // limited to 70 points, plus 12.
    EXPECT_EQ(scene->showTaskMessageView()->frame(), ui::Rect(45, 50, 230, text.height + 12));
    EXPECT_EQ(scene->showTaskMessageView()->layer().cornerRadius(), 8);
    EXPECT_EQ(scene->showTaskMessageView()->layer().borderWidth(), 3);
    // The close button is centred on the box's top-right corner: 45 + 230 = 275, at y 50.
    EXPECT_EQ(scene->closeTaskButton()->center(), (ui::Point{275, 50}));
    EXPECT_EQ(controls(), (std::vector<bool>{false, false, false, false, false}));

    // The ride time is the distance from the screen's bottom to floor 4's point in scene
    // coordinates, divided by the ride speed. The arrival event is checked 0.01 s before that time
    // and again at it.
    double distance = 480 - scene->getFloorViewPointToMainViewByFloorNum(4).y;
    double ride = distance / MainView::kRideSpeed;
    double start = scene->elevator()->frame().origin.y;
    sound->clearCalls();
    // Sending the car to floor 4 with 500 plays only the start sound and takes down the box and
    // its close button at once.
    scene->addElevatorToFloor(4, 2, 500);
    EXPECT_EQ(sound->effects(), (std::vector<std::string>{"elevatorStart.wav"}));
    EXPECT_FALSE(scene->showTaskMessageView());
    EXPECT_FALSE(scene->closeTaskButton());
    advance(ride - 0.01);
    // 0.01 s before arrival, the tap's event is still the only one.
    EXPECT_EQ(codes().size(), 1u);
    advance(0.01);
    ASSERT_EQ(codes(), (std::vector<int>{1, 55}));
    EXPECT_EQ(delegate.events[1]->value(), 4);
    FloorView& floor4 = *scene->floorView(4);
    // Shown at the floor, waiting for the ride back.
    EXPECT_NEAR(scene->elevator()->layer().presentation().frame().origin.y, floor4.frame().origin.y, 1e-9);
    ASSERT_TRUE(visitorOn(floor4));
    EXPECT_EQ(visitorOn(floor4)->citizenInfo()->citizenId(), 1);
    ASSERT_TRUE(floor4.visitorText());
    // The 500 passed to addElevatorToFloor shows on the floor as "+500".
    EXPECT_EQ(floor4.visitorText()->string(), "+500");
    EXPECT_FALSE(scene->elevator()->visitor());
    EXPECT_FALSE(scene->elevator()->isTasking());
    // Arrival unlocks every control, before the car rides back.
    EXPECT_EQ(controls(), (std::vector<bool>{true, true, true, true, true}));

    // The car waits 1 s at the floor and rides back in the same time. The third event comes
    // exactly then, with the car back at its starting y.
    advance(1.0 + ride - 0.01);
    EXPECT_EQ(codes().size(), 2u);
    advance(0.01);
    EXPECT_EQ(codes(), (std::vector<int>{1, 55, 53}));
    EXPECT_EQ(scene->elevator()->frame().origin.y, start);
}

// Closing the box ends the task with one event and unlocks the controls. A task for floor 9, when
// only five floors exist, sends its arrival and return events at once, without waiting.
TEST_F(ElevatorTaskTest, ClosingTheBoxOrAFloorWithoutAViewEndsTheTask) {
    build(568);
    scene->showMissonNotifyButton(1);
    scene->showTaskButton();
    // A 400-character message, to test the height limit.
    scene->addTaskWith(resident(1), std::string(400, 'x'), 2, 1);
    scene->startTask();
    // A long message is cut at 70 points.
    EXPECT_LE(scene->showTaskMessageView()->frame().size.height, 70 + 12);
    tapCenterOf(*scene->closeTaskButton());
    EXPECT_EQ(codes(), (std::vector<int>{54}));
    EXPECT_FALSE(scene->showTaskMessageView());
    EXPECT_FALSE(scene->closeTaskButton());
    EXPECT_FALSE(scene->elevator()->visitor());
    EXPECT_EQ(controls(), (std::vector<bool>{true, true, true, true, true}));

    scene->addTaskWith(resident(2), "有客人来访", 9, 2);
    scene->startTask();
    // No time advances here, so the two events after 54 come straight from addElevatorToFloor.
    scene->addElevatorToFloor(9, 2, 10);
    EXPECT_EQ(codes(), (std::vector<int>{54, 55, 53}));
    // The arrival event still carries the floor asked for, 9, even though that floor has no view.
    EXPECT_EQ(delegate.events[1]->value(), 9);
    EXPECT_FALSE(scene->elevator()->isTasking());
    EXPECT_EQ(controls(), (std::vector<bool>{true, true, true, true, true}));
}

// The arrows beside the side buttons swing where the task's box stands:
// they hide while the box is up (the buttons take no touches then), also an
// arrow started meanwhile, and come back when the task ends.
TEST_F(ElevatorTaskTest, TheSideButtonsArrowsWaitHiddenWhileTheBoxIsUp) {
    build(568);
    scene->showLocalDayMarkButton();
    scene->showTaskButton();
    scene->startButtonAnimation("1");
    // A side button's arrow is the tag-11 view in the button's parent.
    auto arrowOf = [&](const char* key) { return scene->buttonMap().at(key)->superview()->viewWithTag(11); };
    scene->addTaskWith(resident(1), "有客人来访，请送他去4楼", 4, 2);
    scene->startTask();
    // This animation starts while the box is up, so it too must start hidden.
    scene->startButtonAnimation("2");
    for (const char* key : {"1", "2"}) {
        ui::ViewPtr arrow = arrowOf(key);
        ASSERT_TRUE(arrow) << key;
        EXPECT_TRUE(arrow->isHidden()) << key;
    }
    // Closing the box must bring both arrows back.
    tapCenterOf(*scene->closeTaskButton());
    for (const char* key : {"1", "2"}) {
        EXPECT_FALSE(arrowOf(key)->isHidden()) << key;
    }
}

// removeCitizen(true) fades the visitor out. It is at half opacity halfway through the fade and
// off the car at the end.
TEST_F(ElevatorTaskTest, AVisitorFadesOutOfTheCar) {
    build();
    ElevatorView& elevator = *scene->elevator();
    elevator.removeCitizen(true); // none: nothing
    scene->addTaskWith(resident(1), "有客人来访", 4, 2);
    auto visitor = elevator.visitor();
    elevator.removeCitizen(true);
    advance(ElevatorView::kFade / 2);
    // The opacity is read from the presentation layer, where the fade runs.
    EXPECT_NEAR(visitor->layer().presentation().opacity, 0.5, 0.01);
    advance(ElevatorView::kFade / 2);
    EXPECT_EQ(visitor->superview(), nullptr);
    EXPECT_FALSE(elevator.visitor());
}

} // namespace
