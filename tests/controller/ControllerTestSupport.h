#pragma once

#include "model/TowerFixture.h"

#include "controller/ControllerSetup.h"
#include "controller/ControllerTesting.h"
#include "controller/NullServices.h"

#include "platform/ManualClock.h"
#include "platform/RunLoop.h"
#include "platform/UserDefaults.h"

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

// The tower scene as a list of lines, one per call ("name arg arg ..."); the
// answers of the messages wait until the test gives them. Panel data, rich
// texts and interface copies are kept as given.
class RecordingMainView : public NullMainView {
  public:
    // The tower's floors as the scene counts them.
    int shownFloors = 0;
    // Returns whatever the test put in shownFloors; addFloor and removeFloor never change it, so
    // the count and the recorded lines can disagree unless the test keeps them in step.
    int floorCount() override { return shownFloors; }

    // The floor is dereferenced for the line before it is moved into `floors`, so a null pointer
    // cannot be passed; the kept pointer lets a test inspect the object afterwards.
    void addFloor(OCFloorInfoPtr floor) override {
        line("addFloor", floor->floorNum(), floor->name());
        floors.push_back(std::move(floor));
    }
    void openFloor(int floorNum) override { line("openFloor", floorNum); }
    void removeFloor(int floorNum) override { line("removeFloor", floorNum); }
    void updateNextFloorPrice(int price) override { line("updateNextFloorPrice", price); }
    void updateFloorTime(int total, int remain, int floorNum) override {
        line("updateFloorTime", total, remain, floorNum);
    }
    void setFloorCitizenCount(int count, int total, int floorNum) override {
        line("setFloorCitizenCount", count, total, floorNum);
    }
    void setFloorIcon(const std::string& image, int type, int floorNum) override {
        // The brackets keep the image name visible as one marked field even when it is empty or
        // holds spaces.
        line("setFloorIcon", "[" + image + "]", type, floorNum);
    }
    void setFloorStorageLevel(int floorNum, int level) override {
        line("setFloorStorageLevel", floorNum, level);
    }
    void setFloorDreamCount(int count, int floorNum) override { line("setFloorDreamCount", count, floorNum); }
    void scrollToFloorNum(int floorNum, bool animated) override {
        line("scrollToFloorNum", floorNum, animated);
    }
    void addCitizenToFloor(OCCitizenInfoPtr citizen, int floorNum) override {
        line("addCitizenToFloor", citizen->citizenId(), floorNum);
        citizens.push_back(std::move(citizen));
    }
    void removeCitizenFromFloor(int citizenId, int floorNum) override {
        line("removeCitizenFromFloor", citizenId, floorNum);
    }
    void showMessage(const std::string& text, MessageAnswer answer) override {
        // The text is appended by hand rather than through line, and the answer joins `answers` in
        // call order, so answerLast always reaches the most recent message of any of the four
        // message kinds.
        calls.push_back("showMessage " + text);
        answers.push_back(std::move(answer));
    }
    void showMessage(const AttributedText& text, MessageAnswer answer) override {
        // Only the plain text goes into the line; the whole AttributedText is kept in `rich` so a
        // test can check its styling.
        calls.push_back("showMessage " + text.text);
        rich.push_back(text);
        answers.push_back(std::move(answer));
    }
    void showMessageWithCancel(const std::string& text, MessageAnswer answer) override {
        calls.push_back("showMessageWithCancel " + text);
        answers.push_back(std::move(answer));
    }
    void showMessageWithCancel(const AttributedText& text, MessageAnswer answer) override {
        calls.push_back("showMessageWithCancel " + text.text);
        rich.push_back(text);
        answers.push_back(std::move(answer));
    }
    void showMessageWithCancelNeedGems(const std::string& text, int gems) override {
        // Unlike the other message calls, this one takes no answer, so nothing is added to
        // `answers`.
        line("showMessageWithCancelNeedGems", text, gems);
    }
    void showNotification(const std::string& text) override { calls.push_back("showNotification " + text); }
    void showNotification(const AttributedText& text) override {
        calls.push_back("showNotification " + text.text);
        rich.push_back(text);
    }
    void showBoxWithInfo(const platform::Value& info, int tag) override {
        // Opening and refreshing both append to `boxes`, so box(tag) returns whichever of the two
        // came last for that tag.
        line("showBoxWithInfo", tag);
        boxes.push_back({tag, info});
    }
    void updateBoxWithInfo(const platform::Value& info, int tag) override {
        line("updateBoxWithInfo", tag);
        boxes.push_back({tag, info});
    }
    void closeViewByTag(int tag) override { line("closeViewByTag", tag); }
    void showBuildCompleteViewByFloorNum(int floorNum, int gems) override {
        line("showBuildCompleteViewByFloorNum", floorNum, gems);
    }
    void showFloorNotifyWith(const platform::Value& list) override {
        // Only the list's size is written; the list itself is filed under tag 0, which the
        // local-mark views share, so box(0) returns whichever of them came last.
        line("showFloorNotifyWith", static_cast<int>(list.count()));
        boxes.push_back({0, list});
    }
    bool alertMessage(int hintId, int value) override {
        line("alertMessage", hintId, value);
        // Answers with the test-set alertAnswer, false unless changed.
        return alertAnswer;
    }
    void showMissonNotifyButton(int count) override { line("showMissonNotifyButton", count); }
    void showPlayerCreateView() override { line("showPlayerCreateView"); }
    void showFollowView(const std::string& weiboId, const std::string& name, int type,
                        const std::string& uid) override {
        line("showFollowView", weiboId, name, type, uid);
    }
    void closeShareView() override { line("closeShareView"); }
    void showRewardAnimation(int amount, int type) override { line("showRewardAnimation", amount, type); }
    void runRewardAnimation() override { line("runRewardAnimation"); }
    void setCoins(int coins) override { line("setCoins", coins); }
    void setGems(int gems) override { line("setGems", gems); }
    void setGoods(int goods, float progress) override { line("setGoods", goods, progress); }
    void addAnimationByType(int type, int value, int value2) override {
        line("addAnimationByType", type, value, value2);
    }
    void addTaskWith(OCCitizenInfoPtr visitor, const std::string& message, int floorNum, int type) override {
        line("addTaskWith", visitor->citizenId(), message, floorNum, type);
        // Visitors join the same `citizens` list as residents added with addCitizenToFloor.
        citizens.push_back(std::move(visitor));
    }
    void addElevatorToFloor(int floorNum, int type, int value) override {
        line("addElevatorToFloor", floorNum, type, value);
    }
    void removeTask() override { line("removeTask"); }
    void startTask() override { line("startTask"); }
    void buildingInitCompletion() override { line("buildingInitCompletion"); }
    void updateCitizenSAnimation() override { line("updateCitizenSAnimation"); }
    void stopAllCitizensAnimation() override { line("stopAllCitizensAnimation"); }
    void restartAllButtonAnimation() override { line("restartAllButtonAnimation"); }
    void closeAllView() override { line("closeAllView"); }
    // Only reads `openTags`, which the test fills; nothing in this class inserts tags, and only
    // removeViewWithTag takes one out.
    bool hasViewWithTag(int tag) override { return openTags.count(tag) > 0; }
    void removeViewWithTag(int tag) override {
        line("removeViewWithTag", tag);
        openTags.erase(tag);
    }
    void showLocalDayMarkButton() override { line("showLocalDayMarkButton"); }
    void showTaskButton() override { line("showTaskButton"); }
    void showIAPRewardButton() override { line("showIAPRewardButton"); }
    void removeButtonWithIndex(const std::string& button) override { line("removeButtonWithIndex", button); }
    void startButtonAnimation(const std::string& button) override { line("startButtonAnimation", button); }
    void stopButtonAnimation(const std::string& button) override { line("stopButtonAnimation", button); }
    void setIAPTimeText(const std::string& text) override { line("setIAPTimeText", text); }
    void addRandomReward(int type, int citizenId, int floorNum) override {
        line("addRandomReward", type, citizenId, floorNum);
    }
    void showMenuView() override { line("showMenuView"); }
    void showRewardDetailsView() override { line("showRewardDetailsView"); }
    void showDailyAttendanceViewWithDay(int day, int type) override {
        line("showDailyAttendanceViewWithDay", day, type);
    }
    void showDiscountView(const platform::Value& item) override {
        line("showDiscountView");
        // The discount item is filed under the fixed tag 2037, so box(2037) finds it even though
        // the call takes no tag.
        boxes.push_back({2037, item});
    }
    void setRmainTime(int seconds) override { line("setRmainTime", seconds); }
    void showLocalMarkView(const platform::Value& info) override {
        line("showLocalMarkView");
        boxes.push_back({0, info});
    }
    void updateLocalMarkView(const platform::Value& info) override {
        line("updateLocalMarkView");
        boxes.push_back({0, info});
    }
    void changeCitizen(const std::vector<OCCitizenInfoPtr>& looks) override {
        // Builds the line as the name followed by each id with a leading space; an empty list
        // records just "changeCitizen".
        std::string ids;
        for (const auto& look : looks)
            ids += " " + std::to_string(look->citizenId());
        calls.push_back("changeCitizen" + ids);
    }
    // The three character-creation getters hand back the fields the test set, as if the player had
    // filled in the panel.
    int playerCreateCitizenID() override { return createLook; }
    int playerCreateSex() override { return createSex; }
    std::string playerCreateName() override { return createName; }
    void closePlayerCreateView() override { line("closePlayerCreateView"); }
    void changePlayerCardCitizen(OCCitizenInfoPtr citizen) override {
        line("changePlayerCardCitizen", citizen->citizenId());
    }
    void addFollowCount(int count) override { line("addFollowCount", count); }
    void setFollowButtonEnable(bool enable, const std::string& title) override {
        line("setFollowButtonEnable", enable, title);
    }
    void showResetDialog(const AttributedText& text, InputAnswer answer) override {
        calls.push_back("showResetDialog " + text.text);
        rich.push_back(text);
        // Only one input answer is kept; a second dialog replaces the first dialog's answer.
        inputAnswer = std::move(answer);
    }
    // Fixed share image and text, so share lines in tests are predictable.
    std::string shareImage() override { return "share.png"; }
    std::string shareText() override { return "看我的大楼"; }

