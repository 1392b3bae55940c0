/*
 * Checks the resident list panel at tag 2012. It covers the title taken from dreamCount or a shop
 * name, the table's place on tall and short screens, and four tabs that sort by shop or by one of
 * three values. It also covers the cells and what a selected row sends. Data are dictionaries of
 * citizenList and shopName, and make gives each resident a level, a job or none, and three values.
 * The last two tests run through the ResidentBridge model, where a row opens the card, or, from a
 * shop's empty slot, becomes the shop's staff after a confirm.
 */
#include "ResidentPanelsSupport.h"

#include "panels/CitizenInfoBoxView.h"
#include "panels/CitizenListView.h"

#include "shell/ImageCache.h"
#include "shell/SystemInfo.h"

#include "model/BoxEventManage.h"
#include "model/CitizenListBox.h"
#include "model/FloorManage.h"
#include "model/MenuManage.h"
#include "model/OrderBox.h"
#include "model/OrderInfo.h"

#include "ui/ImageView.h"

#include <algorithm>

namespace {

using paneltest::PanelTest;

// Five residents in id order: two without a job (shops 0), three in their
// dream job; 20003 and 20005 share the best manager's value.
struct CitizenListViewTest : PanelTest {
    // shopId 0 means no job, which gives position 3 and SystemInfo's text 1210 as shop name; any
    // other shop id gives position 1.
    static OCCitizenInfoPtr make(int id, int shopId, int v0, int v1, int v2, bool dream) {
        auto info = resident(id);
        info->setName("居民" + std::to_string(id));
        info->setLevel(id / 10000);
        info->setShopId(shopId);
        info->setPosition(shopId == 0 ? 3 : 1);
        info->setShopName(shopId == 0 ? SystemInfo::getInfo(1210) : "便利店");
        info->setDreamName("店长");
        info->setIsDreamJob(dream);
        info->setValue0(v0);
        info->setValue1(v1);
        info->setValue2(v2);
        return info;
    }
    static platform::Value fiveResidents() {
        platform::Value list = platform::Value::Array{};
        for (auto& r :
             {make(20001, 4, 10, 5, 7, true), make(20002, 0, 3, 9, 7, false), make(20003, 6, 12, 1, 2, true),
              make(20004, 0, 4, 4, 8, false), make(20005, 2, 12, 2, 7, true)})
            list.append(platform::Value::object(r));
        return list;
    }
    // A null shopName selects the dream-count title. A null dreamCount leaves the key out, and the
    // panel then shows 0; a string such as "7" is also read.
    static platform::Value overview(platform::Value list, platform::Value dreamCount = 3) {
        platform::Value info =
            platform::Value::Dictionary{{"citizenList", std::move(list)}, {"shopName", nullptr}};
        if (!dreamCount.isNull()) info.set("dreamCount", dreamCount);
        return info;
    }
    static std::vector<int> ids(const CitizenListView& panel) {
        std::vector<int> out;
        for (const auto& r : panel.currentArray())
            out.push_back(r->citizenId());
        return out;
    }
    // The cast yields null for a row whose cell is not a CitizenCell.
    static std::shared_ptr<CitizenCell> cell(CitizenListView& panel, int row) {
        return std::dynamic_pointer_cast<CitizenCell>(panel.tableView()->cellForRowAtIndexPath({0, row}));
    }
    // Counts click sounds so far; each tab change plays one.
    int clicks() const {
        auto effects = sound->effects();
        return static_cast<int>(std::count(effects.begin(), effects.end(), "buttonClick.wav"));
    }
};

TEST_F(CitizenListViewTest, OverviewTitleTableAndRows) {
    auto panel = open<CitizenListView>(2012, overview(fiveResidents()));
    ASSERT_TRUE(panel);
    EXPECT_EQ(panel->viewTitle()->text(), "理想工作: 3");
    // The 568-point screen: 30 lower and 58 taller than (0, 84, 320, 306).
    EXPECT_EQ(panel->tableView()->frame(), ui::Rect(0, 114, 320, 364));
    EXPECT_EQ(panel->frame().size.height, 568);
    // Rows are residents plus two: five give 7, none give 2 and one gives 3, all 57 high.
    ASSERT_EQ(panel->tableView()->numberOfRows(), 7);
    for (int row = 0; row < 7; ++row)
        EXPECT_EQ(panel->tableView()->rectForRowAtIndexPath({0, row}).size.height, 57);
    // Without a job first, then by shop floor id.
    EXPECT_EQ(ids(*panel), (std::vector<int>{20002, 20004, 20005, 20001, 20003}));
    // Tabs step 79.5 from x 2 and are 78 wide; on the tall screen they sit at y 80, which is 30
    // below the short screen's 50.
    EXPECT_EQ(panel->tabs()->buttons()[0]->frame(), ui::Rect(2, 80, 78, 35));
    EXPECT_EQ(panel->tabs()->buttons()[3]->frame(), ui::Rect(2 + 79.5 * 3, 80, 78, 35));
    // Tab 1 is titled 店长 in position colour 0.
    EXPECT_EQ(panel->tabs()->buttons()[1]->title(ui::Button::State::Normal), "店长");
    EXPECT_EQ(panel->tabs()->buttons()[1]->titleColor(ui::Button::State::Normal),
              SystemInfo::getPositionColor(0));
}

TEST_F(CitizenListViewTest, TheShortScreenKeepsTheListInPlace) {
    // The shell is restarted on a 480-point screen, so the next panel takes the short layout.
    resetShellForTests();
    startPanels(480, 1);
    auto panel = open<CitizenListView>(2012, overview(fiveResidents()));
    ASSERT_TRUE(panel);
    EXPECT_EQ(panel->frame().size.height, 480);
    // On the short screen the table keeps the base frame without the 30-point shift and 58-point
    // growth.
    EXPECT_EQ(panel->tableView()->frame(), ui::Rect(0, 84, 320, 306));
    EXPECT_EQ(panel->tabs()->buttons()[0]->frame(), ui::Rect(2, 50, 78, 35));
}

TEST_F(CitizenListViewTest, TabsSortBySkillHighestFirstAndTiesByIdWithOneClickEach) {
    auto panel = open<CitizenListView>(2012, overview(fiveResidents()));
    ASSERT_TRUE(panel);
    // Expected order per tab, ties going to the lower id. Tab 1 puts 20003 before 20005 (both 12),
    // and tab 3 puts 20004 (8) first, then the 7s 20001, 20002, 20005, then 20003.
    const std::vector<int> orders[] = {
        {20002, 20004, 20005, 20001, 20003},
        {20003, 20005, 20001, 20004, 20002},
        {20002, 20001, 20004, 20005, 20003},
        {20004, 20001, 20002, 20005, 20003},
    };
    // Moving the offset first shows that every tab change scrolls back to the top.
    panel->tableView()->setContentOffset({0, 50});
    // Tabs are visited 1, 2, 3 and back to 0, so every tap is a change and plays a click.
    for (int tab : {1, 2, 3, 0}) {
        tap(*panel->tabs()->buttons()[static_cast<std::size_t>(tab)]);
        EXPECT_EQ(panel->currentSelectedType(), tab);
        EXPECT_EQ(ids(*panel), orders[tab]) << "tab " << tab;
        EXPECT_EQ(panel->tableView()->contentOffset().y, 0);
    }
    EXPECT_EQ(clicks(), 4);
    tap(*panel->tabs()->buttons()[0]); // the tab shown
    // Tapping the tab already shown plays no click, so the count stays at four.
    EXPECT_EQ(clicks(), 4);
    EXPECT_EQ(panel->tabs()->buttons()[0]->backgroundImage(ui::Button::State::Normal),
              QYGlobal::capImageNamed("qy_btn_title_click1.png", 10, 0));
}

TEST_F(CitizenListViewTest, ThreeHundredResidentsOfFewValuesSortStrictly) {
    std::vector<OCCitizenInfoPtr> many;
    // Because 37 and 300 share no factor, (i * 37) % 300 gives each of the 300 ids once. Shop and
    // values take only 4, 3 and 2 values, with v2 always 5, so most keys tie and the id must
    // decide.
    for (int i = 0; i < 300; ++i)
        many.push_back(make(20000 + (i * 37) % 300, i % 4, i % 3, i % 2, 5, false));
    for (int tab = 0; tab < 4; ++tab) {
        auto list = CitizenListView::sorted(many, tab);
        ASSERT_EQ(list.size(), 300u);
        // Expected keys: shop id ascending on tab 0, and negated values on the other tabs so that
        // higher values come first.
        auto key = [tab](const OCCitizenInfoPtr& r) {
            switch (tab) {
            case 0:
                return r->shopId();
            case 1:
                return -r->value0();
            case 2:
                return -r->value1();
            default:
                return -r->value2();
            }
        };
        // With distinct ids, this comparison is strict, so any order between equal keys that does
        // not follow the id fails.
        EXPECT_TRUE(std::is_sorted(list.begin(), list.end(),
                                   [&](const auto& a, const auto& b) {
                                       return key(a) != key(b) ? key(a) < key(b)
                                                               : a->citizenId() < b->citizenId();
                                   }))
            << "tab " << tab;
    }
}

TEST_F(CitizenListViewTest, RowsSendTheResidentAndTrailingRowsNothing) {
    auto panel = open<CitizenListView>(2012, overview(fiveResidents()));
    ASSERT_TRUE(panel);
    // Rows 5 and 6 come after the five residents, and selecting them sends nothing.
    panel->didSelectRowAtIndexPath(*panel->tableView(), {0, 5});
    panel->didSelectRowAtIndexPath(*panel->tableView(), {0, 6});
    EXPECT_TRUE(sent().empty());
    // On the default tab, row 2 is 20005, so its tap sends code 9 with that id.
    tap(*cell(*panel, 2));
    EXPECT_EQ(sent(), (std::vector<std::pair<int, int>>{{9, 20005}}));
}

TEST_F(CitizenListViewTest, CellsShowJobMarksAndValues) {
    platform::Value list = fiveResidents();
    // A jobless resident with a friend id and fromType 3. By shop 0 and then id it lands at row 2,
    // after 20002 and 20004, which pushes 20005 to row 3.
    auto friendly = make(30001, 0, 1, 2, 3, false);
    friendly->setFriendId("rr-1");
    friendly->setFromType(3);
    list.append(platform::Value::object(friendly));
    auto panel = open<CitizenListView>(2012, overview(list));
    ASSERT_TRUE(panel);
    auto jobless = cell(*panel, 0);
    ASSERT_TRUE(jobless);
    EXPECT_EQ(jobless->citizenInfo()->citizenId(), 20002);
    // Jobless cells show the jobless text in position colour 3 and hide both the star and the
    // logo.
    EXPECT_EQ(jobless->jobLabel()->text(), "待业");
    EXPECT_EQ(jobless->jobLabel()->textColor(), SystemInfo::getPositionColor(3));
    EXPECT_TRUE(jobless->starView()->isHidden());
    EXPECT_TRUE(jobless->logo()->isHidden());
    // value(1) shows value1, which is 9 for 20002; the name colour is the one for level 2.
    EXPECT_EQ(jobless->value(1)->text(), "9");
    EXPECT_EQ(jobless->nameLabel()->textColor(), SystemInfo::getNameColor(2));
    auto renren = cell(*panel, 2);
    EXPECT_EQ(renren->citizenInfo()->citizenId(), 30001);
    // fromType 3 shows the logo with the icon checked here.
    EXPECT_FALSE(renren->logo()->isHidden());
    EXPECT_EQ(renren->logo()->image(), ImageCache::loadNamed("qy_renren_icon.png"));
    auto dreamer = cell(*panel, 3);
    // 20005 works in its dream job, so its cell shows the star and uses position colour 1.
    EXPECT_FALSE(dreamer->starView()->isHidden());
    EXPECT_EQ(dreamer->jobLabel()->textColor(), SystemInfo::getPositionColor(1));
}

TEST_F(CitizenListViewTest, ForgivingData) {
    // No citizenList and a null shopName give a 0 title and only the two extra rows, which select
    // nothing.
    auto empty = open<CitizenListView>(2012, platform::Value::Dictionary{{"shopName", nullptr}});
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->viewTitle()->text(), "理想工作: 0");
    EXPECT_EQ(empty->tableView()->numberOfRows(), 2);
    empty->didSelectRowAtIndexPath(*empty->tableView(), {0, 0});
    EXPECT_TRUE(sent().empty());
    scene->closeViewByTag(2012);
    // Something else than residents in the list is left out.
    platform::Value list =
        platform::Value::Array{5, "x", platform::Value::object(make(20009, 0, 1, 1, 1, false))};
    // Only the resident object passes among 5, "x" and it, which gives one row plus two; the
    // string "7" still serves as dreamCount.
    auto panel = open<CitizenListView>(2012, overview(list, "7"));
    ASSERT_TRUE(panel);
    EXPECT_EQ(panel->viewTitle()->text(), "理想工作: 7");
    EXPECT_EQ(panel->tableView()->numberOfRows(), 3);
}

