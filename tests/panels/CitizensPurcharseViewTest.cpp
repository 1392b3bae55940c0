/*
 * Checks the look shop at tag 2021, with looks for sale in one scroll view and owned looks in
 * another, switched by two tabs. The first tests open it from a dictionary of list (citizenId,
 * coins, gems) and list2 (owned ids). They check cards, layout, figures made on demand, unreadable
 * entries and the tab's guide step. ShopGame then runs the whole path: code 65 through the
 * controller, requests 1043 and 1013 to a local GameServer, and the catalogue kept on disk. It
 * goes on with a coin purchase, a refused negative price, putting on an owned look, and the 1002
 * request a save carries.
 */
#include "ResidentPanelsSupport.h"
#include "controller/LoopWait.h"

#include "panels/CitizensPurcharseView.h"

#include "shell/CitizenLayer.h"
#include "shell/CunstomButton.h"
#include "shell/ImageCache.h"

#include "controller/DailyNoteManager.h"
#include "controller/FileWriteQueue.h"
#include "controller/GameConvert.h"
#include "controller/JsonData.h"
#include "controller/NetManager.h"

#include "model/General.h"

#include "ui/ImageView.h"

#include "platform/AtomicFile.h"
#include "platform/LogCapture.h"
#include "platform/Reachability.h"
#include "platform/Settings.h"
#include "testserver/GameServer.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <fstream>
#include <mutex>
#include <thread>