    // The player presses that button on the last message shown.
    void answerLast(int button) {
        // ASSERT_FALSE returns from this void helper on failure, so an empty list never reaches
        // back().
        ASSERT_FALSE(answers.empty());
        // The answer is copied before it runs: if it shows another message, `answers` grows and
        // may reallocate, which would invalidate a reference into it. Answers are never removed,
        // so a second call presses the same message again.
        MessageAnswer answer = answers.back();
        if (answer) answer(button);
    }
    // The calls whose line starts with that name.
    std::vector<std::string> named(const std::string& name) const {
        std::vector<std::string> out;
        for (const auto& call : calls)
            if (call == name || call.rfind(name + " ", 0) == 0) out.push_back(call);
        return out;
    }
    // The data of the last panel opened or refreshed with that tag (null when none).
    platform::Value box(int tag) const {
        // The search runs from the newest entry, so the latest data for the tag wins; no match
        // gives a default-constructed Value.
        for (auto it = boxes.rbegin(); it != boxes.rend(); ++it)
            if (it->first == tag) return it->second;
        return {};
    }
    // Clears only the recorded output; test-set inputs such as openTags, alertAnswer, inputAnswer
    // and the creation fields survive.
    void clear() {
        calls.clear();
        answers.clear();
        boxes.clear();
        rich.clear();
        floors.clear();
        citizens.clear();
    }

