/*
 * Registers the sign-in series by name, with a factory that passes the args' data, and registers
 * the notice board as a panel type.
 */
#include "progress/Progress.h"

#include "progress/LocalMarkView.h"
#include "progress/NoticeView.h"

#include "shell/PanelRegistry.h"

void registerProgressViews() {
    PanelRegistry::registerView("LocalMarkView", [](const PanelRegistry::ViewArgs& args) -> ui::ViewPtr {
        return ui::make<LocalMarkView>(args.data);
    });
    PanelRegistry::registerPanel<NoticeView>("NoticeView");
}