namespace {

using paneltest::PanelTest;

struct CitizensPurcharseViewTest : PanelTest {
    // A null id leaves citizenId out entirely, so the panel meets an entry without one.
    static platform::Value entry(platform::Value id, platform::Value coins, platform::Value gems) {
        platform::Value e = platform::Value::Dictionary{};
        if (!id.isNull()) e.set("citizenId", std::move(id));
        e.set("coins", std::move(coins));
        e.set("gems", std::move(gems));
        return e;
    }
    static platform::Value shop(platform::Value list, platform::Value list2) {
        return platform::Value::Dictionary{{"list", std::move(list)}, {"list2", std::move(list2)}};
    }
    std::shared_ptr<CitizensPurcharseView> openShop(const platform::Value& info) {
        return open<CitizensPurcharseView>(2021, info);
    }
    // The first ImageView among a button's subviews is its price icon; null if there is none.
    static std::shared_ptr<ui::ImageView> icon(const CunstomButton& button) {
        for (const auto& view : button.subviews())
            if (auto image = std::dynamic_pointer_cast<ui::ImageView>(view)) return image;
        return nullptr;
    }
};

TEST_F(CitizensPurcharseViewTest, SaleCardsTakeCoinsOrGems) {
    auto panel = openShop(shop(platform::Value::Array{entry("20001", 500, 10), entry("20002", 0, 10)},
                               platform::Value::Array{"30001"}));
    ASSERT_TRUE(panel);
    EXPECT_EQ(panel->viewTitle()->text(), "更换形象");
    ASSERT_EQ(panel->saleButtons().size(), 2u);
    // A coin card carries code 66, the price as value, the look id as value2 and type 2; the
    // string id "20001" is read as a number.
    const auto& coins = panel->saleButtons()[0];
    EXPECT_EQ(coins->title(ui::Button::State::Normal), "500");
    EXPECT_EQ(coins->btnInfo()->buttonIndex(), 66);
    EXPECT_EQ(coins->btnInfo()->value(), 500);
    EXPECT_EQ(coins->btnInfo()->value2(), 20001);
    EXPECT_EQ(coins->btnInfo()->type(), 2);
    ASSERT_TRUE(icon(*coins));
    EXPECT_EQ(icon(*coins)->image(), ImageCache::loadNamed("qy_show_coin.png"));
    EXPECT_EQ(icon(*coins)->frame(), ui::Rect(10, 4, 14, 14));
    // With coins 0 the card falls back to gems, giving type 1 and the gem price.
    const auto& gems = panel->saleButtons()[1];
    EXPECT_EQ(gems->title(ui::Button::State::Normal), "10");
    EXPECT_EQ(gems->btnInfo()->type(), 1);
    EXPECT_EQ(gems->btnInfo()->value(), 10);
    EXPECT_EQ(icon(*gems)->image(), ImageCache::loadNamed("qy_show_gems.png"));
    // The second card stands in the right column.
    EXPECT_EQ(gems->superview()->frame().origin, (ui::Point{165, 33}));
    // Each buy button sits at (6, 85) inside its card and measures 93 by 30.
    EXPECT_EQ(coins->frame(), ui::Rect(6, 85, 93, 30));

    // Tapping a sale card hands its info to the delegate, with value2 naming the look.
    tap(*coins);
    ASSERT_EQ(delegate.events.size(), 1u);
    EXPECT_EQ(delegate.events[0]->value2(), 20001);

    ASSERT_EQ(panel->ownedButtons().size(), 1u);
    // Owned cards carry code 67 and the look id as value, on a green background.
    const auto& owned = panel->ownedButtons()[0];
    EXPECT_EQ(owned->title(ui::Button::State::Normal), "更换形象");
    EXPECT_EQ(owned->btnInfo()->buttonIndex(), 67);
    EXPECT_EQ(owned->btnInfo()->value(), 30001);
    EXPECT_EQ(owned->backgroundImage(ui::Button::State::Normal), ImageCache::loadNamed("qy_btn_green1.png"));
}

TEST_F(CitizensPurcharseViewTest, ContentGrowsByRowsOfTwo) {
    platform::Value five = platform::Value::Array{};
    for (int i = 1; i <= 5; ++i)
        five.append(entry(std::to_string(20000 + i), 100, 0));
    auto panel = openShop(shop(five, platform::Value::Array{}));
    ASSERT_TRUE(panel);
    // Rows of two: five cards make three rows. Height is 24 plus 150 per row, so 474 here, 24 for
    // none and 174 for one.
    EXPECT_EQ(panel->scrollView()->contentSize().height, 474);
    EXPECT_EQ(panel->scrollView2()->contentSize().height, 24);
    // The fifth card opens the third row, in the left column at x 32, at 33 plus two steps of 136.
    EXPECT_EQ(panel->saleButtons()[4]->superview()->frame().origin, (ui::Point{32, 33 + 136 * 2}));
    // Tall screen: 30 lower and 58 taller than (12, 86, 296, 306).
    EXPECT_EQ(panel->scrollView()->frame(), ui::Rect(12, 116, 296, 364));
    EXPECT_EQ(CitizensPurcharseView::contentHeight(0), 24);
    EXPECT_EQ(CitizensPurcharseView::contentHeight(1), 174);
}

TEST_F(CitizensPurcharseViewTest, ALooksFigureIsMadeOnceItsCardComesNearTheSight) {
    platform::Value many = platform::Value::Array{};
    for (int i = 1; i <= 40; ++i)
        many.append(entry(std::to_string(20000 + i % 9), 100, 0));
    auto panel = openShop(shop(many, platform::Value::Array{"20001", "20002"}));
    ASSERT_TRUE(panel);
    ASSERT_EQ(panel->saleButtons().size(), 40u);
    auto hasFigure = [](const CunstomButton& button) {
        for (const auto& layer : button.superview()->layer().sublayers())
            if (std::dynamic_pointer_cast<CitizenLayer>(layer)) return true;
        return false;
    };
    // On opening, only cards near the visible part get a CitizenLayer: the first card has one and
    // the last does not.
    EXPECT_TRUE(hasFigure(*panel->saleButtons().front()));
    EXPECT_FALSE(hasFigure(*panel->saleButtons().back()));
    // More than 20 of the 40 cards are still waiting for a figure.
    EXPECT_GT(panel->figuresToMake(*panel->scrollView()), 20u);
    EXPECT_EQ(panel->figuresToMake(*panel->scrollView2()), 0u) << "the owned looks are all near";
    // Scrolled to its end, every card the scroll passed has its figure.
    ui::ScrollView& scroll = *panel->scrollView();
    // Stepping by the visible height up to the content height leaves no card between two offsets.
    for (double y = 0; y <= scroll.contentSize().height; y += scroll.bounds().size.height)
        scroll.setContentOffset({0, y});
    EXPECT_EQ(panel->figuresToMake(scroll), 0u);
    EXPECT_TRUE(hasFigure(*panel->saleButtons().back()));
}

TEST_F(CitizensPurcharseViewTest, UnreadableEntriesMakeNoCard) {
    // No card comes from the null id, from "abc" or from the bare 7. 20003, whose prices are not
    // numbers, does make one, and so does 20004 with coins -5.
    auto panel = openShop(shop(platform::Value::Array{entry(nullptr, 5, 5), entry("abc", 5, 5),
                                                      entry(20003, "x", "y"), 7, entry("20004", -5, 3)},
                               platform::Value::Array{"x", 20005, "20006"}));
    ASSERT_TRUE(panel);
    ASSERT_EQ(panel->saleButtons().size(), 2u);
    EXPECT_EQ(panel->saleButtons()[0]->btnInfo()->value2(), 20003);
    EXPECT_EQ(panel->saleButtons()[0]->btnInfo()->value(), 0) << "prices that are no numbers read 0";
    EXPECT_EQ(panel->saleButtons()[0]->btnInfo()->type(), 1);
    // A negative coin price is treated as none, so 20004 shows its 3 gems.
    EXPECT_EQ(panel->saleButtons()[1]->btnInfo()->value(), 3) << "no coins price: the gems price";
    ASSERT_EQ(panel->ownedButtons().size(), 2u);
    // In list2, "x" is dropped while both 20005 and "20006" are kept.
    EXPECT_EQ(panel->ownedButtons()[1]->btnInfo()->value(), 20006);
    scene->closeViewByTag(2021);
    // A null value opens an empty shop with no cards.
    auto empty = openShop(platform::Value());
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->saleButtons().empty());
    EXPECT_TRUE(empty->ownedButtons().empty());
}

