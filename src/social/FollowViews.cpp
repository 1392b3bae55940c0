/*
 * Registers the social popups and panels with `PanelRegistry` under string names, so the scene can
 * open them by name. Three are built by factories that unpack the request data into constructor
 * arguments: `FollowView`, `FollowAlertView` and `ShareView`. The other five are registered by
 * type alone.
 */
#include "social/FollowViews.h"

#include "social/AddressBookView.h"
#include "social/FollowAlertView.h"
#include "social/FollowDetailView.h"
#include "social/FollowView.h"
#include "social/FriendShareView.h"
#include "social/InvitationIntroduceView.h"
#include "social/RecommendFriendsView.h"
#include "social/ShareView.h"

#include "shell/PanelRegistry.h"

void registerFollowViews() {
    // Data: {"followID", "name", "type"}; the scene then gives the server id.
    PanelRegistry::registerView("FollowView", [](const PanelRegistry::ViewArgs& args) -> ui::ViewPtr {
        // The follow id, name and type come straight from the request data. The server id is set
        // later, through `setServerID`.
        return ui::make<FollowView>(args.data["followID"].stringValue(), args.data["name"].stringValue(),
                                    args.data["type"].intValue());
    });
    // Data: the answer of 1026.
    PanelRegistry::registerView("FollowAlertView", [](const PanelRegistry::ViewArgs& args) -> ui::ViewPtr {
        // The alert receives the whole data value, not selected fields.
        return ui::make<FollowAlertView>(args.data);
    });
    // These panels are registered by type only, so the registry builds them and passes the data on
    // through their own update.
    PanelRegistry::registerPanel<InvitationIntroduceView>("InvitationIntroduceView");
    PanelRegistry::registerPanel<FollowDetailView>("FollowDetailView");
    PanelRegistry::registerPanel<RecommendFriendsView>("RecommendFriendsView");
    PanelRegistry::registerPanel<FriendShareView>("FriendShareView");
    PanelRegistry::registerPanel<AddressBookView>("AddressBookView");
    // Data: {"text", "type"}, with the picture to post.
    PanelRegistry::registerView("ShareView", [](const PanelRegistry::ViewArgs& args) -> ui::ViewPtr {
        // `ShareView` is the only factory that uses `args.image` as well as the data.
        return ui::make<ShareView>(args.data["text"].stringValue(), args.image, args.data["type"].intValue());
    });
}
