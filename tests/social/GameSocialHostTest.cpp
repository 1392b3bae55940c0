/*
 * Checks that GameSocialHost passes the social helpers' requests on to the controller and the
 * scene. The waiting overlay toggles both GameConvert's waiting flag and the shell overlay.
 * Questions and notifications reach the view, and a share success shows a message. The fixture's
 * view and shell fakes record calls as strings, which viewHeard and shellHeard search. Friend
 * changes for networks 1, 2, 3 and 7 make the model reload stored friends, checked in the map
 * General gives for add type 8.
 */
#include "controller/ControllerTestSupport.h"

#include "controller/GameConvert.h"
#include "model/General.h"
#include "social/GameSocialHost.h"

#include <algorithm>

namespace {

class GameSocialHostTest : public ControllerTest {
  protected:
    bool viewHeard(const std::string& call) const {
        return std::find(view.calls.begin(), view.calls.end(), call) != view.calls.end();
    }
    bool shellHeard(const std::string& call) const {
        return std::find(shell.calls.begin(), shell.calls.end(), call) != shell.calls.end();
    }
};

TEST_F(GameSocialHostTest, TheHelpersReachTheControllerAndTheScene) {
    GameSocialHost host;
    host.showWaiting();
    EXPECT_TRUE(GameConvert::getInstance().isWaiting());
    EXPECT_TRUE(shellHeard("showWaitingOverlay"));
    host.hideWaiting();
    EXPECT_FALSE(GameConvert::getInstance().isWaiting());
    EXPECT_TRUE(shellHeard("hideWaitingOverlay"));

    int answered = -1;
    host.askQuestion("是否重新下载？", [&](int index) { answered = index; });
    ASSERT_TRUE(viewHeard("showMessageWithCancel 是否重新下载？"));
    ASSERT_FALSE(view.answers.empty());
    // Invokes the recorded answer callback by hand to act as the user confirming.
    view.answers.back()(SocialHost::kConfirmIndex);
    EXPECT_EQ(answered, SocialHost::kConfirmIndex);

    host.showNotification("下载失败！");
    EXPECT_TRUE(viewHeard("showNotification 下载失败！"));

    host.shareSuccess(2);
    EXPECT_TRUE(std::any_of(view.calls.begin(), view.calls.end(), [](const std::string& call) {
        // A prefix match, since the message may go on past the share text.
        return call.rfind("showMessage 分享到腾讯微博成功", 0) == 0;
    }));

    // The model reads the stored friends again through the social services.
    social.renren = platform::Value::Array{platform::Value::Dictionary{{"id", "5"}, {"name", "五"}, {"sex", "0"}}};
    for (int network : {1, 2, 3, 7})
        host.friendsChanged(network);
    FriendInfoMaps* renren = General::getFriendInfoMapByAddType(8);
    ASSERT_NE(renren, nullptr);
    // Friend 5 must appear in exactly one of the map's first two entries.
    EXPECT_TRUE((*renren)[0].count("5") + (*renren)[1].count("5") == 1);
    host.setGender("f");
}

} // namespace
