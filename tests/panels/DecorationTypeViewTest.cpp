/*
 * Tests the decoration-type chooser under DecorationTypeView::kTag, built either straight from a
 * "list" of kind strings or reached in the game by tapping the rough floor. Each button carries
 * index 78 with its kind number as value, picks its picture by kind and its label and colour by
 * position. Choosing a kind hides the chooser and opens RenovationView on tab kind − 1. Building
 * from a row closes both panels, while closing the list alone shows the chooser again.
 */
#include "RenovationSupport.h"

#include "panels/DecorationTypeView.h"

#include "shell/CunstomButton.h"
#include "shell/SystemInfo.h"
#include "shell/TouchFilterView.h"
#include "shell/UIColorCreate.h"

#include <algorithm>

namespace {

struct DecorationTypeViewTest : paneltest::RenovationTest {
    // Wraps the kinds under the "list" key the chooser reads.
    std::shared_ptr<DecorationTypeView> openChooser(platform::Value list) {
        return open<DecorationTypeView>(DecorationTypeView::kTag,
                                        platform::Value::Dictionary{{"list", std::move(list)}});
    }
};

TEST_F(DecorationTypeViewTest, TheTitleAloneForAnEmptyList) {
    // An empty array and a null value both give a titled chooser with no buttons; each is closed
    // so the next opens under the same tag.
    for (platform::Value list : {platform::Value(platform::Value::Array{}), platform::Value()}) {
        auto chooser = openChooser(list);
        ASSERT_TRUE(chooser);
        EXPECT_TRUE(chooser->buttons().empty());
        EXPECT_EQ(chooser->viewTitle()->text(), "装修");
        EXPECT_EQ(chooser->viewTitle()->textColor(), UIColorCreate::r(252, 236, 173));
        scene->closeViewByTag(DecorationTypeView::kTag);
    }
}

// The picture follows the kind; the label and its colour follow the place.
TEST_F(DecorationTypeViewTest, PicturesFollowTheKindsAndLabelsThePlaces) {
    // Kinds are given in reverse, so kind and position differ at every button.
    auto chooser = openChooser(platform::Value::Array{"4", "3", "2", "1"});
    ASSERT_TRUE(chooser);
    ASSERT_EQ(chooser->buttons().size(), 4u);
    ui::ImagePtr face = ImageCache::loadNamed("qy_btn_decoration_type.png");
    for (int j = 0; j < 4; ++j) {
        const auto& button = chooser->buttons()[j];
        // Centred on x 160 and stepped 85 points from y 95: the third button (j = 2) starts at y
        // 265.
        EXPECT_EQ(button->frame(), ui::Rect(160 - face->size().width / 2, 95 + 85 * j, face->size().width,
                                            face->size().height));
        // Picture by kind: position 0 holds kind "4" and shows qy_decoration4.png.
        EXPECT_EQ(chooser->pictures()[j]->image(),
                  ImageCache::loadNamed("qy_decoration" + std::to_string(4 - j) + ".png"));
        EXPECT_EQ(chooser->pictures()[j]->frame().origin, (ui::Point{22, -10}));
        EXPECT_EQ(chooser->labels()[j]->frame(), ui::Rect(168, 22, 100, 18));
        EXPECT_EQ(button->btnInfo()->buttonIndex(), 78);
        EXPECT_EQ(button->btnInfo()->value(), 4 - j);
    }
    // Position 0 keeps the first place's label although its kind is 4, and its tap sends that
    // kind.
    EXPECT_EQ(chooser->labels()[0]->text(), "商 铺");
    tap(*chooser->buttons()[0]);
    EXPECT_EQ(sent(), (std::vector<std::pair<int, int>>{{78, 4}}));
}

TEST_F(DecorationTypeViewTest, ATapTakesTheHintAndItsTouchFilterAway) {
    auto chooser = openChooser(platform::Value::Array{"1", "2", "3", "4"});
    ASSERT_TRUE(chooser);
    // alertMessage(14, 0) must leave a touch filter on the scene and a hint bubble on the chooser.
    ASSERT_TRUE(scene->alertMessage(14, 0));
    ASSERT_TRUE(scene->filterView());
    ASSERT_TRUE(chooser->viewWithTag(MainView::kHintBubbleTag));
    // The filter lets the second button through.
    tap(*chooser->buttons()[1]);
    EXPECT_EQ(sent(), (std::vector<std::pair<int, int>>{{78, 2}}));
    // The tap clears the filter, the bubble and the guide alert together.
    EXPECT_FALSE(scene->filterView());
    EXPECT_FALSE(chooser->viewWithTag(MainView::kHintBubbleTag));
    EXPECT_FALSE(scene->guideAlert());
}

TEST_F(DecorationTypeViewTest, FromTheChooserToABuilding) {
    startGame();
    // Opens the chooser through the game on floor 2, the floor checked after building.
    tapRoughFloor();
    auto chooser =
        std::dynamic_pointer_cast<DecorationTypeView>(scene->getViewWithTag(DecorationTypeView::kTag));
    ASSERT_TRUE(chooser);
    host->advance(PopView::kSlideDuration + 0.01);
    ASSERT_EQ(chooser->buttons().size(), 4u);
    const char* titles[] = {"商 铺", "住 宅", "仓 库", "活 动"};
    const char* colours[] = {"red", "darkblue", "green", "pink"};
    for (int j = 0; j < 4; ++j) {
        EXPECT_DOUBLE_EQ(chooser->buttons()[j]->frame().origin.y, 95 + 85 * j);
        EXPECT_EQ(chooser->labels()[j]->text(), titles[j]);
        EXPECT_EQ(chooser->labels()[j]->textColor(), SystemInfo::getColor(colours[j]));
    }
    ASSERT_TRUE(chooser->parentView());
    EXPECT_DOUBLE_EQ(chooser->parentView()->alpha(), 0.75);

    tap(*chooser->buttons()[2]);
    // Button 2 sends kind 3 and opens the list on tab 2, while the chooser is only hidden, not
    // closed.
    EXPECT_EQ(game->events, (std::vector<std::pair<int, int>>{{78, 3}}));
    auto panel = std::dynamic_pointer_cast<RenovationView>(scene->getViewWithTag(RenovationView::kTag));
    ASSERT_TRUE(panel);
    host->advance(PopView::kSlideDuration + 0.01);
    drain();
    EXPECT_TRUE(chooser->isHidden());
    EXPECT_EQ(panel->currentSelectedType(), 2);
    // Kind 3 lists one warehouse row; its labels show the capacity and the coin cost from the
    // row's WarehouseStruct.
    ASSERT_EQ(panel->tableView()->numberOfRows(), 1);
    auto row = cell<HouseAndWareHouseCell>(*panel, 0);
    ASSERT_TRUE(row);
    auto warehouse = row->info().objectAs<WarehouseStruct>();
    ASSERT_TRUE(warehouse);
    EXPECT_EQ(row->countLabel()->text(), "货物容量: " + std::to_string(warehouse->good));
    EXPECT_EQ(row->conditionCountLabel()->text(), std::to_string(warehouse->coins));

    // Tapping the row builds floor 2 and closes both panels; the three events are looked for
    // anywhere in the record, not in order.
    tap(*row);
    EXPECT_EQ(General::findFloor(2)->type, FLOOR_TYPE_BUILD);
    EXPECT_FALSE(scene->getViewWithTag(RenovationView::kTag));
    EXPECT_FALSE(scene->getViewWithTag(DecorationTypeView::kTag));
    auto& events = game->events;
    EXPECT_NE(std::find(events.begin(), events.end(), std::pair{43, 4001}), events.end());
    EXPECT_NE(std::find(events.begin(), events.end(), std::pair{42, 2005}), events.end());
    EXPECT_NE(std::find(events.begin(), events.end(), std::pair{42, 2029}), events.end());
}

TEST_F(DecorationTypeViewTest, ClosingTheListWithoutBuildingShowsTheChooserAgain) {
    startGame();
    tapRoughFloor();
    auto chooser =
        std::dynamic_pointer_cast<DecorationTypeView>(scene->getViewWithTag(DecorationTypeView::kTag));
    ASSERT_TRUE(chooser);
    host->advance(PopView::kSlideDuration + 0.01);
    tap(*chooser->buttons()[1]);
    auto panel = std::dynamic_pointer_cast<RenovationView>(scene->getViewWithTag(RenovationView::kTag));
    ASSERT_TRUE(panel);
    host->advance(PopView::kSlideDuration + 0.01);
    EXPECT_EQ(panel->currentSelectedType(), 1);
    // Closing the list with nothing built shows the hidden chooser again and leaves floor 2 rough.
    tap(*panel->closeButton());
    EXPECT_FALSE(scene->getViewWithTag(RenovationView::kTag));
    EXPECT_FALSE(chooser->isHidden());
    EXPECT_EQ(General::findFloor(2)->type, FLOOR_TYPE_ROUGH);
    // Another choice opens the list anew on its tab.
    tap(*chooser->buttons()[3]);
    panel = std::dynamic_pointer_cast<RenovationView>(scene->getViewWithTag(RenovationView::kTag));
    ASSERT_TRUE(panel);
    // Kind 4 opens on tab 3, the same kind − 1 rule.
    EXPECT_EQ(panel->currentSelectedType(), 3);
}

// The chooser on the tall screen, 88 points down: the first button's face
// and the shop picture in their flat colours.
TEST_F(DecorationTypeViewTest, Picture) {
    auto chooser = openChooser(platform::Value::Array{"1", "2", "3", "4"});
    ASSERT_TRUE(chooser);
    shoot("panel-renovation-chooser");
    // 60 points into the first button, which starts 95 points down the panel.
    EXPECT_EQ(pixel(290, 88 + 95 + 60), (std::array<int, 3>{250, 236, 200})) << "button face";
    // The picture sits at (22, −10) in the button; the sample is 60 and 50 points into it, with
    // the button's left taken as x 20.
    EXPECT_EQ(pixel(20 + 22 + 60, 88 + 95 - 10 + 50), (std::array<int, 3>{220, 80, 60})) << "shop picture";
}

} // namespace