TEST_F(CitizensPurcharseViewTest, TabsSwapTheScrollViewsAndTheGuideStep) {
    // The guide stands at step 4, so switching to the owned tab can show step 5.
    guide = {true, 4, {}, 0};
    auto panel =
        openShop(shop(platform::Value::Array{entry("20001", 500, 10)}, platform::Value::Array{"20002"}));
    ASSERT_TRUE(panel);
    EXPECT_FALSE(panel->scrollView()->isHidden());
    EXPECT_TRUE(panel->scrollView2()->isHidden());
    const auto& tabs = panel->tabs()->buttons();
    EXPECT_EQ(tabs[1]->frame(), ui::Rect(165, 80, 150, 34));
    EXPECT_EQ(tabs[0]->title(ui::Button::State::Normal), "个性形象");
    auto clicks = [&] {
        auto effects = sound->effects();
        return std::count(effects.begin(), effects.end(), "buttonClick.wav");
    };
    // Tapping the tab already shown shows no guide step and plays no click.
    tap(*tabs[0]);
    EXPECT_TRUE(guide.shown.empty());
    EXPECT_EQ(clicks(), 0);
    // The other tab shows step 5, plays one click and swaps which scroll view is hidden.
    tap(*tabs[1]);
    EXPECT_EQ(guide.shown, std::vector<int>{5});
    EXPECT_EQ(clicks(), 1);
    EXPECT_EQ(panel->currentSelectedType(), 1);
    EXPECT_TRUE(panel->scrollView()->isHidden());
    EXPECT_FALSE(panel->scrollView2()->isHidden());
    EXPECT_EQ(tabs[1]->backgroundImage(ui::Button::State::Normal),
              QYGlobal::capImageNamed("qy_btn_title_click3.png", 10, 0));
    // Closing reports nothing.
    tap(*panel->closeButton());
    EXPECT_FALSE(scene->getViewWithTag(2021));
    EXPECT_TRUE(delegate.events.empty());
}

TEST_F(CitizensPurcharseViewTest, TheHeaderMirrorsItsRightStar) {
    auto panel = openShop(shop(platform::Value::Array{}, platform::Value::Array{}));
    ASSERT_TRUE(panel);
    std::vector<std::shared_ptr<ui::ImageView>> stars;
    for (const auto& view : panel->scrollView()->subviews())
        if (auto image = std::dynamic_pointer_cast<ui::ImageView>(view);
            image && image->image() == ImageCache::loadNamed("qy_change_star.png"))
            stars.push_back(image);
    // The header has two star images, and the second is mirrored with x scale -1.
    ASSERT_EQ(stars.size(), 2u);
    EXPECT_EQ(stars[0]->layer().transform().sx, 1);
    EXPECT_EQ(stars[1]->layer().transform().sx, -1);
}

// ---- Through the controller

using platform::Value;

// The resident shop end to end: the controller's codes 65 to 67, its server
// link to a local game server and the real scene. The catalogue offers
// 20001 for 500 coins (or 10 gems), 20002 for 10 gems, 20003 at -10 gems
// and 20004, which the player owns already.

