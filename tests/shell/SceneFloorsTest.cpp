#include "SceneSupport.h"

#include "shell/CitizenLayer.h"
#include "shell/CitizenParts.h"
#include "shell/CitizenView.h"

#include "ui/Touch.h"

#include <cmath>

namespace {

using shelltest::SceneTest;

struct SceneFloorsTest : SceneTest {
    void SetUp() override {
        start(480);
        addFiveFloors();
        scene->buildingInitCompletion();   // offset 350: floors 1 to 4 in view
        scene->stopAllCitizensAnimation(); // the forklift would take the scripted draws
        delegate.events.clear();
    }
    ui::Point inWindow(FloorView& floor, ui::Point p) { return floor.convertPoint(p, nullptr); }
    // Holds a finger down on the tower and drags it a little, without letting go.
    void beginDrag() {
        host->touch(ui::Touch::Phase::Began, {160, 200});
        host->touch(ui::Touch::Phase::Moved, {160, 230});
        ASSERT_TRUE(scene->scrollView()->isDragging());
    }
};

TEST_F(SceneFloorsTest, ATapRightOfTheWallOpensTheFloor) {
    FloorView& floor = *scene->floorView(2);
    host->tap(inWindow(floor, {49, 60}));
    EXPECT_TRUE(delegate.events.empty());
    host->tap(inWindow(floor, {50, 60}));
    ASSERT_EQ(delegate.events.size(), 1u);
    EXPECT_EQ(delegate.events[0]->buttonIndex(), 3);
    EXPECT_EQ(delegate.events[0]->value(), 2);
    EXPECT_EQ(delegate.events[0]->type(), 2);
}

TEST_F(SceneFloorsTest, AResidentStandsOnceOnAFloor) {
    FloorView& floor = *scene->floorView(3);
    size_t layers = floor.layer().sublayers().size();
    SceneRandom::script({30, 30});
    scene->addCitizenToFloor(resident(10001), 3);
    scene->addCitizenToFloor(resident(10001), 3);
    EXPECT_EQ(floor.citizenMap().size(), 1u);
    EXPECT_EQ(floor.layer().sublayers().size(), layers + 1);
    auto figure = floor.citizenMap().at("10001");
    // The first figure stands at y 32, in front of the art, wall and plate.
    EXPECT_EQ(figure->frame().origin.y, 32);
    EXPECT_EQ(floor.layer().sublayers().back(), figure);
    scene->removeCitizenFromFloor(20002, 3);
    EXPECT_EQ(floor.citizenMap().size(), 1u);
    scene->removeCitizenFromFloor(10001, 3);
    EXPECT_TRUE(floor.citizenMap().empty());
    EXPECT_EQ(floor.layer().sublayers().size(), layers);
}

// Draws for a run: the distance (60 + r % 100) and the direction (odd forward).
TEST_F(SceneFloorsTest, TheForkliftRunsOnlyWhereItFits) {
    FloorView& warehouse = *scene->floorView(2);
    warehouse.stopAllCitizenAnimations();
    ASSERT_TRUE(warehouse.carLayer());

    // At 200 a run forward does not fit: the fork lifts and the car tries again 4 s later.
    warehouse.setCarX(200);
    SceneRandom::script({0, 1});
    warehouse.startAllCitizenAnimations();
    EXPECT_FALSE(warehouse.isCarMove());
    EXPECT_TRUE(warehouse.isChaMove());
    auto lift = warehouse.chaLayer()->animationForKey("cha");
    ASSERT_TRUE(lift);
    EXPECT_EQ(lift->by()->toDouble(), -39);
    EXPECT_EQ(lift->duration(), 1.0);
    EXPECT_TRUE(lift->autoreverses());
    EXPECT_EQ(lift->value("name").stringValue(), "cha");
    SceneRandom::script({0, 0}); // then back by 60
    advance(3.9);
    EXPECT_FALSE(warehouse.isCarMove());
    advance(0.1);
    EXPECT_TRUE(warehouse.isCarMove());
    EXPECT_EQ(warehouse.carX(), 140);
    auto run = warehouse.carLayer()->animationForKey("car");
    ASSERT_TRUE(run);
    EXPECT_EQ(run->by()->toDouble(), -60);
    EXPECT_EQ(run->duration(), 60 / 40.0);

    // At 40 a run back does not fit, forward does.
    warehouse.stopAllCitizenAnimations();
    warehouse.setCarX(40);
    SceneRandom::script({0, 0});
    warehouse.startAllCitizenAnimations();
    EXPECT_FALSE(warehouse.isCarMove());
    warehouse.stopAllCitizenAnimations();
    SceneRandom::script({0, 1});
    warehouse.startAllCitizenAnimations();
    EXPECT_TRUE(warehouse.isCarMove());
    EXPECT_EQ(warehouse.carX(), 100);

    // A refused run while the tower is dragged lifts nothing and schedules nothing.
    warehouse.stopAllCitizenAnimations();
    warehouse.setCarX(200);
    beginDrag();
    SceneRandom::script({0, 1, 0, 0});
    warehouse.startAllCitizenAnimations();
    EXPECT_FALSE(warehouse.isChaMove());
    advance(10);
    EXPECT_FALSE(warehouse.isCarMove());
    EXPECT_EQ(warehouse.carX(), 200);
}

// Draws for a step: the distance (20 + r % 100) and the direction (odd left).
TEST_F(SceneFloorsTest, FiguresStepOnlyInsideTheirBand) {
    auto figure = CitizenLayer::make(resident(10001));
    figure->addDownBody();
    scene->floorView(3)->layer().addSublayer(figure);

    // At 50 every step left is refused: a 4 s pause, never a step right instead.
    figure->setPositionX(50);
    SceneRandom::script({0, 1});
    figure->start();
    EXPECT_FALSE(figure->isMoving());
    EXPECT_EQ(figure->positionX(), 50);
    SceneRandom::script({0, 0}); // after the pause: right by 20
    advance(3.9);
    EXPECT_FALSE(figure->isMoving());
    advance(0.1);
    EXPECT_TRUE(figure->isMoving());
    EXPECT_EQ(figure->positionX(), 70);
    EXPECT_FALSE(figure->isLeft());
    SceneRandom::script({99, 1}); // the next step: left by 119, refused
    advance(20 / 30.0);
    EXPECT_FALSE(figure->isMoving());
    EXPECT_EQ(figure->presentationValueForKeyPath("transform.translation.x").toDouble(), 70);

    // At 200 a step right of 21 is refused, one of 20 is taken.
    figure->stop();
    figure->setPositionX(200);
    SceneRandom::script({1, 0});
    figure->start();
    EXPECT_FALSE(figure->isMoving());
    figure->stop();
    SceneRandom::script({0, 0});
    figure->start();
    EXPECT_TRUE(figure->isMoving());
    EXPECT_EQ(figure->positionX(), 220);

    // A pause that begins during a drag schedules nothing.
    figure->stop();
    figure->setPositionX(50);
    beginDrag();
    SceneRandom::script({0, 1, 0, 0});
    figure->start();
    advance(10);
    EXPECT_FALSE(figure->isMoving());
    EXPECT_EQ(figure->positionX(), 50);
}

TEST_F(SceneFloorsTest, AVisitorWalksOffWithHisReward) {
    FloorView& floor = *scene->floorView(3);
    size_t views = floor.subviews().size();
    floor.addVisitor(resident(10001), 1, 1234);
    ASSERT_EQ(floor.subviews().size(), views + 1);
    auto visitor = std::dynamic_pointer_cast<CitizenView>(floor.subviews()[0]);
    ASSERT_TRUE(visitor);
    ASSERT_TRUE(floor.visitorText());
    EXPECT_EQ(floor.visitorText()->string(), "+1,234");
    EXPECT_EQ(floor.visitorIcon()->contents(), ImageCache::loadCGImageNamed("btn_coin.png"));
    EXPECT_EQ(floor.visitorIcon()->transform().sx, -1);

    auto jumping = [&] {
        return floor.visitorIcon() && floor.visitorIcon()->animationForKey("jump") &&
               floor.visitorText()->animationForKey("jump");
    };
    double now = 0;
    auto at = [&](double t) {
        advance(t - now);
        now = t;
    };
    std::vector<bool> jumps;
    for (double t : {0.5, 1.1, 1.6, 2.1, 2.6, 3.1, 3.6}) {
        at(t);
        jumps.push_back(jumping());
    }
    EXPECT_EQ(jumps, (std::vector<bool>{false, true, false, true, false, true, false}));
    at(4.0);
    EXPECT_FALSE(floor.visitorIcon());
    EXPECT_FALSE(floor.visitorText());

    // Right for 13/3 s, up for 2 s, fading for 0.8 s, then gone.
    EXPECT_EQ(visitor->figure()->visitorStep(), 1);
    at(13.0 / 3 + 0.01);
    EXPECT_EQ(visitor->figure()->visitorStep(), 2);
    EXPECT_EQ(visitor->figure()->positionX(), 140);
    at(13.0 / 3 + 2 + 0.01);
    EXPECT_EQ(visitor->figure()->visitorStep(), 3);
    at(13.0 / 3 + 2.8 - 0.02);
    EXPECT_EQ(visitor->superview(), &floor);
    at(13.0 / 3 + 2.8 + 0.01);
    EXPECT_EQ(visitor->superview(), nullptr);
    EXPECT_EQ(floor.subviews().size(), views);
}

TEST_F(SceneFloorsTest, ADropIsCutOnceAndTappedAway) {
    FloorView& floor = *scene->floorView(3);
    scene->addRandomReward(1, 10001, 3);
    scene->addRandomReward(1, 20002, 4);
    auto drop = floor.randomItems().at("10001");
    ASSERT_EQ(drop->animationImages().size(), 20u);
    // One cutting of the sheet for the whole process.
    EXPECT_EQ(drop->animationImages()[3],
              scene->floorView(4)->randomItems().at("20002")->animationImages()[3]);
    EXPECT_EQ(drop->frame().origin.y, 80);
    EXPECT_GE(drop->frame().origin.x, 80);
    EXPECT_LT(drop->frame().origin.x, 230);
    EXPECT_EQ(drop->animationDuration(), 1.2);
    EXPECT_TRUE(drop->isAnimating());

    host->tap(drop->convertPoint({drop->bounds().size.width / 2, drop->bounds().size.height / 2}, nullptr));
    ASSERT_EQ(delegate.events.size(), 1u);
    EXPECT_EQ(delegate.events[0]->buttonIndex(), 98);
    EXPECT_EQ(delegate.events[0]->value(), 10001);
    EXPECT_TRUE(floor.randomItems().empty());
    EXPECT_EQ(drop->superview(), nullptr);

    // Goods come from a sheet of two rows; a missing or too small sheet has no frames.
    EXPECT_EQ(FloorView::getAnimationImages("qy_drop_goods_ani.png", 18, 2).size(), 36u);
    EXPECT_TRUE(FloorView::getAnimationImages("no_such_sheet.png", 4, 1).empty());
    EXPECT_TRUE(FloorView::getAnimationImages("qy_drop_gems_ani.png", 100000, 1).empty());
    scene->addRandomReward(7, 30003, 3);
    EXPECT_TRUE(floor.randomItems().at("30003")->animationImages().empty());
}

} // namespace