    std::vector<std::string> calls;
    std::vector<MessageAnswer> answers;
    std::vector<std::pair<int, platform::Value>> boxes;
    std::vector<AttributedText> rich;
    std::vector<OCFloorInfoPtr> floors;
    std::vector<OCCitizenInfoPtr> citizens;
    bool alertAnswer = false;
    // What the scene shows: the open views by tag, the
    // character-creation panel's look, gender and name.
    std::set<int> openTags;
    InputAnswer inputAnswer;
    int createLook = 0;
    int createSex = 0;
    std::string createName;

  private:
    static std::string text(const std::string& s) { return s; }
    // Without this overload, a string literal argument would convert to bool (a standard
    // conversion beats the user-defined one to std::string) and be written as "yes".
    static std::string text(const char* s) { return s; }
    // Bools are written as "yes"/"no", so setFollowButtonEnable(true, "关注") records
    // "setFollowButtonEnable yes 关注".
    static std::string text(bool b) { return b ? "yes" : "no"; }
    static std::string text(float f) {
        std::ostringstream out;
        // Default stream formatting, so 0.5f becomes "0.5" and 1.0f becomes "1".
        out << f;
        return out.str();
    }
    static std::string text(int n) { return std::to_string(n); }
    template <typename... Args> void line(const std::string& name, const Args&... args) {
        std::string out = name;
        ((out += " " + text(args)), ...);
        calls.push_back(out);
    }
};