struct ShopGame {
    // Starts the server and writes settings that point at it. It then resets NetManager and
    // installs a controller setup with those settings and the scripted reachability, with both
    // links up. Finally it gives the player 100 coins, 30 gems and the owned look 20004 and seeds
    // the server's answers.
    explicit ShopGame(PanelTest& test)
        : test(test), game(*test.scene, test.host->runLoop(), test.dirs.home()) {
        EXPECT_TRUE(server.start());
        std::filesystem::path file = test.dirs.home() / "net-settings.json";
        {
            // Written in its own block, so the stream is closed and flushed before Settings::load
            // reads the file.
            Value settings = Value::Dictionary{{"gameHost", server.gameHost()},
                                               {"requestTimeoutSeconds", kTestRequestTimeoutSeconds}};
            std::ofstream out(file, std::ios::binary);
            out << settings.toJson();
        }
        NetManager::resetForTests();
        ControllerSetup setup = ControllerSetup::current();
        setup.settings = platform::Settings::load(file);
        setup.reachability = &reachability;
        setup.device.keychainUuid = "KEYCHAIN-UUID-0025";
        ControllerSetup::install(std::move(setup));
        reachability.setInternetReachable(true);
        reachability.setWifiReachable(true);

        UserInfo& user = General::userInfo[0];
        user.playerName = "阿楼";
        user.playerGender = "m";
        user.playerCitizenID = 20009;
        // Because 20004 is owned, it must appear on the owned tab and not among the sale cards.
        user.purcharseCitizenList = {20004};
        user.coins = 100;
        user.gems = 30;
        // 1043 answers with an empty list, and 1013 with the catalogue below.
        server.setData("1043", Value::Dictionary{{"list", Value::Dictionary{}}});
        server.setData("1013", catalogue());
        // The save on disk, as a start leaves it: the server hears of a look once a save holds it.
        EXPECT_TRUE(JsonData::getInstance().initAllData());
    }
    // NetManager is reset before the server stops.
    ~ShopGame() {
        NetManager::resetForTests();
        server.stop();
    }
    static Value catalogue() {
        return Value::Dictionary{
            {"list", Value::Array{Value::Dictionary{{"citizenId", "20001"}, {"coins", 500}, {"gems", 10}},
                                  Value::Dictionary{{"citizenId", "20002"}, {"coins", 0}, {"gems", 10}},
                                  Value::Dictionary{{"citizenId", "20003"}, {"coins", 0}, {"gems", -10}},
                                  Value::Dictionary{{"citizenId", "20004"}, {"coins", 80}, {"gems", 0}}}}};
    }

    // Runs the scene's loop until done() holds; a watchdog ends a lost wait.
    bool waitUntil(const std::function<bool()>& done) {
        return waitOnLoop(test.host->runLoop(), done);
    }
    bool settle() { return waitUntil(nothingUnderWay); }
    // Sends a bare button event with the given code through the bridge, as a menu press would.
    void press(int code) {
        auto info = std::make_shared<ButtonInfo>();
        info->setButtonIndex(code);
        game.buttonEventDelegate(info);
    }
    std::shared_ptr<CitizensPurcharseView> shop() {
        return std::dynamic_pointer_cast<CitizensPurcharseView>(test.scene->getViewWithTag(2021));
    }
    // The codes of the requests the server took, in order, as "1043".
    std::vector<std::string> actions() const {
        std::vector<std::string> out;
        for (const auto& request : server.requests())
            for (const auto& action : request.actions)
                out.push_back(action);
        return out;
    }
    // Each request's payload for one code, in order; requests without that code are skipped.
    std::vector<Value> sent(const std::string& code) const {
        std::vector<Value> out;
        for (const auto& request : server.requests())
            if (!request.dataFor(code).isNull()) out.push_back(request.dataFor(code));
        return out;
    }

    PanelTest& test;
    // Members are built in declaration order and destroyed in reverse: reachability first, then
    // the server, then the bridge.
    paneltest::ResidentBridge game;
    testserver::GameServer server;
    platform::ScriptedReachability reachability;
};

