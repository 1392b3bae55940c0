#include "AppTestSupport.h"

#include "progress/TaskListView.h"

#include "shell/NotifyView.h"

#include "controller/ControllerSetup.h"
#include "controller/ProgressServices.h"

#include "model/TaskItem.h"
#include "model/TaskManage.h"

#include "platform/Reachability.h"

#include <map>

using namespace apptest;

// The game with nothing listening on its server's host: no data file ever arrives.
class OfflineTest : public AppTest {
  protected:
    bool online() const override { return false; }
};

TEST_F(OfflineTest, AfterTheGuideTheTaskListShowsTasksAndTheSaveKeepsThem) {
    writeTowerSave();
    start();
    ASSERT_TRUE(settle());
    host->advance(6); // a task tick
    EXPECT_TRUE(server.requests().empty());
    EXPECT_EQ(General::userInfo[0].task.size(), XMLInfo::tasks().size());
    std::map<int, TaskItem*> visible;
    TaskManage::getInstance()->getTaskList(visible);
    EXPECT_FALSE(visible.empty());

    ControllerSetup::progressServices().showTaskList();
    host->advance(1);
    auto panel = std::dynamic_pointer_cast<TaskListView>(scene()->getViewWithTag(TaskListView::kTag));
    ASSERT_NE(panel, nullptr);
    EXPECT_FALSE(panel->list().array().empty());

    ui::Application::getInstance().enterBackground();
    ASSERT_TRUE(settle()); // the save is written off the main thread
    std::optional<platform::Value> save =
        platform::Value::fromJson(readFile(home.documents() / JsonData::kSaveFile));
    ASSERT_TRUE(save.has_value());
    EXPECT_EQ((*save)["u"]["t"].count(), XMLInfo::tasks().size());
}

// The game server is down when the game starts, and comes back on its
// address while the player plays. The game keeps its answer "cannot be
// reached" for a few seconds; once that answer is older, the player's first
// tap that asks the server waits for a new check and goes out, rather than
// failing on the old answer.
class ServerBackTest : public AppTest {};

TEST_F(ServerBackTest, TheFirstTapAfterTheServerComesBackGoesOut) {
    const std::string kTip = NetManager::kNetworkTip;
    const int port = server.server().port();
    server.stop();
    startPastTheGuide();
    closeTaskBanners();
    // The notice row of the settings: the server cannot be reached.
    tapSettingsRow(85);
    EXPECT_TRUE(onScreen(kTip));
    auto* settings = panel<SettingView>(3003);
    ASSERT_NE(settings, nullptr);
    CunstomButton* notices = findButton(*settings, 85);
    ASSERT_NE(notices, nullptr);

    ASSERT_TRUE(server.start(port));
    host->advance(std::max(NotifyView::kDuration, platform::SystemReachability::kKeepSeconds) + 1);
    ASSERT_FALSE(onScreen(kTip));
    tapView(notices);
    EXPECT_FALSE(onScreen(kTip));
    const std::vector<testserver::GameRequest> asked = server.requests();
    EXPECT_TRUE(std::any_of(asked.begin(), asked.end(), [](const testserver::GameRequest& request) {
        return request.actions == std::vector<std::string>{"1060"};
    })) << "the notices were not asked for";
}
