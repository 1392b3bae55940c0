#pragma once

// Makes the follow popups and the share editor openable by the scene
// ("FollowView", "FollowAlertView", "ShareView") and the social panels (the invitation,
// follower, recommendation, friend-share and address-book panels). The app calls it at start.
void registerFollowViews();
