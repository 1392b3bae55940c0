/*
 * Tests GameConvert and the model-glue functions by firing view events into the model and calling
 * its methods. Each test then compares the calls BridgeTest records on the player's view, the
 * visit scene, the shell, the money and progress services and analytics. Each test checks the
 * order of those calls as well as their arguments.
 */
#include "BridgeTestSupport.h"

#include "controller/GameConvert.h"
#include "controller/ModelGlue.h"

#include "model/CitizenInfo.h"
#include "model/EventBase.h"
#include "model/EventManage.h"
#include "model/FloorInfo.h"
#include "model/General.h"

#include <climits>
#include <string>
#include <vector>

// The controller's view calls, with the scene, the visit scene, the shell
// and the services recorded.
class GameConvertTest : public BridgeTest {
  protected:
    GameConvert& convert = GameConvert::getInstance();
};

TEST_F(GameConvertTest, WhileAVisitedTowerIsBuiltItsFloorsAndResidentsGoToTheVisitScene) {
    // Set as initialised while visiting, to show that visiting alone keeps the offers unchecked.
    GameConvert::setInited(true);
    social.visiting = true;
    FloorInfo* floor = addFloor(2, 5001);
    CitizenInfo* resident = addResident(20001, 2);
    // Event 1001 with sub-codes 4, 10, 9, 12, 13 and 100 maps to the six visit-scene calls
    // expected below, in that order.
    dispatchViewEvent(1001, 4, nullptr, floor);
    int floorNum = 2;
    int occupancy[2] = {1, 3}, icon = 4, level = 2, dreams = 1;
    // The occupancy pair comes first in the call and the floor number last: {1, 3} on floor 2
    // gives "setFloorCitizenCount 1 3 2".
    dispatchViewEvent(1001, 10, &floorNum, occupancy);
    dispatchViewEvent(1001, 9, &floorNum, &icon);
    dispatchViewEvent(1001, 12, &floorNum, &level);
    dispatchViewEvent(1001, 13, &floorNum, &dreams);
    dispatchViewEvent(1001, 100, &floorNum, resident);
    dispatchViewEvent(1001, 6, nullptr, &floorNum); // an opening does nothing
    EXPECT_EQ(social.visitScene.calls,
              (std::vector<std::string>{"addFloor 2 公寓", "setFloorCitizenCount 1 3 2",
                                        "setFloorIcon [] 4 2", "setFloorStorageLevel 2 2",
                                        "setFloorDreamCount 1 2", "addCitizenToFloor 20001 2"}));
    EXPECT_TRUE(view.calls.empty());
    // No offer check happens for a visited floor.
    EXPECT_EQ(money.checks, 0);

    // Removing always acts on the player's own scene.
    int citizenId = 20001;
    dispatchViewEvent(1001, 101, &floorNum, &citizenId);
    dispatchViewEvent(1001, 5, nullptr, &floorNum);
    EXPECT_EQ(view.calls, (std::vector<std::string>{"removeCitizenFromFloor 20001 2", "removeFloor 2"}));
    // Removing a floor also reaches the progress service as removeFloorRandom.
    EXPECT_EQ(progress.calls, (std::vector<std::string>{"removeFloorRandom 2"}));

    // Back home, a floor added once the game is initialised checks the offers.
    social.visiting = false;
    dispatchViewEvent(1001, 4, nullptr, floor);
    EXPECT_EQ(view.calls.back(), "addFloor 2 公寓");
    EXPECT_EQ(money.checks, 1);
    GameConvert::setInited(false);
    // Not initialised: the floor is added but the offers are not checked again.
    dispatchViewEvent(1001, 4, nullptr, floor);
    EXPECT_EQ(money.checks, 1);
}

TEST_F(GameConvertTest, DialogsPickTheirButtonsByType) {
    // Types 0 and 1 give a message with a cancel button, 2 and 3 a plain message.
    convert.systemBoxShow("零", 0);
    convert.systemBoxShow("一", 1);
    convert.systemBoxShow("二", 2);
    convert.systemBoxShow("三", 3);
    EXPECT_EQ(view.calls, (std::vector<std::string>{"showMessageWithCancel 零", "showMessageWithCancel 一",
                                                    "showMessage 二", "showMessage 三"}));
    // With the view answering yes, the guide trigger returns true.
    view.alertAnswer = true;
    EXPECT_TRUE(convert.triggerGuide(3, 1));
}

TEST_F(GameConvertTest, RechargeCountsOnlyTheNotEnoughGemsTabAndChecksTheOffers) {
    // Tab 3 is not counted and tab 1 counts once; both opens check the offers and are reported to
    // analytics.
    int tab = 3;
    dispatchViewEvent(3002, 3, &tab, nullptr);
    EXPECT_EQ(General::userInfo[0].boxShowCount, 0);
    tab = 1;
    dispatchViewEvent(3002, 3, &tab, nullptr);
    EXPECT_EQ(General::userInfo[0].boxShowCount, 1);
    EXPECT_EQ(money.checks, 2);
    ASSERT_EQ(bridge.analytics.size(), 2u);
    EXPECT_EQ(bridge.analytics[1].name, "通过兑换提醒打开兑换界面次数");
}