TEST_F(CitizensPurcharseViewTest, BuyingAndChoosingLooksThroughTheServer) {
    ShopGame g(*this);
    // The panel appears only once the loop has run the controller's requests.
    g.press(65);
    ASSERT_TRUE(g.waitUntil([&] { return static_cast<bool>(g.shop()); }));
    auto actions = g.actions();
    // Index of a code in the actions, or actions.size() if it never came.
    auto at = [&](const char* code) {
        return std::find(actions.begin(), actions.end(), code) - actions.begin();
    };
    EXPECT_LT(at("1043"), at("1013")) << "the data files are compared first";
    // This fails if 1013 was never sent.
    EXPECT_LT(at("1013"), static_cast<std::ptrdiff_t>(actions.size()));
    ASSERT_TRUE(g.settle());
    host->advance(PopView::kSlideDuration + 0.01);
    auto panel = g.shop();
    ASSERT_TRUE(panel);
    // The owned look is missing from the sale tab and on the owned tab.
    std::vector<int> sale;
    for (const auto& b : panel->saleButtons())
        sale.push_back(b->btnInfo()->value2());
    EXPECT_EQ(sale, (std::vector<int>{20001, 20002, 20003}));
    ASSERT_EQ(panel->ownedButtons().size(), 1u);
    EXPECT_EQ(panel->ownedButtons()[0]->btnInfo()->value(), 20004);
    auto kept = platform::AtomicFile::readFile(dirs.home() / "Documents" / "purcharse_citizens.json");
    EXPECT_TRUE(kept) << "the catalogue is kept for a start without network";

    // Too few coins: the dialog, nothing paid, the shop stays.
    tap(*panel->saleButtons()[0]);
    // One alert with SystemInfo's text 2005, and the coins stay at 100.
    ASSERT_EQ(g.game.alerts.size(), 1u);
    EXPECT_EQ(g.game.alerts[0], SystemInfo::getInfo(2005));
    EXPECT_EQ(General::userInfo[0].coins, 100);
    EXPECT_TRUE(g.shop());

    // A price below 0 is refused: nothing paid (no gems gained), the look stays.
    {
        // LogCapture collects errors while it lives, and the negative-price tap must log exactly
        // one.
        LogCapture log;
        tap(*panel->saleButtons()[2]);
        ASSERT_EQ(log.errors.size(), 1u);
    }
    // The card still shows -10 after the refusal.
    EXPECT_EQ(panel->saleButtons()[2]->btnInfo()->value(), -10);
    EXPECT_EQ(General::userInfo[0].gems, 30);
    EXPECT_EQ(General::userInfo[0].playerCitizenID, 20009);
    EXPECT_TRUE(g.shop());

    // Enough coins: paid, the shop closes, the player is the look, the server hears of it.
    General::userInfo[0].coins = 1000;
    g.server.clearRequests();
    tap(*panel->saleButtons()[0]);
    // 500 is taken from 1000 and the gems stay untouched.
    EXPECT_EQ(General::userInfo[0].coins, 500);
    EXPECT_EQ(General::userInfo[0].gems, 30);
    EXPECT_FALSE(g.shop());
    EXPECT_EQ(General::userInfo[0].playerCitizenID, 20001);
    // The new look joins the owned list after 20004.
    EXPECT_EQ(General::userInfo[0].purcharseCitizenList, (std::vector<int>{20004, 20001}));
    ASSERT_TRUE(g.settle());
    auto saved = g.sent("1002");
    ASSERT_EQ(saved.size(), 1u);
    // The 1002 payload sends the look id as a string next to name and gender.
    EXPECT_EQ(saved[0].toJson(), R"({"name":"阿楼","gender":"m","citizen_id":"20001"})");
    auto note = DailyNoteManager::getInstance().generatedString();
    ASSERT_TRUE(note);
    EXPECT_NE(note->find("1021|500|30"), std::string::npos) << *note;

    // An owned look is put on again without paying.
    g.press(65);
    ASSERT_TRUE(g.waitUntil([&] { return static_cast<bool>(g.shop()); }));
    ASSERT_TRUE(g.settle());
    host->advance(PopView::kSlideDuration + 0.01);
    panel = g.shop();
    ASSERT_TRUE(panel);
    // Both 20004 and 20001 are owned now.
    ASSERT_EQ(panel->ownedButtons().size(), 2u);
    g.server.clearRequests();
    // The owned tab is shown first, and its first card is 20004.
    tap(*panel->tabs()->buttons()[1]);
    tap(*panel->ownedButtons()[0]);
    EXPECT_FALSE(g.shop());
    EXPECT_EQ(General::userInfo[0].playerCitizenID, 20004);
    // Putting on an owned look takes no coins.
    EXPECT_EQ(General::userInfo[0].coins, 500);
    ASSERT_TRUE(g.settle());
    ASSERT_EQ(g.sent("1002").size(), 1u);
    EXPECT_EQ(g.sent("1002")[0]["citizen_id"], Value("20004"));
}

TEST_F(CitizensPurcharseViewTest, WithoutNetworkTheKeptCatalogueOrNone) {
    ShopGame g(*this);
    // Without internet the press opens the shop at once, with no kept file: no sale cards, only
    // the owned 20004.
    g.reachability.setInternetReachable(false);
    g.press(65);
    auto panel = g.shop();
    ASSERT_TRUE(panel) << "no file yet: the shop opens all the same";
    EXPECT_TRUE(panel->saleButtons().empty());
    ASSERT_EQ(panel->ownedButtons().size(), 1u);
    // No request at all reaches the server.
    EXPECT_TRUE(g.server.requests().empty());
    tap(*panel->closeButton());
    EXPECT_TRUE(std::none_of(g.game.events.begin(), g.game.events.end(), [](auto e) {
        return e.first == 42;
    })) << "closing the shop reports nothing";
}

} // namespace
