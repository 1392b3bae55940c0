#pragma once

// Makes the follow popups and the invitation panel openable by the scene
// ("FollowView", "FollowAlertView", panel "InvitationIntroduceView"). The app calls it at start.
void registerFollowViews();
