#include "progress/ProgressViews.h"

#include "progress/TaskListView.h"

#include "shell/PanelRegistry.h"

void registerProgressViews() {
    PanelRegistry::registerPanel<TaskListView>("TaskListView");
}
