/*
 * Tests the famous residents panel under tag 2031. It is built from famous() data to check card
 * layout, marks, prices, choice and buying, and the download of figure art no bundle holds. It is
 * also reached from the recruitment panel through the server's catalogue to a full purchase. The
 * fixture runs a local art server and points ImageCache's resource host at it, so a card whose
 * resident has arm 699 offers a download whose outcome each test scripts: refused, held back, or
 * served from another figure's files. Downloads run on the scene's citizen queue, and drainArt
 * waits for it and then runs the posted answers.
 */
#include "SocialPanelSupport.h"

#include "panels/FamousView.h"
#include "panels/RecruitmentView.h"

#include "shell/AlertView.h"
#include "shell/CunstomButton.h"
#include "shell/ImageCache.h"
#include "shell/QYLoadingView.h"

#include "controller/DailyNoteManager.h"
#include "controller/JsonData.h"

#include "model/BedInfo.h"
#include "model/EmployBox.h"
#include "model/FloorManage.h"

#include "testserver/TestServer.h"
#include "ui/Label.h"
#include "ui/ScrollView.h"

#include <cstdlib>
#include <fstream>
#include <future>
#include <iterator>

namespace {

namespace fs = std::filesystem;

// The famous residents panel over the model and the controller, with the
// art host on the local test server: it has none of the arm 699, which no
// bundle holds, unless a test serves it.
struct FamousViewTest : paneltest::SocialPanelTest {
    void SetUp() override {
        SocialPanelTest::SetUp();
        // The server must be up before its base URL is given to ImageCache; only the resource host
        // field is set.
        ASSERT_TRUE(art.start());
        ImageCache::setSetup({{}, {}, art.baseUrl() + "/res", {}, {}, {}});
    }
    void TearDown() override {
        // Opening the gate first lets any handler still waiting on it answer before the server
        // stops.
        releaseArt();
        ImageCache::resetForTests();
        art.stop();
        SocialPanelTest::TearDown();
    }
    std::vector<std::pair<int, int>> sent() const { return game->events; }

    // One-shot gate for held handlers: each handler waits on a copy of the shared future, and
    // set_value on the promise frees them all at once.
    std::promise<void> artGate;
    std::shared_future<void> artReleased = artGate.get_future().share();
    // A promise can be set only once; this flag keeps releaseArt from setting it twice when a test
    // and TearDown both call it.
    bool artHeld = true;

    // Residents 70001.. with prices 20, 30, ...; `missingArt` lists the cards
    // (from 1) whose figure lacks its arm art.
    static platform::Value famous(int n, std::set<int> missingArt = {}, platform::Value firstEntry = {}) {
        // E.g. famous(2, {1}) gives residents 70001, with arm 699, and 70002, priced "20" and "30"
        // in infoDic; firstEntry, when not null, replaces resident 70001's entry whole.
        platform::Value list = platform::Value::Array{};
        platform::Value infoDic = platform::Value::Dictionary{};
        for (int i = 1; i <= n; ++i) {
            auto info = resident(70000 + i);
            info->setName("名人" + std::to_string(i));
            info->setLevel(7);
            if (missingArt.count(i)) info->setArm(699);
            list.append(platform::Value::object(info));
            platform::Value entry = platform::Value::Dictionary{{"citizenId", std::to_string(70000 + i)},
                                                                {"gems", std::to_string(10 + 10 * i)}};
            if (i == 1 && !firstEntry.isNull()) entry = firstEntry;
            infoDic.set(std::to_string(70000 + i), entry);
        }
        return platform::Value::Dictionary{{"citizenList", list}, {"infoDic", infoDic}};
    }
    void serveArm() {
        for (const char* side : {"l", "r"}) {
            // Serves resident 601's bundled arm art, both sides, under arm 699's paths.
            std::ifstream in(fs::path(TOWER_BUNDLE_DIR) / "art" / (std::string("601_") + side + "@2x.png"),
                             std::ios::binary);
            art.serve(
                std::string("/res/hd/Citizens/699_") + side + "@2x.png",
                testserver::Response::ok(std::string(std::istreambuf_iterator<char>(in), {}), "image/png"));
        }
    }
    // The arm's art is refused only once the test lets it go (`releaseArt`):
    // what a card shows while its download runs is seen however fast the
    // host answers.
    void holdRefusedArm() {
        for (const char* side : {"l", "r"})
            art.handle(std::string("/res/hd/Citizens/699_") + side + "@2x.png",
                       [released = artReleased](const testserver::Request&) {
                           // Blocks the server's handler until releaseArt, then refuses with 404.
                           released.wait();
                           return testserver::Response::error(404);
                       });
    }
    void releaseArt() {
        if (artHeld) artGate.set_value();
        artHeld = false;
    }
    // Lets the art queue finish and its answers arrive.
    void drainArt() {
        // Waiting for the queue alone is not enough: its answers are posted to the run loop and
        // run only here.
        scene->citizenDownloadQueue().waitIdle();
        host->runLoop().runReady();
    }
    std::shared_ptr<AlertView> lastAlert() {
        std::shared_ptr<AlertView> found;
        for (const auto& view : host->window().subviews())
            if (auto alert = std::dynamic_pointer_cast<AlertView>(view)) found = alert;
        return found;
    }

