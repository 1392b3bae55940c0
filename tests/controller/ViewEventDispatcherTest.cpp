/*
 * Checks that dispatchViewEvent turns each model event into the calls recorded by the scene
 * (view), the shell and the progress services. An event is an id, a command, and key and data
 * pointers of no fixed type. The table test builds both pointers for each row from ints or a text,
 * dispatches the row and compares each recorder's call strings in order. It clears all three
 * recorders first, so no row sees another's calls. The other tests cover float and double
 * payloads, a loading share that reaches the shell only on the main loop's next turn, and rows
 * whose key or data is missing, which are skipped with one error line each.
 */
#include "BridgeTestSupport.h"

#include "model/EventIds.h"

#include "platform/LogCapture.h"

#include <string>
#include <vector>

namespace {

// One view event as the model posts it: key and data point at ints, a text,
// a float or a double, or nothing.
struct Posted {
    int id;
    int command;
    std::vector<int> key;
    std::vector<int> data;
    std::string keyText;                    // a text key (4001) when not empty
    std::string dataText;                   // a text datum (sounds, messages) when not empty
    std::vector<std::string> scene;         // what the scene is asked, in order
    std::vector<std::string> shell;         // what the shell is asked
    // Defaults to empty, so most rows give only the first eight members; the floor-removal and
    // "GameGuide" rows add a ninth.
    std::vector<std::string> services = {}; // what the guide and drops are asked
};

} // namespace

TEST_F(BridgeTest, EveryEventReachesTheSceneAsItsRowSays) {
    // Rows whose expectations are all empty, such as 999 or 4001 with the key text "Other", check
    // that the event reaches no recorder at all.
    const std::vector<Posted> cases = {
        {1001, 8, {7}, {600, 120}, "", "", {"updateFloorTime 600 120 7"}, {}},
        {1001, 10, {3}, {2, 5}, "", "", {"setFloorCitizenCount 2 5 3"}, {}},
        {1001, 9, {4}, {2}, "", "", {"setFloorIcon [] 2 4"}, {}},
        {1001, 12, {4}, {3}, "", "", {"setFloorStorageLevel 4 3"}, {}},
        {1001, 13, {4}, {2}, "", "", {"setFloorDreamCount 2 4"}, {}},
        {1001, 101, {2}, {20001}, "", "", {"removeCitizenFromFloor 20001 2"}, {}},
        {1001, 5, {}, {6}, "", "", {"removeFloor 6"}, {}, {"removeFloorRandom 6"}},
        {1001, 6, {}, {6}, "", "", {"openFloor 6"}, {}},
        {1001, 7, {6}, {}, "", "", {}, {}},
        {2028, 3, {2}, {40}, "", "", {"showRewardAnimation 40 3"}, {}},
        {2028, 3, {3}, {}, "", "", {"runRewardAnimation"}, {}},
        {4001, 7, {}, {5000}, "", "", {"updateNextFloorPrice 5000"}, {}},
        {4001, 3, {}, {}, "Other", "", {}, {}},
        {4001, 3, {}, {}, "GameGuide", "", {}, {}, {"beginGuide 0"}},
        {4001, 3, {}, {9, 2}, "triggerGuide", "", {"alertMessage 9 2"}, {}},
        {4002, 3, {}, {}, "", "newFloor.wav", {}, {"playAudioClip newFloor.wav"}},
        {2008, 3, {5}, {12}, "", "", {"showBuildCompleteViewByFloorNum 5 12"}, {}},
        {2016, 3, {30}, {}, "", "补足?", {"showMessageWithCancelNeedGems 补足? 30"}, {}},
        {2001, 3, {}, {}, "", "确定吗?", {"showMessageWithCancel 确定吗?"}, {}},
        {2002, 3, {}, {}, "", "好的", {"showMessage 好的"}, {}},
        {2003, 3, {}, {}, "", "提示", {"showNotification 提示"}, {}},
        {3006, 3, {}, {1500}, "", "", {"setCoins 1500"}, {}},
        {3007, 3, {}, {12}, "", "", {"setGems 12"}, {}},
        {3008, 3, {}, {4}, "", "", {"showMissonNotifyButton 4"}, {}},
        {3010, 3, {}, {9}, "", "", {"scrollToFloorNum 9 yes"}, {}},
        {3012, 3, {1}, {4, 250}, "", "", {"addAnimationByType 1 4 250"}, {}},
        {3011, 3, {4}, {2, 3}, "", "", {"addElevatorToFloor 4 2 3"}, {}},
        {2000, 2, {}, {}, "", "", {"closeViewByTag 2000"}, {}},
        {1001, 2, {}, {}, "", "", {"closeViewByTag 1001"}, {}},
        {3009, 2, {}, {}, "", "", {"closeViewByTag 3009", "removeTask"}, {}},
        {4003, 2, {}, {}, "", "", {"closeViewByTag 4003"}, {}},
        {2006, 2, {}, {}, "", "", {"closeViewByTag 2006"}, {}},
        {999, 3, {1}, {1}, "", "", {}, {}},
        {1500, 3, {1}, {1}, "", "", {}, {}},
        {2014, 3, {1}, {1}, "", "", {}, {}},
        {2030, 3, {1}, {1}, "", "", {}, {}},
        {3004, 3, {1}, {1}, "", "", {}, {}},
        {4004, 3, {1}, {1}, "", "", {}, {}},
    };
    for (const Posted& c : cases) {
        SCOPED_TRACE(std::to_string(c.id) + " command " + std::to_string(c.command));
        view.clear();
        shell.calls.clear();
        progress.calls.clear();
        // Copies are needed because the dispatcher takes non-const void pointers and the row
        // itself is const.
        std::vector<int> key = c.key, data = c.data;
        std::string keyText = c.keyText, dataText = c.dataText;
        // A text wins over ints, and an empty vector posts nullptr: the 4001 "GameGuide" row posts
        // a pointer to the text's characters and a null data pointer.
        void* keyPointer = !keyText.empty() ? static_cast<void*>(keyText.data())
                           : key.empty()    ? nullptr
                                            : static_cast<void*>(key.data());
        void* dataPointer = !dataText.empty() ? static_cast<void*>(dataText.data())
                            : data.empty()    ? nullptr
                                              : static_cast<void*>(data.data());
        dispatchViewEvent(c.id, c.command, keyPointer, dataPointer);
        EXPECT_EQ(view.calls, c.scene);
        EXPECT_EQ(shell.calls, c.shell);
        EXPECT_EQ(progress.calls, c.services);
    }
}

