/*
 * Checks the resident card opened under tag 2011. It covers the text the card shows for a record,
 * how bonuses are cut, the optional plate, stars and social mark, the follow button that only the
 * controller creates, and the three action buttons. Most tests build a record with seller and open
 * the card from a dictionary that holds it under citizenInfo. The later tests call startGame to
 * build a model with a house on floor 3 and a shop on floor 4, then open the card through
 * CitizenInfoBox so its buttons reach that model. sent(), delegate and game record what the card
 * sends, asks and shows.
 */
#include "ResidentPanelsSupport.h"

#include "panels/CitizenInfoBoxView.h"
#include "panels/FloorList.h"
#include "panels/HouseListView.h"

#include "shell/CitizenView.h"
#include "shell/CunstomButton.h"
#include "shell/ImageCache.h"
#include "shell/SystemInfo.h"

#include "model/BedInfo.h"
#include "model/CitizenInfoBox.h"
#include "model/FloorManage.h"

#include "ui/TextLayer.h"

namespace {

using paneltest::PanelTest;

struct CitizenInfoBoxViewTest : PanelTest {
    // The card reads its record from the citizenInfo key; the bare-value test below opens one
    // without it.
    static platform::Value card(const OCCitizenInfoPtr& info) {
        return platform::Value::Dictionary{{"citizenInfo", platform::Value::object(info)}};
    }
    // Level is id / 10000, so 20001 gives 2, 50001 gives 5 and 70001 gives 7; the name colour and
    // plate checks depend on these levels.
    static OCCitizenInfoPtr seller(int id) {
        auto info = resident(id);
        info->setName("小红");
        info->setLevel(id / 10000);
        info->setHomeName("公寓");
        info->setShopName("便利店");
        info->setDreamName("销售员");
        info->setValue0(3);
        info->setValue1(5);
        info->setValue2(14);
        // 0.125 and 0.129 both have to show as 12, which tells cutting apart from rounding.
        info->setAddition0(3.0);
        info->setAddition1(0.125);
        info->setAddition2(0.129);
        return info;
    }
    std::shared_ptr<CitizenInfoBoxView> openCard(const OCCitizenInfoPtr& info) {
        return open<CitizenInfoBoxView>(2011, card(info));
    }
    // The model behind the card: a resident of a house on 3 who works as
    // seller of the shop on 4, and one without a job.
    void startGame() {
        game = std::make_unique<paneltest::ResidentBridge>(*scene, host->runLoop(), dirs.home());
        // The floor map takes the house through reset, and the fixture keeps only the raw pointer
        // to change its beds later.
        house = FloorInfo::getFinishFloorInfo(3, 5003, 3);
        house->name = "公寓";
        General::floorInfoMap[3].reset(house);
        shop = game->addShop(4, {{2, 20001}}, 0, 0);
        General::CitizenInfoMap[20001]->homeId = 3;
        General::CitizenInfoMap[20001]->name = "小红";
        game->addResident(20002, "小明", 3);
        // All four beds are marked occupied, two of them with id 0, so there is no empty bed until
        // the move test frees the fourth.
        house->bedInfo->bedStates = {BED_OCCUPIED, BED_OCCUPIED, BED_OCCUPIED, BED_OCCUPIED};
        house->bedInfo->citizenIds = {20001, 20002, 0, 0};
    }
    void TearDown() override {
        // The bridge goes before the base teardown; tests that never call startGame leave it null,
        // and reset then does nothing.
        game.reset();
        PanelTest::TearDown();
    }
    std::shared_ptr<CitizenInfoBoxView> showCard(int id) {
        CitizenInfoBox::getInstance()->showBox(id, 2004, 0);
        auto panel = std::dynamic_pointer_cast<CitizenInfoBoxView>(scene->getViewWithTag(2011));
        // The slide is run out with a small margin so that taps land on the settled card.
        host->advance(PopView::kSlideDuration + 0.01);
        return panel;
    }

