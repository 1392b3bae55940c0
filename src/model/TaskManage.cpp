#include "model/TaskManage.h"

#include "model/General.h"
#include "model/TaskItem.h"
#include "model/XMLInfo.h"

void TaskManage::syncTasks() {
    auto& tasks = General::userInfo[0].task;
    const auto& table = XMLInfo::tasks();
    std::erase_if(tasks, [&](const auto& entry) { return !table.count(entry.first); });
    for (const auto& [id, row] : table)
        if (!tasks.count(id)) tasks[id] = std::make_unique<TaskItem>();
}