    testserver::TestServer art;
};

TEST_F(FamousViewTest, TheListMarksAndPrices) {
    const struct {
        int cards;
        double height;
    } sizes[] = {{1, 296}, {2, 296}, {3, 439}};
    for (const auto& c : sizes) {
        auto panel = open<FamousView>(2031, famous(c.cards));
        ASSERT_TRUE(panel);
        EXPECT_EQ(panel->scrollView()->contentSize().height, c.height) << c.cards;
        scene->closeViewByTag(2031);
    }
    // is_new wins over hot; gems may be a string or a number; a non-numeric or absent price gives
    // no mark and price 0.
    const struct {
        platform::Value entry;
        const char* mark;
        int price;
    } marks[] = {
        {platform::Value::Dictionary{{"citizenId", "70001"}, {"gems", "40"}, {"is_new", 1}, {"hot", 1}},
         "qy_famous_new.png", 40},
        {platform::Value::Dictionary{{"citizenId", "70001"}, {"gems", 15}, {"hot", "1"}}, "qy_famous_hot.png",
         15},
        {platform::Value::Dictionary{{"citizenId", "70001"}, {"gems", "many"}}, "", 0},
        {platform::Value::Dictionary{{"citizenId", "70001"}}, "", 0},
    };
    for (const auto& c : marks) {
        auto panel = open<FamousView>(2031, famous(1, {}, c.entry));
        ASSERT_TRUE(panel);
        EXPECT_EQ(panel->markName(1), c.mark);
        // Card 1 starts chosen, so the buy button carries its price.
        EXPECT_EQ(panel->replyButton()->btnInfo()->value2(), c.price);
        scene->closeViewByTag(2031);
    }
}

TEST_F(FamousViewTest, ForgivingData) {
    // No data, a list of something else, and a card that is no resident.
    const platform::Value cases[] = {
        platform::Value(),
        platform::Value::Dictionary{{"citizenList", "x"}, {"infoDic", 4}},
        platform::Value::Dictionary{{"citizenList", platform::Value::Array{7}}},
    };
    // Null data, fields of the wrong type, and a list entry that is no resident: the panel still
    // opens with at most one card, and a tap on it is taken.
    for (const auto& info : cases) {
        auto panel = open<FamousView>(2031, info);
        ASSERT_TRUE(panel);
        EXPECT_LE(panel->cards().size(), 1u);
        if (!panel->cards().empty()) tap(*panel->cards()[0]);
        scene->closeViewByTag(2031);
    }
}

TEST_F(FamousViewTest, CardOneStartsChosenAndASecondTapBuys) {
    auto panel = open<FamousView>(2031, famous(3));
    ASSERT_TRUE(panel);
    EXPECT_EQ(panel->viewTitle()->text(), "名人堂");
    // State "0" means the card's art is present; choices count from 1, and card 1 starts chosen
    // with the second floor background.
    EXPECT_EQ(panel->downloadState(1), "0");
    EXPECT_EQ(panel->selectIndex(), 1);
    EXPECT_EQ(panel->selectedButton(), panel->cards()[0].get());
    EXPECT_EQ(panel->cards()[0]->backgroundImage(ui::Button::State::Normal),
              QYGlobal::capImageNamed("qy_btn_floorBkg2.png", 10, 10));
    ui::Rect buy = panel->replyButton()->frame();
    // The buy button is centred across 320 points at y 375.
    EXPECT_EQ(buy.origin, (ui::Point{(320 - buy.size.width) / 2, 375}));

    // A tap on another card only moves the choice and gives the first card back its other
    // background; only a tap on the chosen card buys, sending 84 with its resident id.
    tap(*panel->cards()[1]);
    EXPECT_EQ(panel->selectIndex(), 2);
    EXPECT_EQ(panel->cards()[0]->backgroundImage(ui::Button::State::Normal),
              QYGlobal::capImageNamed("qy_btn_floorBkg1.png", 10, 10));
    EXPECT_TRUE(sent().empty());
    tap(*panel->cards()[1]);
    ASSERT_EQ(sent(), (std::vector<std::pair<int, int>>{{84, 70002}}));
    const ButtonInfo& buy84 = *panel->replyButton()->btnInfo();
    EXPECT_EQ(buy84.type(), 2);
    EXPECT_EQ(buy84.value2(), 30);
}

TEST_F(FamousViewTest, MissingArtIsOfferedDownloadedAndRefused) {
    auto panel = open<FamousView>(2031, famous(2, {1}));
    ASSERT_TRUE(panel);
    CunstomButton& first = *panel->cards()[0];
    // Card 1 lacks its art: state "1", nothing chosen and buying disabled, with a download button
    // (tag 1001) and a hint (tag 3001) on the card.
    EXPECT_EQ(panel->downloadState(1), "1");
    EXPECT_EQ(panel->selectIndex(), 0);
    EXPECT_FALSE(panel->selectedButton());
    EXPECT_FALSE(panel->replyButton()->isEnabled());
    ASSERT_TRUE(first.viewWithTag(1001));
    auto hint = first.viewWithTag(3001);
    ASSERT_TRUE(hint && !hint->subviews().empty());
    EXPECT_EQ(std::dynamic_pointer_cast<ui::Label>(hint->subviews()[0])->text(), "点击下载图片");
    EXPECT_TRUE(art.requests().empty()) << "nothing loads until asked";

    // Card 2 has its art: chosen, and buying is possible again.
    tap(*panel->cards()[1]);
    EXPECT_EQ(panel->selectIndex(), 2);
    EXPECT_TRUE(panel->replyButton()->isEnabled());

    // The download: a spinner; a tap on the card meanwhile keeps the choice.
    holdRefusedArm();
    // The held handler keeps the download running: state "2", the button replaced by a spinner
    // under tag 21.
    tap(*first.viewWithTag(1001));
    EXPECT_EQ(panel->downloadState(1), "2");
    EXPECT_FALSE(first.viewWithTag(1001));
    auto spinner = std::dynamic_pointer_cast<QYLoadingView>(first.viewWithTag(21));
    ASSERT_TRUE(spinner);
    EXPECT_TRUE(spinner->isLoading());
    // Tapping the downloading card disables buying yet leaves card 2 as the choice.
    tap(first);
    EXPECT_FALSE(panel->replyButton()->isEnabled());
    EXPECT_EQ(panel->selectIndex(), 2);

    // Refused by the art host: the alert, and the offer again.
    releaseArt();
    // The 404 now returns: state back to "1", spinner gone, download button back, and an alert
    // naming card 1.
    drainArt();
    EXPECT_EQ(panel->downloadState(1), "1");
    EXPECT_FALSE(first.viewWithTag(21));
    EXPECT_TRUE(first.viewWithTag(1001));
    auto alert = lastAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->messageLabel()->text(), "下载名人1资源失败，请重新下载！");
    ASSERT_TRUE(alert->viewWithTag(6));
    tap(*alert->viewWithTag(6));

