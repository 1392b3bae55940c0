#include "AppTestSupport.h"

#include "progress/TaskListView.h"

#include "controller/ControllerSetup.h"
#include "controller/ProgressServices.h"

#include "model/TaskItem.h"
#include "model/TaskManage.h"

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
    std::optional<platform::Value> save =
        platform::Value::fromJson(readFile(home.documents() / JsonData::kSaveFile));
    ASSERT_TRUE(save.has_value());
    EXPECT_EQ((*save)["u"]["t"].count(), XMLInfo::tasks().size());
}