TEST_F(BridgeTest, TheGoodsBarAndTheSplashReadTheirFloatingPointPayloads) {
    float ratio = 0.25f;
    int goods = 50;
    // The float ratio goes as key and the int as data, yet the scene call names the goods first:
    // "setGoods 50 0.25".
    dispatchViewEvent(EVENT_GOODS_CHANGED, 3, &ratio, &goods);
    EXPECT_EQ(view.calls, (std::vector<std::string>{"setGoods 50 0.25"}));

    // The loading share arrives without holding up the model: on the main loop's next turn.
    double share = 0.5;
    dispatchViewEvent(EVENT_LOADING_PROGRESS, 3, nullptr, &share);
    EXPECT_TRUE(shell.progress.empty());
    // Running the loop with no time passed is enough to deliver the share, as 0.5f.
    loop.advance(0);
    EXPECT_EQ(shell.progress, (std::vector<float>{0.5f}));
}

TEST_F(BridgeTest, AMissingKeyOrDataSkipsTheRowWithAnErrorLine) {
    LogCapture log;
    int data[2] = {600, 120};
    dispatchViewEvent(1001, 8, nullptr, data); // no floor number
    int floorNum = 3;
    dispatchViewEvent(1001, 10, &floorNum, nullptr);
    dispatchViewEvent(2012, 3, nullptr, &General::CitizenInfoMap);
    dispatchViewEvent(3009, 3, &floorNum, nullptr);
    ElevatorTaskInfo noVisitor;
    // A task whose visitor is left unset is expected to be skipped like the rows with a null
    // pointer.
    dispatchViewEvent(3009, 3, &floorNum, &noVisitor);
    dispatchViewEvent(2003, 14, nullptr, nullptr);
    dispatchViewEvent(4003, 3, nullptr, nullptr);
    EXPECT_TRUE(view.calls.empty());
    // Seven dispatches and seven error lines: each skipped row is expected to log exactly one, and
    // the whole log is printed when the count differs.
    EXPECT_EQ(log.errors.size(), 7u) << log.allText();
}
