#include "social/FollowViews.h"

#include "social/FollowAlertView.h"
#include "social/InvitationIntroduceView.h"

#include "shell/PanelRegistry.h"

void registerFollowViews() {
    // Data: the answer of 1026.
    PanelRegistry::registerView("FollowAlertView", [](const PanelRegistry::ViewArgs& args) -> ui::ViewPtr {
        return ui::make<FollowAlertView>(args.data);
    });
    PanelRegistry::registerPanel<InvitationIntroduceView>("InvitationIntroduceView");
}