// The application shell as a list of lines, one per call. Short numbers are
// written with 万 from 10000 on ("5万" for 50000); name colours are
// {kind / 10, 0.5, 1, 1}.
class RecordingAppShell : public NullAppShell {
  public:
    void openURL(const std::string& url) override { calls.push_back("openURL " + url); }
    void exitProcess(int status) override { calls.push_back("exitProcess " + std::to_string(status)); }
    void showResourceProcess(const std::string& text) override {
        calls.push_back("showResourceProcess " + text);
    }
    void removeResourceProcessView() override { calls.push_back("removeResourceProcessView"); }
    void showUploadingView(const std::string& text) override { calls.push_back("showUploadingView " + text); }
    void removeUploadView(const std::string& text) override { calls.push_back("removeUploadView " + text); }

    // The calls that start with `prefix`, in order.
    std::vector<std::string> callsStarting(const std::string& prefix) const {
        // A plain prefix match, unlike the scene's named(), so "showResourceProcess" also matches
        // any longer call name that begins with it.
        std::vector<std::string> found;
        for (const std::string& call : calls)
            if (call.rfind(prefix, 0) == 0) found.push_back(call);
        return found;
    }
    void playAudioClip(const std::string& name) override { calls.push_back("playAudioClip " + name); }
    void openBackgroundMusic() override { calls.push_back("openBackgroundMusic"); }
    void stopBackgroundMusic() override { calls.push_back("stopBackgroundMusic"); }
    void openSoundEffect() override { calls.push_back("openSoundEffect"); }
    void stopSoundEffect() override { calls.push_back("stopSoundEffect"); }
    std::string formatNumber(std::int64_t value) override {
        // Integer division drops the remainder: 50000 gives "5万", 19999 gives "1万", and 9999 stays
        // "9999".
        return value >= 10000 ? std::to_string(value / 10000) + "万" : std::to_string(value);
    }
    // Only the first channel depends on the kind, e.g. kind 3 gives {0.3, 0.5, 1, 1}.
    Color nameColor(int kind) override { return {kind / 10.0, 0.5, 1.0, 1.0}; }
    void scheduleLocalNotification(std::int64_t fireTime, const std::string& body, const std::string& sound,
                                   int badge) override {
        // Recorded as "notify", then fire time, body, sound and badge separated by spaces.
        calls.push_back("notify " + std::to_string(fireTime) + " " + body + " " + sound + " " +
                        std::to_string(badge));
    }
    // Splash progress goes to `progress`, not to `calls`, so it does not disturb call-sequence
    // checks.
    void setSplashProgress(float value) override { progress.push_back(value); }
    void showWaitingOverlay() override { calls.push_back("showWaitingOverlay"); }
    void hideWaitingOverlay() override { calls.push_back("hideWaitingOverlay"); }
    void playBackgroundMusic() override { calls.push_back("playBackgroundMusic"); }
    void pauseBackgroundMusic() override { calls.push_back("pauseBackgroundMusic"); }
    void resumeBackgroundMusic() override { calls.push_back("resumeBackgroundMusic"); }
    void beginIgnoringInteractionEvents() override { calls.push_back("beginIgnoringInteractionEvents"); }
    void endIgnoringInteractionEvents() override { calls.push_back("endIgnoringInteractionEvents"); }
    void showLoadingLabel(const std::string& text) override { calls.push_back("showLoadingLabel " + text); }
    void hideLoadingLabel() override { calls.push_back("hideLoadingLabel"); }
    void purgeImageCaches() override { calls.push_back("purgeImageCaches"); }
    // A fixed one-entry price table, "cash002" priced at "6".
    platform::Value priceInfo() override { return platform::Value::Dictionary{{"cash002", "6"}}; }
    // The day is looked up by its decimal text, so day 1 reads loginRewards["1"].
    platform::Value rewardInfoByDay(int day) override { return loginRewards[std::to_string(day)]; }
    void showSystemAlert(const std::string& title, const std::string& message, const std::string& cancel,
                         const std::vector<std::string>& others, int tag, AlertAnswer answer) override {
        // The line holds the tag first, then the title, message, cancel title and each other
        // button title; the answer is stored for the test to fire.
        std::string line =
            "showSystemAlert " + std::to_string(tag) + " " + title + " " + message + " " + cancel;
        for (const auto& other : others)
            line += " " + other;
        calls.push_back(line);
        alertAnswer = std::move(answer);
    }
    // Text messaging is reported unavailable unless the test sets textMessages.
    bool canSendText() override { return textMessages; }
    void showMessageComposer(const std::string& recipient, const std::string& body,
                             ComposerAnswer finished) override {
        calls.push_back("showMessageComposer " + recipient + " " + body);
        // The finished callback is stored for the test to call with the composer's result.
        composerAnswer = std::move(finished);
    }
    void showStoreProduct(std::int64_t itemId) override {
        calls.push_back("showStoreProduct " + std::to_string(itemId));
    }