    // Served now: the figure shows, but the card is not chosen by it.
    art.clearScripts();
    serveArm();
    tap(*first.viewWithTag(1001));
    drainArt();
    EXPECT_EQ(panel->downloadState(1), "0");
    EXPECT_FALSE(first.viewWithTag(21));
    // A finished download shows the figure but leaves card 2 chosen, so one tap on it buys.
    EXPECT_EQ(panel->selectIndex(), 2);
    tap(*panel->cards()[1]);
    EXPECT_EQ(sent(), (std::vector<std::pair<int, int>>{{84, 70002}}));
}

TEST_F(FamousViewTest, AFigureThatOutlivesThePanelReportsToNobody) {
    {
        auto panel = open<FamousView>(2031, famous(1, {1}));
        ASSERT_TRUE(panel);
        // Starts the download, then closes the panel inside this scope so the test holds no
        // pointer to it.
        tap(*panel->cards()[0]->viewWithTag(1001));
        scene->closeViewByTag(2031);
    }
    drainArt(); // the refused download ends with the panel gone
    host->advance(1);
    // Both sides, l and r, were still asked for, with no panel left to report to.
    EXPECT_EQ(art.requests().size(), 2u) << "both arms were asked for";
}

// From the recruitment panel's famous row to the purchase: the server offers
// 70002 (new) before 70001; 70003 lives in the tower already.
TEST_F(FamousViewTest, BoughtThroughTheServersCatalogue) {
    // The save on disk, as a start leaves it: the server hears of a purchase once a save holds it.
    ASSERT_TRUE(JsonData::getInstance().initAllData());
    // Floor 3 becomes a finished house of kind 5003 with every bed empty, the home the bought
    // resident moves into.
    auto* house = FloorInfo::getFinishFloorInfo(3, 5003, 3);
    General::floorInfoMap[3].reset(house);
    FloorManage::getInstance()->createFloor(house);
    std::fill(house->bedInfo->bedStates.begin(), house->bedInfo->bedStates.end(), BED_EMPTY);
    // 70003 already lives in the tower, so the catalogue's third entry yields no card.
    General::CitizenInfoMap[70003].reset(new CitizenInfo(70003));
    General::CitizenInfoMap[70003]->homeId = 3;
    NetManager::getInstance().setInfo1033(platform::Value::Dictionary{
        {"list", platform::Value::Array{
                     platform::Value::Dictionary{{"citizenId", "70002"}, {"gems", "30"}, {"is_new", "1"}},
                     platform::Value::Dictionary{{"citizenId", "70001"}, {"gems", "20"}, {"hot", "1"}},
                     platform::Value::Dictionary{{"citizenId", "70003"}, {"gems", "50"}}}}});
    // Opens recruitment for floor 3; row 3 is the row that leads to the famous panel.
    EmployBox::getInstance()->showBox(3, 1);
    host->advance(PopView::kSlideDuration + 0.01);
    auto recruitment = std::dynamic_pointer_cast<RecruitmentView>(scene->getViewWithTag(2009));
    ASSERT_TRUE(recruitment);
    EXPECT_TRUE(recruitment->badge()) << "70002 is new";
    tap(*recruitment->rows()[3]);
    host->advance(PopView::kSlideDuration + 0.01);
    auto panel = std::dynamic_pointer_cast<FamousView>(scene->getViewWithTag(2031));
    ASSERT_TRUE(panel);
    // Two cards, in the catalogue's order, with 70003 left out.
    ASSERT_EQ(panel->cards().size(), 2u);
    EXPECT_EQ(panel->cards()[0]->btnInfo()->value(), 70002);
    EXPECT_EQ(panel->cards()[1]->btnInfo()->value(), 70001);
    EXPECT_EQ(panel->markName(1), "qy_famous_new.png");

    // Too few gems: the store is offered and the panel stays.
    General::userInfo[0].gems = 29;
    tap(*panel->cards()[0]);
    ASSERT_EQ(game->alerts.size(), 1u);
    EXPECT_EQ(game->alerts[0], "您确定要花费30楼币让乔沐夏入住吗");
    game->answerLast(4);
    ASSERT_EQ(game->alerts.size(), 2u);
    EXPECT_EQ(game->alerts[1], "楼币不足，要去充值吗？");
    EXPECT_EQ(General::userInfo[0].gems, 29);
    EXPECT_TRUE(scene->getViewWithTag(2031));

    General::userInfo[0].gems = 100;
    // Buys card 1, still chosen, through the buy button: 100 − 30 leaves 70, and 70002 moves into
    // floor 3.
    tap(*panel->replyButton());
    game->answerLast(4);
    EXPECT_FALSE(scene->getViewWithTag(2031));
    EXPECT_EQ(General::userInfo[0].gems, 70);
    ASSERT_TRUE(General::CitizenInfoMap.count(70002));
    EXPECT_EQ(General::CitizenInfoMap[70002]->homeId, 3);
    // The server hears of the purchase only after settling: one 1042 request carrying the resident
    // id.
    ASSERT_TRUE(settle());
    auto bought = received("1042");
    ASSERT_EQ(bought.size(), 1u);
    EXPECT_EQ(bought[0], platform::Value(platform::Value::Dictionary{{"citizenId", "70002"}}));
    // The behaviour record: the price and the gems left.
    std::string note = DailyNoteManager::getInstance().generatedString().value_or("");
    EXPECT_NE(note.find("1020|30|70"), std::string::npos) << note;
}

