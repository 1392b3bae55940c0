#include "AppTestSupport.h"
#include "GuideFinger.h"

#include "panels/CharacterCreationView.h"
#include "panels/CitizenListView.h"
#include "panels/DecorationTypeView.h"
#include "panels/HouseView.h"
#include "panels/RecruitmentResultView.h"
#include "panels/RecruitmentView.h"
#include "panels/RenovationView.h"
#include "panels/ShopView.h"
#include "panels/StorageView.h"

#include "model/GoodsInfo.h"
#include "model/OrderInfo.h"
#include "model/TaskItem.h"
#include "model/TaskManage.h"

#include "platform/Crypto.h"

#include "progress/GuideView.h"
#include "progress/PlayerGuideManager.h"
#include "progress/TaskListView.h"

#include "shell/GuideSeam.h"
#include "shell/MenuBar.h"
#include "shell/PopView.h"

#include "ui/TextInput.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <set>

using namespace apptest;

namespace {

enum class Network { Offline, GameServer };

// A new player's first hour on an empty home, played only by taps and drags
// at window points as the mouse gives them, and by typing into the field
// that has the focus. The game is read to find where to tap and to check
// what the player sees; it is never moved on by a call.
class FirstHourTest : public AppTest, public ::testing::WithParamInterface<Network> {
  protected:
    bool online() const override { return GetParam() == Network::GameServer; }
    void SetUp() override {
        AppTest::SetUp();
        start();
        ASSERT_TRUE(settle());
        host->advance(1); // the splash has gone
    }

    // A tap on a view; a task-done banner in the way is closed first.
    void tapView(const ui::View* view, double wait = 0.3) {
        ASSERT_NE(view, nullptr);
        closeTaskBanners();
        tapAt(windowFrame(*view).center(), wait);
    }
    // Typing as the window takes it from the keyboard.
    void type(const std::string& text) {
        ASSERT_TRUE(host->window().sendText(text)) << "no field the player sees has the focus";
    }
    std::shared_ptr<GuideView> overlay() { return PlayerGuideManager::getInstance().guideView(); }
    void picture(const std::string& name) {
        if (const char* dir = std::getenv("TOWER_SCREENSHOT_DIR")) {
            host->render();
            host->compositor().writePng(std::string(dir) + "/hour-" + name + ".png");
        }
    }

    // Name, look, "确定": the guide starts.
    void createCharacter() {
        auto* creation = dynamic_cast<CharacterCreationView*>(scene()->playerCreateView().get());
        ASSERT_NE(creation, nullptr) << "no character creation on an empty home";
        picture("creation");
        ui::Rect create = windowFrame(*creation->createButton());
        EXPECT_TRUE(orange(pixel(create.origin.x + 6, create.center().y))) << "no orange \"确定\"";
        tapView(creation->textField().get());
        type("小塔主");
        tapView(creation->board2().get());
        tapView(creation->createButton().get());
        EXPECT_EQ(scene()->playerCreateView(), nullptr) << alertText();
    }

    // Every step of the guide, tapping where the finger points; the finger's
    // tip lies on what the step lets through.
    void followGuide() {
        host->advance(0.3);
        std::vector<int> steps;
        walkGuide([&](GuideView& view, int step, bool fresh) {
            if (fresh) {
                steps.push_back(step);
                picture("guide-" + std::to_string(step));
            }
            if (step == 1 || step == 24) {
                tapAt({160, 300}, 0.5);
                return;
            }
            if (!view.finger()) {
                host->advance(1); // the game moves on by itself
                return;
            }
            host->advance(0.5); // a panel has slid in
            ui::Point tip = fingerTip(view);
            if (fresh) {
                ui::View* target = tapTarget(host->window().hitTest(view.touchRects().front().center()));
                ASSERT_NE(target, nullptr) << "step " << step;
                EXPECT_TRUE(windowFrame(*target).contains(tip))
                    << "step " << step << ": the tip at (" << tip.x << ", " << tip.y << "), the target at "
                    << describe(windowFrame(*target));
            }
            tapAt(tip, 0.5);
        });
        ASSERT_FALSE(steps.empty());
        EXPECT_EQ(steps.front(), 1);
        EXPECT_EQ(steps.back(), 24);
        EXPECT_FALSE(GuideSeam::needGuide());
        picture("guide-end");
    }