    bool textMessages = false;
    // The 30-day login rewards by day text ("1" -> {"count", "type"}).
    platform::Value loginRewards = platform::Value::Dictionary{};
    AlertAnswer alertAnswer;
    ComposerAnswer composerAnswer;

    std::vector<std::string> calls;
    std::vector<float> progress;
};

// The guide, tasks and drops as a list of lines.
class RecordingProgress : public NullProgressServices {
  public:
    void beginGuide(int step) override { calls.push_back("beginGuide " + std::to_string(step)); }
    void removeFloorRandom(int floorNum) override {
        calls.push_back("removeFloorRandom " + std::to_string(floorNum));
    }
    void showMissionComplete(const std::string& text) override {
        calls.push_back("showMissionComplete " + text);
    }
    void showTaskList() override { calls.push_back("showTaskList"); }
    void updateTasks() override { calls.push_back("updateTasks"); }
    // These three queries answer from the fields below, which all start at zero or false.
    int hasTaskReward() override { return taskReward; }
    void markDay() override { calls.push_back("markDay"); }
    bool isNeedReward() override { return needReward; }
    bool isAllDayMark() override { return allDayMark; }
    void finishDayMark(int day) override { calls.push_back("finishDayMark " + std::to_string(day)); }
    void randomDrop() override { calls.push_back("randomDrop"); }
    void rewardDrop(int value) override { calls.push_back("rewardDrop " + std::to_string(value)); }

    int taskReward = 0;
    bool needReward = false;
    bool allDayMark = false;

    std::vector<std::string> calls;
};

// The social networks: friend lists and the Sina relation answer as the test
// sets them (the answer comes at once), a visit scene while `visiting`, and
// the game-network reports as lines.
class RecordingSocial : public NullSocialServices {
  public:
    // otherScence below always returns visitScene, whatever `visiting` says; only this query
    // follows the flag.
    bool isOtherScenseCreating() override { return visiting; }
    MainViewInterface* otherScence() override { return &visitScene; }
    void reportAchievement(const std::string& id, double percent) override {
        // The percentage is truncated toward zero, so 99.9 is recorded as "99".
        calls.push_back("reportAchievement " + id + " " + std::to_string(static_cast<int>(percent)));
    }
    void reportScore(const std::string& category, std::int64_t value) override {
        calls.push_back("reportScore " + category + " " + std::to_string(value));
    }
    platform::Value sinaFriends() override { return sina; }
    platform::Value sinaBilateralFriends() override { return sinaBilateral; }
    platform::Value tcWeiboFriends() override { return tencent; }
    platform::Value renrenFriends() override { return renren; }
    void loadOtherUserInfoFriendShip(const std::string& weiboId, RelationAnswer answer) override {
        calls.push_back("loadOtherUserInfoFriendShip " + weiboId);
        // The answer runs before this method returns, so the controller's continuation runs inside
        // its own call; unlike logIn, the answer is called without checking that it is set.
        answer(relation);
    }

    bool isLogIn(int network) override { return loggedIn.count(network) > 0; }
    void logIn(int network, bool showWait, LoginAnswer done) override {
        (void)showWait;
        calls.push_back("logIn " + std::to_string(network));
        // A working login adds the network to `loggedIn`, so later isLogIn calls for it return
        // true; a failed one leaves the set unchanged.
        if (loginWorks) loggedIn.insert(network);
        if (done) done(loginWorks);
    }
    void loadUserInfo(int network, LoadAnswer loaded) override {
        calls.push_back("loadUserInfo " + std::to_string(network));
        // Loading user info always reports success.
        if (loaded) loaded(true);
    }
    void follow(const std::string& weiboId, RelationAnswer answer) override {
        calls.push_back("follow " + weiboId);
        // Follow answers at once with the test-set followAnswer.
        answer(followAnswer);
    }
    void upload(int network, const std::string& image, const std::string& text) override {
        calls.push_back("upload " + std::to_string(network) + " " + image + " " + text);
    }
    void saveGameCenter() override { calls.push_back("saveGameCenter"); }
    void showFloorRankView() override { calls.push_back("showFloorRankView"); }

