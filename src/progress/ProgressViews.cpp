/*
 * Registers three progress views with the panel registry: the task list and the notice board as
 * panel types, and the sign-in series through a factory given the args' data.
 */
#include "progress/ProgressViews.h"

#include "progress/LocalMarkView.h"
#include "progress/NoticeView.h"
#include "progress/TaskListView.h"

#include "shell/PanelRegistry.h"

void registerProgressViews() {
    PanelRegistry::registerPanel<TaskListView>("TaskListView");
    PanelRegistry::registerView("LocalMarkView", [](const PanelRegistry::ViewArgs& args) -> ui::ViewPtr {
        return ui::make<LocalMarkView>(args.data);
    });
    PanelRegistry::registerPanel<NoticeView>("NoticeView");
}