// Counts a save held at the int's most stay there as the player adds one.
TEST_F(GameConvertTest, CountsAtTheIntsMostStayThere) {
    UserInfo& user = General::userInfo[0];
    // Both counters start at the largest int.
    user.boxShowCount = user.sendMessageCount = INT_MAX;
    int tab = 1; // the store shown for want of gems
    dispatchViewEvent(3002, 3, &tab, nullptr);
    EXPECT_EQ(user.boxShowCount, INT_MAX);
    convert.messageComposeFinished(1); // a text message sent
    EXPECT_EQ(user.sendMessageCount, INT_MAX);
}

TEST_F(GameConvertTest, TheEndOfTheGuidePostsItsEventIntoTheModel) {
    // A listener for the guide's name sees the post.
    struct Listener : EventBase {
        // Records the type of the last event it received.
        int type = 0;
        void onEventHandle(int t, void* key, void* data) override {
            (void)key, (void)data;
            type = t;
        }
    } listener;
    // A static array, so the key pointer stays the same for adding and removing.
    static char guide[] = "GameGuide";
    EventManage::addEvent(4001, 1, guide, &listener);
    // Step 24 ends the guide and posts type 1 under the GameGuide key.
    convert.saveGuideStep(24);
    EXPECT_EQ(listener.type, 1);
    // Removed before the listener on the stack goes away.
    EventManage::removeEvent(4001, 1, guide, &listener);
}

TEST_F(GameConvertTest, TheWaitingOverlayShowsOnceAndHidesOnce) {
    // A hide with nothing shown is ignored, as are the second show and the second hide.
    convert.hideWaiting();
    convert.showWaiting();
    convert.showWaiting();
    convert.hideWaiting();
    convert.hideWaiting();
    EXPECT_EQ(shell.calls, (std::vector<std::string>{"showWaitingOverlay", "hideWaitingOverlay"}));
}

TEST_F(GameConvertTest, AudioSwitchesGoToTheShell) {
    convert.setMusic(true);
    convert.setMusic(false);
    convert.setSound(true);
    convert.setSound(false);
    convert.playSound("boxOpen.wav");
    EXPECT_EQ(shell.calls,
              (std::vector<std::string>{"openBackgroundMusic", "stopBackgroundMusic", "openSoundEffect",
                                        "stopSoundEffect", "playAudioClip boxOpen.wav"}));
}

TEST_F(GameConvertTest, ThePlayerAndFriendResidentsReachTheirPanels) {
    General::userInfo[0].playerCitizenID = 20003;
    General::usedCitizenIds = {20003};
    // The player's resident goes to floor 1, and the used ids are not extended, since 20003 is
    // already in them.
    convert.addPlayerCitizen();
    EXPECT_EQ(view.calls, (std::vector<std::string>{"addCitizenToFloor 20003 1"}));
    EXPECT_EQ(view.citizens.at(0)->name(), "丙");
    EXPECT_EQ(General::usedCitizenIds, (std::vector<int>{20003}));

    // Changing removes the old resident from floor 1 before adding the new one.
    changePlayerCitizen(20004);
    EXPECT_EQ(General::userInfo[0].playerCitizenID, 20004);
    EXPECT_EQ(view.calls,
              (std::vector<std::string>{"addCitizenToFloor 20003 1", "removeCitizenFromFloor 20003 1",
                                        "addCitizenToFloor 20004 1"}));

    view.clear();
    shareWeiboPlayerFromModel("小红", 20001, 2, "tc-9");
    requestInvitationIntroduce();
    showSinaFollowViewFromModel("123", "名", "u7");
    // The share and the invitation go to boxes 2030 and 2027; the follow view gets the id, the
    // name, a 0 and the user id.
    EXPECT_EQ(view.calls, (std::vector<std::string>{"showBoxWithInfo 2030", "showBoxWithInfo 2027",
                                                    "showFollowView 123 名 0 u7"}));
    // Box 2030's info carries the friend's name, type, id and the citizen object; 2027 has none.
    platform::Value share = view.box(2030);
    EXPECT_EQ(share["name"], platform::Value("小红"));
    EXPECT_EQ(share["type"], platform::Value(2));
    EXPECT_EQ(share["friendId"], platform::Value("tc-9"));
    EXPECT_EQ(share["citizenInfo"].objectAs<OCCitizenInfo>()->citizenId(), 20001);
    EXPECT_TRUE(view.box(2027).isNull());
}

TEST_F(GameConvertTest, OfferWallsHaveNamesAndPoints) {
    // Points per offer wall type, with a fourth type at 3.
    money.points = {{0, 3}, {1, 4}, {2, 5}, {3, 9}};
    EXPECT_EQ(convert.getAdNameWithType(0), "力美免费楼币");
    EXPECT_EQ(convert.getAdNameWithType(1), "多盟免费楼币");
    EXPECT_EQ(convert.getAdNameWithType(2), "有米免费楼币");
    // Type 3 has no name.
    EXPECT_FALSE(convert.getAdNameWithType(3));
    EXPECT_EQ(convert.getAdCost(2), 5);
    // Type 3 costs 0 despite its 9 points, and an unknown type such as -1 costs 0 as well.
    EXPECT_EQ(convert.getAdCost(3), 0);
    EXPECT_EQ(convert.getAdCost(-1), 0);
}