TEST_F(FamousViewTest, NoneLeftGivesTheNoticeAndNoPanel) {
    auto* house = FloorInfo::getFinishFloorInfo(3, 5003, 3);
    General::floorInfoMap[3].reset(house);
    FloorManage::getInstance()->createFloor(house);
    // The catalogue's only resident already exists, so the famous row opens no panel and posts the
    // notice instead.
    General::CitizenInfoMap[70001].reset(new CitizenInfo(70001));
    NetManager::getInstance().setInfo1033(platform::Value::Dictionary{
        {"list",
         platform::Value::Array{platform::Value::Dictionary{{"citizenId", "70001"}, {"gems", "20"}}}}});
    EmployBox::getInstance()->showBox(3, 0);
    auto recruitment = std::dynamic_pointer_cast<RecruitmentView>(scene->getViewWithTag(2009));
    ASSERT_TRUE(recruitment);
    host->advance(PopView::kSlideDuration + 0.01);
    tap(*recruitment->rows()[3]);
    EXPECT_FALSE(scene->getViewWithTag(2031));
    EXPECT_EQ(game->notifications,
              std::vector<std::string>{"超级明星都已经入住了您的大楼，敬请期待新的明星加入!"});
}

TEST_F(FamousViewTest, Picture) {
    auto panel = open<FamousView>(
        2031,
        famous(2, {2}, platform::Value::Dictionary{{"citizenId", "70001"}, {"gems", "40"}, {"is_new", 1}}));
    ASSERT_TRUE(panel);
    // Advances half a second before rendering the frame that is sampled.
    host->advance(0.5);
    host->render();
    // The PNG is written only when TOWER_SCREENSHOT_DIR is set.
    if (const char* dir = std::getenv("TOWER_SCREENSHOT_DIR"))
        host->compositor().writePng(std::string(dir) + "/panel-famous.png");
    // The chosen card's rim (the generated art's red).
    ui::Point origin = panel->cards()[0]->convertPoint({0, 0}, nullptr);
    EXPECT_EQ(pixel(origin.x + 1, origin.y + 60), (std::array<int, 3>{220, 40, 40}));
}

} // namespace