TEST_F(CitizenListViewTest, TheStaffChoiceTitleNamesTheShop) {
    auto panel = open<CitizenListView>(
        2012, platform::Value::Dictionary{{"citizenList", fiveResidents()}, {"shopName", "便利店"}});
    ASSERT_TRUE(panel);
    // A shop name replaces the dream-count title with the shop's staff title at font size 14.
    EXPECT_EQ(panel->viewTitle()->text(), "便利店的员工");
    EXPECT_EQ(panel->viewTitle()->font().size, 14);
}

TEST_F(CitizenListViewTest, TheGuideShowsStep22AndHoldsTheTable) {
    // Opening at guide step 21 shows step 22 and turns off table scrolling.
    guide = {true, 21, {}, 0};
    auto panel = open<CitizenListView>(2012, overview(fiveResidents()));
    ASSERT_TRUE(panel);
    EXPECT_EQ(guide.shown, std::vector<int>{22});
    EXPECT_FALSE(panel->tableView()->isScrollEnabled());
}

// The overview from the menu's residents item, through the controller and
// the model: a resident row opens the card with the list as opener.
TEST_F(CitizenListViewTest, TheOverviewOpensTheCard) {
    paneltest::ResidentBridge game(*scene, host->runLoop(), dirs.home());
    game.addResident(20001, "小明");
    game.addResident(20002, "小红");
    MenuManage::getInstance()->init(); // the menu hears its items under its name
    // A menu event with index 1 and value 2 goes through buttonEventDelegate the way the menu item
    // sends it.
    auto menu = std::make_shared<ButtonInfo>();
    menu->setButtonIndex(1);
    menu->setValue(2);
    game.buttonEventDelegate(menu);
    auto panel = std::dynamic_pointer_cast<CitizenListView>(scene->getViewWithTag(2012));
    ASSERT_TRUE(panel);
    // The slide is run out before tapping.
    host->advance(PopView::kSlideDuration + 0.01);
    EXPECT_EQ(panel->viewTitle()->text(), "理想工作: 0");
    // Row 1 holds 20002, so its tap sends (9, 20002) and opens the card for that resident.
    tap(*cell(*panel, 1));
    EXPECT_EQ(game.events.back(), (std::pair<int, int>{9, 20002}));
    auto card = std::dynamic_pointer_cast<CitizenInfoBoxView>(scene->getViewWithTag(2011));
    ASSERT_TRUE(card);
    EXPECT_EQ(card->citizenInfo()->citizenId(), 20002);
    EXPECT_TRUE(scene->getViewWithTag(2012)) << "the list stays under the card";
}

