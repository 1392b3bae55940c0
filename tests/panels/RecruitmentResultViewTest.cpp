/*
 * Checks the recruitment result panel under tag 2010, which lays applicants out as cards in a
 * scroll view above a hire button (replyButton) and a clear button. Most tests open it straight
 * from applicants(n) and read GameBridge's events as (button index, value) pairs.
 * houseWithApplicants instead builds a model house whose bed awaits answers and opens the panel
 * through EmployResultBox, so hiring and clearing run the controller's confirmation and change
 * that bed. The first card starts selected. A tap on another card selects it, and a tap on the
 * selected card hires.
 */
#include "SocialPanelSupport.h"

#include "panels/RecruitmentResultView.h"

#include "shell/CunstomButton.h"
#include "shell/ImageCache.h"

#include "model/BedInfo.h"
#include "model/EmployResultBox.h"
#include "model/FloorManage.h"

#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/RecordingSoundEngine.h"
#include "ui/ScrollView.h"

#include <cstdlib>

namespace {

// The unselected border colour; scaled to 0–255 it is the (225, 214, 192) read back from the
// rendered pixel.
const ui::Color kBorder{225 / 255.0, 214 / 255.0, 192 / 255.0, 1};
const ui::Color kRed{1, 0, 0, 1};

// The panel over the model and the controller (GameBridge).
struct RecruitmentResultViewTest : paneltest::SocialPanelTest {
    // Returns a copy of the controller's recorded (button index, value) events.
    std::vector<std::pair<int, int>> sent() const { return game->events; }
    // The result box under the panel: a house on 3 whose second bed holds
    // two applicants of a Sina Weibo recruitment, the second a friend.
    BedInfo* houseWithApplicants() {
        auto* house = FloorInfo::getFinishFloorInfo(3, 5003, 3);
        // floorInfoMap takes ownership through reset before the floor object is created from the
        // same pointer.
        General::floorInfoMap[3].reset(house);
        FloorManage::getInstance()->createFloor(house);
        BedInfo* beds = house->bedInfo.get();
        // Every bed is emptied and then only the second is marked ready, so the box shows exactly
        // the two candidates added below.
        std::fill(beds->bedStates.begin(), beds->bedStates.end(), BED_EMPTY);
        beds->bedStates[1] = BED_APPLICANTS_READY;
        beds->employType = 3;
        beds->candidates.emplace_back(new CitizenInfo(20007));
        auto* friendApplicant = new CitizenInfo(20008);
        friendApplicant->setFriendId("s-8");
        friendApplicant->friendName = "老王";
        beds->candidates.emplace_back(friendApplicant);
        // Opens the result panel for floor 3, then waits past the slide so taps hit the settled
        // view.
        EmployResultBox::getInstance()->showBox(3);
        host->advance(PopView::kSlideDuration + 0.01);
        return beds;
    }
    // n applicants; the second came from a Tencent Weibo friend list.
    static platform::Value applicants(int n) {
        platform::Value list = platform::Value::Array{};
        for (int i = 0; i < n; ++i) {
            auto info = resident(20001 + i);
            info->setName("应聘者" + std::to_string(i + 1));
            info->setLevel(2);
            info->setValue0(10 + i);
            info->setValue1(20 + i);
            info->setValue2(30 + i);
            info->setDreamName("面包店");
            if (i == 1) {
                info->setFriendId("tc-2");
                info->setFromType(2);
            }
            list.append(platform::Value::object(info));
        }
        return platform::Value::Dictionary{{"resultList", list}};
    }
    std::shared_ptr<RecruitmentResultView> openWith(int n) {
        return open<RecruitmentResultView>(2010, applicants(n));
    }
    // The window point of a card's border, half way down its left edge.
    ui::Point borderPoint(const CunstomButton& card) {
        ui::Point origin = card.convertPoint({0, 0}, nullptr);
        return {origin.x + 1.5, origin.y + 63};
    }
};

TEST_F(RecruitmentResultViewTest, TheListGrowsFromTheThirdCard) {
    const struct {
        int applicants;
        double height;
    } cases[] = {{0, 296}, {1, 296}, {2, 296}, {3, 439}, {5, 725}};
    for (const auto& c : cases) {
        auto panel = openWith(c.applicants);
        ASSERT_TRUE(panel);
        EXPECT_EQ(panel->scrollView()->contentSize().height, c.height) << c.applicants;
        EXPECT_EQ(panel->cards().size(), static_cast<std::size_t>(c.applicants));
        EXPECT_EQ(panel->replyButton()->isEnabled(), c.applicants > 0) << c.applicants;
        scene->closeViewByTag(2010);
    }
    auto panel = openWith(3);
    EXPECT_EQ(panel->viewTitle()->text(), "应聘者");
    // The third card sits at y 5 + 2 × 143 = 291, and with a height of 126 that leaves 17 points
    // between cards.
    EXPECT_EQ(panel->cards()[2]->frame(), ui::Rect(7, 5 + 2 * 143, 264, 126));
    EXPECT_EQ(panel->clearButton()->frame().origin, (ui::Point{40, 375}));
    ui::Rect hire = panel->replyButton()->frame();
    // The clear button sits 40 from the left, and the hire button is right-aligned 40 from the
    // 320-wide edge.
    EXPECT_EQ(hire.origin.x, 320 - hire.size.width - 40);
    EXPECT_EQ(panel->replyButton()->backgroundImage(ui::Button::State::Disabled),
              ImageCache::loadNamed("qy_btn_disabled.png"));
}

TEST_F(RecruitmentResultViewTest, ChoosingACardTurnsItsBorderRedAndASecondTapHires) {
    auto panel = openWith(3);
    ASSERT_TRUE(panel);
    auto& first = *panel->cards()[0];
    auto& second = *panel->cards()[1];
    // The first card is preselected with a red border, and the hire button's value is its 1-based
    // index, 1.
    EXPECT_EQ(panel->selectedButton(), &first);
    EXPECT_EQ(first.layer().borderColor(), kRed);
    EXPECT_EQ(panel->replyButton()->btnInfo()->value(), 1);

    sound->clearCalls();
    // A tap on an unselected card only clicks, moves the red border and sets index 2; nothing is
    // sent.
    tap(second);
    EXPECT_EQ(sound->effects(), std::vector<std::string>{"buttonClick.wav"});
    EXPECT_EQ(panel->selectIndex(), 2);
    EXPECT_EQ(second.layer().borderColor(), kRed);
    EXPECT_EQ(first.layer().borderColor(), kBorder);
    // Rendering first, so the pixel reads see the composited borders.
    host->render();
    // The border is 3 wide over the card's (251, 235, 176).
    ui::Point a = borderPoint(first), b = borderPoint(second);
    EXPECT_EQ(pixel(a.x, a.y), (std::array<int, 3>{225, 214, 192}));
    EXPECT_EQ(pixel(b.x, b.y), (std::array<int, 3>{255, 0, 0}));
    EXPECT_TRUE(sent().empty());

    // The second tap on the already selected card hires it as (49, 2), and clear then sends (50,
    // 0).
    tap(second);
    tap(*panel->clearButton());
    EXPECT_EQ(sent(), (std::vector<std::pair<int, int>>{{49, 2}, {50, 0}}));
}

TEST_F(RecruitmentResultViewTest, OnlyAFriendShowsItsNetworksMark) {
    auto panel = openWith(2);
    ASSERT_TRUE(panel);
    // Finds the card's 15×15 image at (17, 75) and returns its picture, or null when the card has
    // none.
    auto markOf = [](CunstomButton& card) -> ui::ImagePtr {
        for (const auto& view : card.subviews())
            if (auto image = std::dynamic_pointer_cast<ui::ImageView>(view);
                image && image->frame() == ui::Rect(17, 75, 15, 15))
                return image->image();
        return nullptr;
    };
    EXPECT_FALSE(markOf(*panel->cards()[0]));
    EXPECT_EQ(markOf(*panel->cards()[1]), ImageCache::loadNamed("qy_tc_icon.png"));
}

TEST_F(RecruitmentResultViewTest, EitherButtonTakesTheHintBubbleAwayAtOnce) {
    for (bool hire : {true, false}) {
        auto panel = openWith(1);
        // alertMessage(3, 0) raises the hint bubble under tag 20016; either button removes it at
        // once, with no fade to wait for.
        ASSERT_TRUE(scene->alertMessage(3, 0));
        ASSERT_TRUE(scene->getViewWithTag(20016));
        tap(hire ? *panel->replyButton() : *panel->clearButton());
        EXPECT_FALSE(scene->getViewWithTag(20016)) << hire;
        EXPECT_EQ(sent().back().first, hire ? 49 : 50);
        scene->closeViewByTag(2010);
    }
}

TEST_F(RecruitmentResultViewTest, OpenedDuringTheGuideItShowsStep12) {
    // The guide is active at step 11, so opening the panel shows step 12 exactly once.
    guide = {true, 11, {}, 0};
    openWith(1);
    EXPECT_EQ(guide.shown, std::vector<int>{12});
}

TEST_F(RecruitmentResultViewTest, AnEmptyListHiresNobodyButClears) {
    auto panel = openWith(0);
    ASSERT_TRUE(panel);
    // With no cards the hire tap sends nothing, while clear still sends (50, 0).
    tap(*panel->replyButton());
    tap(*panel->clearButton());
    EXPECT_EQ(sent(), (std::vector<std::pair<int, int>>{{50, 0}}));
}

TEST_F(RecruitmentResultViewTest, ForgivingData) {
    // The cases are no value, a number as resultList, and a list of non-objects. Each still opens
    // a panel, with at most two cards.
    for (const platform::Value& info :
         {platform::Value(), platform::Value(platform::Value::Dictionary{{"resultList", 3}}),
          platform::Value(platform::Value::Dictionary{{"resultList", platform::Value::Array{"x", 1}}})}) {
        auto panel = open<RecruitmentResultView>(2010, info);
        ASSERT_TRUE(panel);
        EXPECT_LE(panel->cards().size(), 2u);
        scene->closeViewByTag(2010);
    }
}

TEST_F(RecruitmentResultViewTest, Picture) {
    auto panel = openWith(3);
    ASSERT_TRUE(panel);
    host->advance(0.5);
    host->render();
    // The screenshot is written only when the environment variable names a directory.
    if (const char* dir = std::getenv("TOWER_SCREENSHOT_DIR"))
        host->compositor().writePng(std::string(dir) + "/panel-recruitment-result.png");
    // The card's own fill inside its border.
    ui::Point origin = panel->cards()[1]->convertPoint({0, 0}, nullptr);
    // A point at (250, 60) lies inside the 3-point border, so it shows the card's own fill.
    EXPECT_EQ(pixel(origin.x + 250, origin.y + 60), (std::array<int, 3>{251, 235, 176}));
}

TEST_F(RecruitmentResultViewTest, HiringTheSecondApplicantMovesTheFriendIn) {
    BedInfo* beds = houseWithApplicants();
    auto panel = std::dynamic_pointer_cast<RecruitmentResultView>(scene->getViewWithTag(2010));
    ASSERT_TRUE(panel);
    ASSERT_EQ(panel->cards().size(), 2u);
    // The first tap selects the friend's card and the second hires it. The controller then asks
    // for confirmation, and answer 4 accepts it.
    tap(*panel->cards()[1]);
    tap(*panel->cards()[1]);
    EXPECT_EQ(game->events.back(), (std::pair<int, int>{49, 2}));
    ASSERT_EQ(game->alerts.size(), 1u);
    EXPECT_EQ(game->alerts[0], "确定让这位应聘者入住吗？");
    game->answerLast(4);
    EXPECT_FALSE(scene->getViewWithTag(2010));
    // Accepting fills the bed, registers citizen 20008 with home 3, and last shows box 2030.
    EXPECT_EQ(beds->bedStates[1], BED_OCCUPIED);
    ASSERT_TRUE(General::CitizenInfoMap.count(20008));
    EXPECT_EQ(General::CitizenInfoMap[20008]->homeId, 3);
    ASSERT_FALSE(game->boxes.empty());
    EXPECT_EQ(game->boxes.back().first, 2030) << "the friend-share proposal";
}

TEST_F(RecruitmentResultViewTest, ClearingEndsTheAdvertisement) {
    BedInfo* beds = houseWithApplicants();
    auto panel = std::dynamic_pointer_cast<RecruitmentResultView>(scene->getViewWithTag(2010));
    ASSERT_TRUE(panel);
    // Clearing asks first; after answer 4 the bed is empty and every candidate has left.
    tap(*panel->clearButton());
    EXPECT_EQ(game->events.back(), (std::pair<int, int>{50, 0}));
    ASSERT_EQ(game->alerts.size(), 1u);
    EXPECT_EQ(game->alerts[0], "确定清除这次招租吗？所有应聘者都会离开。");
    game->answerLast(4);
    EXPECT_FALSE(scene->getViewWithTag(2010));
    EXPECT_EQ(beds->bedStates[1], BED_EMPTY);
    EXPECT_TRUE(beds->candidates.empty());
}

} // namespace