    bool visiting = false;
    std::set<int> loggedIn;
    bool loginWorks = true;
    platform::Value followAnswer;
    RecordingMainView visitScene;
    platform::Value sina = platform::Value::Array{};
    platform::Value sinaBilateral = platform::Value::Array{};
    platform::Value tencent = platform::Value::Array{};
    platform::Value renren = platform::Value::Array{};
    platform::Value relation;
    std::vector<std::string> calls;
};

// The store and the offer walls: counts the discount checks; each wall holds
// the points the test gives it.
class RecordingMoney : public NullMoneyServices {
  public:
    void check() override {
        // The count lets a test check how many discount checks ran without parsing `calls`.
        ++checks;
        calls.push_back("check");
    }
    // count() is checked before indexing, so asking about an unknown wall returns 0 without adding
    // it to `points`.
    int cost(int wallType) override { return points.count(wallType) ? points[wallType] : 0; }
    int remainTime() override { return remain; }
    void checkAllOrders() override { calls.push_back("checkAllOrders"); }
    void loadPoints(int wallType) override { calls.push_back("loadPoints " + std::to_string(wallType)); }
    void enterWall(int wallType) override { calls.push_back("enterWall " + std::to_string(wallType)); }
    void purcharse(int wallType, SpendAnswer done) override {
        calls.push_back("purcharse " + std::to_string(wallType));
        // Reports the test-set outcome and the wall's points; indexing the map adds an unknown
        // wall with 0 points, which is the amount passed.
        done(spendWorks, points[wallType]);
    }
    // A fixed trade number, so payment flows are predictable.
    std::string generateTradeNO() override { return "T123"; }
    void alipayPay(const std::string& amount) override { calls.push_back("alipayPay " + amount); }
    void unionPay(const std::string& amount) override { calls.push_back("unionPay " + amount); }
    void cardPay(const std::string& number, const std::string& password, const std::string& amount) override {
        (void)number, (void)password;
        calls.push_back("cardPay " + amount);
    }

    int checks = 0;
    std::map<int, int> points;
    int remain = 0;
    bool spendWorks = true;
    std::vector<std::string> calls;
};

// A controller over the small tower data set of TowerTest, with the starting
// money added and a text table holding only text 2081, a home folder of its own, a manual clock at
// 1700000000 (+8 hours local) for both the model and the run loop, and the
// recording scene, shell and services.
class ControllerTest : public TowerTest {
  protected:
    void SetUp() override {
        // The base fixture runs first, because the tables and home folder used below come from it.
        TowerTest::SetUp();
        // The text table written here holds the single row 2081.
        tables->writeBundle("sys_info_zh-Hans", TableFixtures::rows(R"(
            <r id="2081" info="存档在游戏外被修改过，已经换回备份存档或新存档。"/>)"));
        // The starting coins, gems and goods are 20000, 10 and 500.
        addSettings(R"(<r type="INIT_COINS" value="20000"/><r type="INIT_GEMS" value="10"/>
                       <r type="INIT_GOODS" value="500"/>)");
        resetControllerForTests();
        // The user defaults file lives in the fixture's own home folder; the shared pointer lets
        // the test and the installed setup use the same object.
        defaults =
            std::make_shared<platform::UserDefaults>(tables->homeDir() / platform::UserDefaults::kFileName);
        // The setup holds plain pointers to the fixture's members, so the controller must be reset
        // in TearDown before those members are destroyed.
        ControllerSetup setup;
        setup.paths = platform::Paths(tables->bundleDir(), tables->homeDir());
        setup.userDefaults = defaults;
        setup.runLoop = &loop;
        setup.mainView = &view;
        setup.appShell = &shell;
        setup.progress = &progress;
        setup.social = &social;
        setup.money = &money;
        ControllerSetup::install(std::move(setup));
    }
    void TearDown() override {
        // The controller is reset before the base fixture tears down, so nothing still installed
        // points into freed doubles or tables.
        resetControllerForTests();
        TowerTest::TearDown();
    }

    // Both clocks move forward.
    void advance(int seconds) {
        // The run loop reads platformClock while the model uses the base fixture's clock; moving
        // only one would leave timers and model time out of step.
        platformClock.advance(seconds);
        clock.advance(seconds);
    }

    platform::ManualClock platformClock;
    // Declared after platformClock, so the clock is constructed before the loop that uses it.
    platform::RunLoop loop{platformClock};
    std::shared_ptr<platform::UserDefaults> defaults;
    RecordingMainView view;
    RecordingAppShell shell;
    RecordingProgress progress;
    RecordingSocial social;
    RecordingMoney money;
};