    void buyFloor() {
        dismissAlerts();
        int before = scene()->floorCount();
        while (scene()->scrollView()->contentOffset().y > 0) {
            host->drag({160, 150}, {160, 450}, 0.5);
            host->advance(3);
        }
        tapView(scene()->viewWithTag(MainView::kRoofButtonTag).get(), 1);
        ASSERT_NE(topAlert(), nullptr) << "the roof offers no floor";
        tapAlertButton(AlertView::kApplyTag);
        host->advance(1);
        ASSERT_EQ(scene()->floorCount(), before + 1) << alertText();
    }
    // A rough floor becomes a kind (0 shops, 1 houses, 2 the warehouse), the row'th of its list.
    void renovate(int floor, int kind, int row) {
        tapFloor(floor);
        auto* chooser = dynamic_cast<DecorationTypeView*>(topPanel());
        ASSERT_NE(chooser, nullptr) << "no kind chooser";
        tapView(chooser->buttons().at(kind).get(), 1);
        auto* list = dynamic_cast<RenovationView*>(topPanel());
        ASSERT_NE(list, nullptr) << "no renovation list";
        host->advance(1);
        ui::TableViewCellPtr cell = list->tableView()->cellForRowAtIndexPath({0, row});
        tapView(cell.get(), 1);
        if (topAlert()) tapAlertButton(topAlert()->applyButton() ? AlertView::kApplyTag : 6);
    }
    // Drags the tower until the floor is in the middle of the screen, then taps it.
    void tapFloor(int floor, double wait = 1) {
        for (int i = 0; i < 10; ++i) {
            double y = windowFrame(*scene()->floorView(floor)).center().y;
            double middle = height() / 2;
            if (std::abs(y - middle) < 60) break;
            double by = std::clamp(middle - y, -200.0, 200.0);
            host->drag({160, middle - by / 2}, {160, middle + by / 2}, 0.5);
            host->advance(3);
        }
        tapView(scene()->floorView(floor), wait);
    }
    // The button of the view tree that sends that event.
    static CunstomButton* findButton(ui::View& root, int index, int value) {
        for (const ui::ViewPtr& view : root.subviews()) {
            if (auto* button = dynamic_cast<CunstomButton*>(view.get()))
                if (button->btnInfo()->buttonIndex() == index && button->btnInfo()->value() == value)
                    return button;
            if (CunstomButton* inner = findButton(*view, index, value)) return inner;
        }
        return nullptr;
    }
    void closePanels() {
        for (int i = 0; i < 5 && topPanel(); ++i)
            tapView(topPanel()->closeButton().get(), 1);
    }
    // Waits for a floor under construction and opens it with a tap.
    void waitBuilt(int floor) {
        for (int s = 0; s < 4000 && scene()->floorView(floor)->floorInfo()->type() == 3; s += 10) {
            host->advance(10);
            dismissAlerts();
        }
        ASSERT_NE(scene()->floorView(floor)->floorInfo()->type(), 3)
            << "floor " << floor << " is never built";
        // The first tap opens the floor.
        tapFloor(floor, 2);
        dismissAlerts();
        closePanels();
    }
    // The visible tasks and their states.
    std::map<int, int> taskIds() {
        std::map<int, TaskItem*> list;
        TaskManage::getInstance()->getTaskList(list);
        std::map<int, int> ids;
        for (const auto& [id, task] : list)
            ids[id] = task->state;
        return ids;
    }
    static bool orange(const std::array<int, 3>& c) {
        return c[0] > 200 && c[1] > 80 && c[1] < 180 && c[2] < 80;
    }
    // The colour at a window point as the screen shows it now (0-255 each).
    std::array<int, 3> pixel(double x, double y) {
        host->render();
        ui::Color c = host->compositor().pixel(static_cast<int>(x), static_cast<int>(y));
        return {static_cast<int>(c.r * 255 + 0.5), static_cast<int>(c.g * 255 + 0.5),
                static_cast<int>(c.b * 255 + 0.5)};
    }
};

TEST_P(FirstHourTest, ANewPlayerPlaysTheFirstHourAndFindsItAllAgain) {
    ASSERT_NO_FATAL_FAILURE(createCharacter());
    ASSERT_NO_FATAL_FAILURE(followGuide());
    EXPECT_EQ(General::userInfo[0].guideFlag, 100);
    if (topAlert()) tapAlertButton(6);
    tapView(scene()->buttonMap().at("2").get(), 1);
    picture("tasks");
    if (auto* tasks = dynamic_cast<TaskListView*>(
            scene()->viewList().empty() ? nullptr : scene()->viewList().back().get()))
        EXPECT_GT(tasks->tableView()->numberOfRows(), 0) << "the task list is empty";
    else
        ADD_FAILURE() << "no task list";
    if (!scene()->viewList().empty()) tapView(scene()->viewList().back()->closeButton().get(), 1);

    // A new house and a new shop, opened when built.
    buyFloor();
    renovate(5, 1, 0);
    waitBuilt(5);
    buyFloor();
    renovate(6, 0, 0);
    waitBuilt(6);
    picture("renovated");
    EXPECT_EQ(scene()->floorView(5)->floorInfo()->type(), 5);
    EXPECT_EQ(scene()->floorView(6)->floorInfo()->type(), 6);

    // The guide's shop sold out meanwhile: a tap collects its sale.
    int before = scene()->menuBar()->coins();
    tapFloor(4);
    dismissAlerts();
    EXPECT_GT(scene()->menuBar()->coins(), before) << "no sale collected";

    // A resident for the new house: an advertisement, its applicants, one hired.
    tapFloor(5);
    auto* house = dynamic_cast<HouseView*>(topPanel());
    ASSERT_NE(house, nullptr) << "no house panel";
    tapView(house->tableView()->cellForRowAtIndexPath({0, 0}).get(), 1);
    auto* recruitment = dynamic_cast<RecruitmentView*>(topPanel());
    ASSERT_NE(recruitment, nullptr) << "no recruitment panel";
    tapView(recruitment->rows().at(0).get(), 1);
    dismissAlerts();
    closePanels();
    host->advance(600);
    dismissAlerts();
    tapFloor(5);
    house = dynamic_cast<HouseView*>(topPanel());
    ASSERT_NE(house, nullptr) << "no house panel";
    tapView(house->tableView()->cellForRowAtIndexPath({0, 0}).get(), 1);
    auto* applicants = dynamic_cast<RecruitmentResultView*>(topPanel());
    ASSERT_NE(applicants, nullptr) << "no applicants";
    tapView(applicants->replyButton().get(), 1);
    dismissAlerts();
    closePanels();
    int newcomer = 0;
    for (const auto& [id, resident] : General::CitizenInfoMap)
        if (resident && resident->homeId == 5) newcomer = id;
    ASSERT_NE(newcomer, 0) << "nobody moved into the new house";

    // The newcomer manages the new shop, which is restocked.
    tapFloor(6);
    ASSERT_NE(dynamic_cast<ShopView*>(topPanel()), nullptr) << "no shop panel";
    tapView(findButton(*topPanel(), ShopView::kButtonIndex, 1), 1);
    auto* staff = dynamic_cast<CitizenListView*>(topPanel());
    ASSERT_NE(staff, nullptr) << "no resident list";
    int row = 0;
    for (; row < static_cast<int>(staff->currentArray().size()); ++row)
        if (staff->currentArray()[row]->citizenId() == newcomer) break;
    ASSERT_LT(row, static_cast<int>(staff->currentArray().size())) << "the newcomer is not in the list";
    tapView(staff->tableView()->cellForRowAtIndexPath({0, row}).get(), 1);
    dismissAlerts();
    picture("staffed");
    EXPECT_EQ(General::CitizenInfoMap.at(newcomer)->shopId, 6);
    auto* shop = dynamic_cast<ShopView*>(topPanel());
    ASSERT_NE(shop, nullptr) << "no shop panel after the staffing";
    tapView(shop->stockButton().get(), 1);
    dismissAlerts();
    closePanels();
    const OrderInfo& sale = *General::floorInfoMap.at(6)->orderInfo;
    EXPECT_EQ(sale.status, 2) << "the sale has not started";
    for (int s = 0; s < 7200 && sale.status == 2; s += 60) {
        host->advance(60);
        dismissAlerts();
    }
    before = scene()->menuBar()->coins();
    tapFloor(6);
    dismissAlerts();
    EXPECT_GT(scene()->menuBar()->coins(), before) << "the new shop's sale is not collected";
    closePanels();

    // The warehouse's next level.
    tapFloor(2);
    auto* storage = dynamic_cast<StorageView*>(topPanel());
    ASSERT_NE(storage, nullptr) << "no warehouse panel";
    tapView(storage->upgradeButton().get(), 1);
    if (topAlert()) tapAlertButton(topAlert()->applyButton() ? AlertView::kApplyTag : 6);
    host->advance(1);
    EXPECT_EQ(General::floorInfoMap.at(2)->goodsInfo->level, 2);
    if (topPanel()) tapView(topPanel()->closeButton().get(), 1);

    // Floors to ten, paid for in coins, then in gems.
    while (scene()->floorCount() < 10 && !HasFatalFailure())
        buyFloor();
    ASSERT_EQ(scene()->floorCount(), 10);
    picture("ten-floors");
    // The red roof, and under it the tenth floor's bare grey wall.
    auto roof = pixel(260, 110);
    EXPECT_TRUE(roof[0] > 150 && roof[1] < 100 && roof[2] < 100)
        << roof[0] << "," << roof[1] << "," << roof[2];
    auto wall = pixel(200, windowFrame(*scene()->floorView(10)).origin.y + 80);
    EXPECT_TRUE(wall[0] == wall[1] && wall[1] == wall[2] && wall[0] > 100)
        << "floor 10 is not rough on screen";

    // The tower as the player leaves it.
    int coins = scene()->menuBar()->coins();
    int gems = scene()->menuBar()->gems();
    std::vector<std::pair<int, int>> floors;
    for (int n = 1; n <= 10; ++n)
        floors.push_back(
            {scene()->floorView(n)->floorInfo()->sysId(), scene()->floorView(n)->floorInfo()->type()});
    std::set<int> residents;
    for (const auto& [id, resident] : General::CitizenInfoMap)
        if (resident && resident->homeId > 0) residents.insert(id);
    EXPECT_GE(residents.size(), 1u);
    std::map<int, int> tasks = taskIds();
    EXPECT_FALSE(tasks.empty());

    ui::Application::getInstance().enterBackground();
    ASSERT_TRUE(settle());
    host->advance(1);
    // The save on disk and its check value in the player's defaults.
    EXPECT_TRUE(std::filesystem::exists(home.documents() / "info.json"));
    std::optional<platform::Value> save = platform::Value::fromJson(readFile(home.documents() / "info.json"));
    ASSERT_TRUE(save.has_value()) << "the save is not JSON";
    EXPECT_EQ((*save)["f"].count(), 10u);
    platform::UserDefaults stored(home.path() / platform::UserDefaults::kFileName);
    platform::Value check = stored.get(JsonData::kCheckKey);
    ASSERT_TRUE(check.isString()) << "no check value beside the save";
    std::string text = readFile(home.documents() / "info.json");
    EXPECT_EQ(check.stringValue(),
              platform::Crypto::md5Hex(platform::Crypto::md5Hex(text) + platform::Settings().checkSalt()));

    if (online()) {
        // The server heard the login and got the whole save after the guide.
        bool login = false, upload = false;
        for (const testserver::GameRequest& request : server.requests())
            for (const std::string& action : request.actions) {
                login = login || action == testserver::GameServer::kLogin;
                upload = upload || (action == "1011" && request.dataFor("1011")["game_data"].isString());
            }
        EXPECT_TRUE(login);
        EXPECT_TRUE(upload) << "no save reached the server";
    }

    // The program ends; it starts again on the same home.
    restart();
    ASSERT_TRUE(settle());
    host->advance(1);
    dismissAlerts();
    // The floors' pictures are read on their own queue.
    FloorView::floorQueue().waitIdle();
    host->advance(1);
    picture("again");
    // The warehouse's boxes are on screen again, wooden brown.
    auto boxes = pixel(250, windowFrame(*scene()->floorView(2)).origin.y + 75);
    EXPECT_TRUE(orange(boxes) || (boxes[0] > boxes[1] && boxes[1] > boxes[2] && boxes[0] > 150))
        << boxes[0] << "," << boxes[1] << "," << boxes[2];
    EXPECT_EQ(scene()->playerCreateView(), nullptr);
    EXPECT_EQ(overlay(), nullptr);
    ASSERT_EQ(scene()->floorCount(), 10);
    for (int n = 1; n <= 10; ++n)
        EXPECT_EQ((std::pair<int, int>{scene()->floorView(n)->floorInfo()->sysId(),
                                       scene()->floorView(n)->floorInfo()->type()}),
                  floors[n - 1])
            << "floor " << n;
    EXPECT_EQ(scene()->menuBar()->coins(), coins);
    EXPECT_EQ(scene()->menuBar()->gems(), gems);
    std::set<int> residentsAgain;
    for (const auto& [id, resident] : General::CitizenInfoMap)
        if (resident && resident->homeId > 0) residentsAgain.insert(id);
    EXPECT_EQ(residentsAgain, residents);
    // The tasks go on where they were (the tenth floor may have shown more).
    std::map<int, int> tasksAgain = taskIds();
    for (const auto& [id, state] : tasks) {
        ASSERT_EQ(tasksAgain.count(id), 1u) << "task " << id << " is gone";
        EXPECT_EQ(tasksAgain.at(id), state) << "task " << id;
    }
}

INSTANTIATE_TEST_SUITE_P(Networks, FirstHourTest, ::testing::Values(Network::Offline, Network::GameServer),
                         [](const auto& info) {
                             return info.param == Network::Offline ? std::string("Offline")
                                                                   : std::string("GameServer");
                         });

} // namespace