    std::unique_ptr<paneltest::ResidentBridge> game;
    FloorInfo* house = nullptr;
    FloorInfo* shop = nullptr;
};

TEST_F(CitizenInfoBoxViewTest, TheCardShowsTheResident) {
    auto panel = openCard(seller(20001));
    ASSERT_TRUE(panel);
    EXPECT_EQ(panel->viewTitle()->text(), "居民信息");
    EXPECT_EQ(panel->nameLayer()->string(), "小红");
    // The name colour follows the level, which is 2 for 20001.
    EXPECT_EQ(panel->nameLayer()->foregroundColor(), SystemInfo::getNameColor(2));
    EXPECT_EQ(panel->infoValues()[0]->string(), "  公寓");
    EXPECT_EQ(panel->infoValues()[1]->string(), "  便利店");
    EXPECT_EQ(panel->infoValues()[2]->string(), "  销售员");
    EXPECT_EQ(panel->skillValues()[2]->text(), "14");
    // The first bonus shows whole units from 3.0; 0.125 and 0.129 show as 12 percent, with a minus
    // sign on the second line.
    EXPECT_EQ(panel->bonuses()[0]->text(), "( +3 分钟 )");
    EXPECT_EQ(panel->bonuses()[1]->text(), "( -12% 货物 )");
    EXPECT_EQ(panel->bonuses()[2]->text(), "( +12% 收入 )");
    // Without a dream job, a friend id or a plate-giving level, the card leaves out the plate,
    // mark, stars and follow button.
    EXPECT_FALSE(panel->famousBoard());
    EXPECT_FALSE(panel->socialMark());
    EXPECT_FALSE(panel->starView());
    EXPECT_FALSE(panel->followButton());
    // Three buttons at y 370, 5 points apart.
    const auto& buttons = panel->buttons();
    EXPECT_EQ(buttons[0]->frame().origin, (ui::Point{10, 370}));
    EXPECT_EQ(buttons[1]->frame().origin.x, 10 + buttons[0]->frame().size.width + 5);
    EXPECT_EQ(buttons[2]->frame().origin.x, buttons[1]->frame().maxX() + 5);
    EXPECT_EQ(buttons[0]->title(ui::Button::State::Normal), "驱逐");
    EXPECT_EQ(buttons[2]->title(ui::Button::State::Normal), "搬家");
    EXPECT_EQ(buttons[1]->backgroundImage(ui::Button::State::Normal),
              ImageCache::loadNamed("qy_btn_small_blue1.png"));
    // Tapping the buttons in turn sends code 52 with indexes 1, 2 and 3.
    for (std::size_t i = 0; i < 3; ++i)
        tap(*buttons[i]);
    EXPECT_EQ(sent(), (std::vector<std::pair<int, int>>{{52, 1}, {52, 2}, {52, 3}}));
}

TEST_F(CitizenInfoBoxViewTest, BonusesAreCutToWholeUnits) {
    const struct {
        int position;
        double addition;
        const char* shown;
    } cases[] = {{0, 3.0, "( +3 分钟 )"},     {0, 2.9, "( +2 分钟 )"},    {1, 0.125, "( -12% 货物 )"},
                 {2, 0.129, "( +12% 收入 )"}, {2, 0.29, "( +29% 收入 )"}, {1, 0.0, "( -0% 货物 )"}};
    // Values are cut, not rounded: 2.9 gives 2 and 0.129 gives 12. 0.29 must give 29 even though
    // 0.29 * 100 in double is just under 29, and a zero keeps the minus sign.
    for (const auto& c : cases)
        EXPECT_EQ(CitizenInfoBoxView::bonusText(c.position, c.addition), c.shown) << c.addition;
}

TEST_F(CitizenInfoBoxViewTest, PlatesStarsAndMarks) {
    // A dream job gives the stars and level 5 the plate, while the friend id with fromType 2 gives
    // the social mark whose icon is checked below.
    auto famous = seller(50001);
    famous->setIsDreamJob(true);
    famous->setFriendId("tc-7");
    famous->setFromType(2);
    auto panel = openCard(famous);
    ASSERT_TRUE(panel);
    ASSERT_TRUE(panel->famousBoard());
    EXPECT_EQ(panel->famousBoard()->frame().origin, (ui::Point{30, 130}));
    EXPECT_EQ(panel->famousBoard()->contents(), ImageCache::loadNamed("qy_famous_board.png"));
    ASSERT_TRUE(panel->starView());
    EXPECT_EQ(panel->starView()->frame().origin, (ui::Point{94, 200}));
    ASSERT_TRUE(panel->socialMark());
    EXPECT_EQ(panel->socialMark()->contents(), ImageCache::loadNamed("qy_tc_icon.png"));
    // On this card the figure is scaled by 1.4 in x.
    EXPECT_EQ(panel->figure()->layer().transform().sx, 1.4);
    // Both cards use tag 2011, so the first is closed before the second opens.
    scene->closeViewByTag(2011);

    auto other = openCard(seller(70001));
    ASSERT_TRUE(other);
    EXPECT_FALSE(other->famousBoard()) << "famous residents of the 70000s have no plate";
}

TEST_F(CitizenInfoBoxViewTest, NoHomeAndNoJob) {
    auto info = seller(20002);
    info->setHomeName("");
    info->setShopName(SystemInfo::getInfo(1210));
    auto panel = openCard(info);
    ASSERT_TRUE(panel);
    // An empty home leaves only the two-space prefix.
    EXPECT_EQ(panel->infoValues()[0]->string(), "  ");
    EXPECT_EQ(panel->infoValues()[1]->string(), "  待业");
    // A card without a record stays empty instead of failing.
    scene->closeViewByTag(2011);
    auto bare = open<CitizenInfoBoxView>(2011, platform::Value());
    ASSERT_TRUE(bare);
    EXPECT_EQ(bare->nameLayer()->string(), "");
}

TEST_F(CitizenInfoBoxViewTest, TheFollowButtonComesOnlyFromTheController) {
    auto info = seller(20001);
    // A friend id alone makes no follow button; the button appears only after
    // setFollowButtonEnable(true, ...).
    info->setFriendId("sina-42");
    info->setFromType(1);
    auto panel = openCard(info);
    ASSERT_TRUE(panel);
    EXPECT_FALSE(panel->followButton());
    panel->setFollowButtonEnable(true, "关注");
    ASSERT_TRUE(panel->followButton());
    EXPECT_EQ(panel->followButton()->frame().origin, (ui::Point{200, 89}));
    // The tap goes through the delegate with code 64 and the friend id as key.
    tap(*panel->followButton());
    ASSERT_EQ(delegate.events.size(), 1u);
    EXPECT_EQ(delegate.events[0]->buttonIndex(), 64);
    EXPECT_EQ(delegate.events[0]->key(), "sina-42");

    auto first = panel->followButton();
    scene->setFollowButtonEnable(false, "已关注"); // as the controller reaches the open card
    // Called twice through the scene, the card changes its existing button in place instead of
    // adding one.
    scene->setFollowButtonEnable(false, "已关注");
    EXPECT_EQ(panel->followButton(), first);
    // Counts the buttons at the follow button's origin; the bool from each check adds 0 or 1.
    int buttons = 0;
    for (const auto& view : panel->subviews())
        buttons +=
            std::dynamic_pointer_cast<CunstomButton>(view) && view->frame().origin == ui::Point{200, 89};
    EXPECT_EQ(buttons, 1);
    EXPECT_FALSE(first->isEnabled());
    EXPECT_EQ(first->title(ui::Button::State::Normal), "已关注");
    tap(*first);
    EXPECT_EQ(delegate.events.size(), 1u) << "a disabled button sends nothing";
}

TEST_F(CitizenInfoBoxViewTest, DismissAsksFirstUnlessTheShopSells) {
    startGame();
    auto panel = showCard(20001);
    ASSERT_TRUE(panel);
    // The shop is not selling yet, so dismissing asks for a confirmation that names the resident.
    tap(*panel->buttons()[0]);
    ASSERT_EQ(game->confirms.size(), 1u);
    EXPECT_NE(game->confirms[0].find("小红"), std::string::npos);
    // With the order status set to 2, the same tap gives one tip naming her and no further
    // confirm.
    shop->orderInfo->status = 2;
    tap(*panel->buttons()[0]);
    EXPECT_EQ(game->confirms.size(), 1u);
    ASSERT_EQ(game->tips.size(), 1u);
    EXPECT_NE(game->tips[0].find("小红"), std::string::npos);
}

TEST_F(CitizenInfoBoxViewTest, JobWithoutAJobOpensTheStaffChoice) {
    startGame();
    auto panel = showCard(20002);
    ASSERT_TRUE(panel);
    // 20002 has no job, so the job button opens the staff choice under 2013 without any confirm.
    tap(*panel->buttons()[1]);
    EXPECT_TRUE(game->confirms.empty());
    EXPECT_TRUE(std::dynamic_pointer_cast<FloorList>(scene->getViewWithTag(2013)));
}

TEST_F(CitizenInfoBoxViewTest, MoveOpensTheHouseChoiceOrGivesTheTip) {
    startGame();
    auto panel = showCard(20002);
    ASSERT_TRUE(panel);
    // Every bed is taken, so move only notifies; freeing the fourth bed lets the same tap open the
    // house list under 2024.
    tap(*panel->buttons()[2]);
    EXPECT_FALSE(scene->getViewWithTag(2024));
    EXPECT_EQ(game->notifications, std::vector<std::string>{"没有空床位的住宅，暂时不能搬家。"});
    house->bedInfo->bedStates[3] = BED_EMPTY;
    tap(*panel->buttons()[2]);
    EXPECT_TRUE(std::dynamic_pointer_cast<HouseListView>(scene->getViewWithTag(2024)));
}

} // namespace