// The staff choice from a shop's empty seller slot: a resident of a selling
// shop gives only a message; another one, after OK, is the shop's seller.
TEST_F(CitizenListViewTest, TheStaffChoiceFromTheShopPanel) {
    paneltest::ResidentBridge game(*scene, host->runLoop(), dirs.home());
    // Shop 4 has an empty slot to fill, while shop 5 gets status 2 and a time 600 ahead of the
    // clock, so 20002 works in a selling shop.
    FloorInfo* shop = game.addShop(4, {{0, 20001}}, 0, 0);
    shop->name = "便利店";
    FloorInfo* busy = game.addShop(5, {{1, 20002}}, 2, static_cast<int>(clock.now()) + 600);
    busy->name = "书店";
    FloorManage::getInstance()->createFloor(shop);
    FloorManage::getInstance()->createFloor(busy);
    game.addResident(20003, "小刚");
    // The shop's panel is open under the list, as when its slot is tapped.
    OrderBox::getInstance()->showBox(shop);
    host->advance(PopView::kSlideDuration + 0.01);
    CitizenListBox::getInstance()->showBox(4, 2); // what the shop's empty seller slot asks for
    auto panel = std::dynamic_pointer_cast<CitizenListView>(scene->getViewWithTag(2012));
    ASSERT_TRUE(panel);
    host->advance(PopView::kSlideDuration + 0.01);
    EXPECT_EQ(panel->viewTitle()->text(), "便利店的员工");

    // A resident's row is its index in currentArray, which the table's rows follow.
    auto row = [&](int id) {
        const auto& list = panel->currentArray();
        auto at =
            std::find_if(list.begin(), list.end(), [id](const auto& r) { return r->citizenId() == id; });
        return cell(*panel, static_cast<int>(at - list.begin()));
    };
    // 20002's shop is selling, so the tap gives a tip, no confirm, and the list stays open.
    tap(*row(20002));
    ASSERT_EQ(game.tips.size(), 1u);
    EXPECT_NE(game.tips[0].find("所在的商铺正在营业"), std::string::npos);
    EXPECT_TRUE(game.confirms.empty());
    EXPECT_TRUE(scene->getViewWithTag(2012));

    tap(*row(20003));
    ASSERT_EQ(game.confirms.size(), 1u);
    EXPECT_NE(game.confirms[0].find("便利店"), std::string::npos);
    // OK closes the list and puts 20003 in staff slot 2, the slot passed to showBox above; the
    // shop panel opens again.
    game.ok();
    EXPECT_FALSE(scene->getViewWithTag(2012));
    EXPECT_EQ(shop->orderInfo->getStaffId(2), 20003);
    ASSERT_FALSE(game.boxes.empty());
    EXPECT_EQ(game.boxes.back().first, 2006) << "the shop panel opens again";
}

} // namespace
