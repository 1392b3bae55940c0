/*
 * Keeps the daily sign-in series in the first user's record. dayMark maps each table day to 0 (not
 * reached), 1 (reached, unclaimed) or 2 (claimed); seriesDay counts consecutive days, and markDate
 * holds the last sign-in time in seconds, as text. mark advances the series at most once per
 * 86400-second day counted from the epoch. finishiDayMark turns a reached day into a claim and
 * shows the reward message, and alertViewClick pays the reward once that message is answered.
 * getInstance builds the singleton lazily and first fills in any missing days with 0.
 */
#include "progress/LocalDayMarkManager.h"

#include "shell/QYGlobal.h"

#include "controller/AppShellInterface.h"
#include "controller/ControllerSetup.h"
#include "controller/DailyNoteManager.h"
#include "controller/GameConvert.h"
#include "controller/MainViewInterface.h"
#include "controller/ModelGlue.h"

#include "model/General.h"
#include "model/MenuManage.h"
#include "model/XMLInfo.h"

#include <algorithm>
#include <cstdio>
#include <limits>
#include <memory>
#include <optional>

namespace {

constexpr std::int64_t kDay = 86400;
constexpr int kRecordCode = 1017;

// Holds the lazily made instance; resetForTests empties it, so the next getInstance builds a new
// one and runs checkDayMark again.
std::unique_ptr<LocalDayMarkManager>& slot() {
    static std::unique_ptr<LocalDayMarkManager> instance;
    return instance;
}

// The table row of a day, without the missing-row error line (a day the
// table no longer has is a known case, not a fault). Its reward is never
// below 0: a sign-in takes nothing.
std::optional<DayMarkReward> rowOf(int day) {
    const auto& rows = XMLInfo::registrations();
    auto it = rows.find(day);
    if (it == rows.end()) return std::nullopt;
    DayMarkReward row = it->second;
    row.reward = std::max(row.reward, 0);
    return row;
}

} // namespace

LocalDayMarkManager& LocalDayMarkManager::getInstance() {
    if (!slot()) {
        slot().reset(new LocalDayMarkManager());
        // checkDayMark runs only here, once for each instance that is made.
        slot()->checkDayMark();
    }
    return *slot();
}

void LocalDayMarkManager::resetForTests() {
    slot().reset();
}

void LocalDayMarkManager::checkDayMark() {
    // emplace adds state 0 for each table day missing from the save and leaves existing states
    // untouched.
    std::map<int, int>& marks = General::userInfo[0].dayMark;
    for (const auto& [day, row] : XMLInfo::registrations())
        marks.emplace(day, 0);
}

// The modulo form floors correctly even for negative times; for example, a last value of 100000
// floors to 86400, so the series continues only when today is 172800.
bool LocalDayMarkManager::continuesSeries(std::int64_t last, std::int64_t today) {
    std::int64_t lastDay = last - ((last % kDay) + kDay) % kDay;
    return lastDay + kDay == today;
}

void LocalDayMarkManager::mark() {
    UserInfo& user = General::userInfo[0];
    // A full series, with seriesDay at the table's size, refuses any further marks.
    if (user.seriesDay >= static_cast<int>(XMLInfo::registrations().size())) return;
    // A saved mark that is no number reads as 0: a first mark; so does one
    // no clock gives (before 1970, or so far on that its day would pass the
    // 64-bit range), as a save from elsewhere may hold.
    std::int64_t last = platform::Value(user.markDate).longLongValue();
    if (last < 0 || last > std::numeric_limits<std::int64_t>::max() - 2 * kDay) last = 0;
    std::int64_t now = QYGlobal::timeIntervalSince1970();
    std::int64_t today = now - ((now % kDay) + kDay) % kDay;
    std::int64_t lastDay = last - ((last % kDay) + kDay) % kDay;
    // A second mark on the same day does nothing, and markDate keeps the first time.
    if (today == lastDay) return;
    // A sign-in on the day after the last one adds 1. A gap of two days or more, or a first mark,
    // restarts the series at 1.
    user.seriesDay = continuesSeries(last, today) ? user.seriesDay + 1 : 1;
    char text[32];
    std::snprintf(text, sizeof text, "%lld", static_cast<long long>(now));
    user.markDate = text;
    // operator[] creates the entry if the day is absent; a day already at 1 or 2 keeps its state,
    // so a restarted series cannot reopen a day that was already paid.
    int& state = user.dayMark[user.seriesDay];
    if (state == 0) state = 1;
}

// Types other than 1, 2 and 3 give an empty string.
std::string LocalDayMarkManager::rewardText(int type, int amount) {
    const char* format = type == 1   ? "签到获取奖励%d金币"
                         : type == 2 ? "签到获取奖励%d货物"
                         : type == 3 ? "签到获取奖励%d楼币"
                                     : nullptr;
    if (format == nullptr) return {};
    char text[96];
    std::snprintf(text, sizeof text, format, amount);
    return text;
}

void LocalDayMarkManager::finishiDayMark(int day) {
    std::map<int, int>& marks = General::userInfo[0].dayMark;
    auto it = marks.find(day);
    const std::optional<DayMarkReward> row = rowOf(day);
    // Acts only on a day that is present in both the save and the table and whose state is 1, so a
    // repeat claim or a day not yet reached does nothing.
    if (it == marks.end() || it->second != 1 || !row) return;
    // The day is set to 2 before the message is answered, so a second claim for it is refused even
    // while the first message is still open.
    it->second = 2;
    rewardDay_ = day;
    rewardDic_ = platform::Value::Dictionary{{"type", row->type}, {"count", row->reward}};
    // The answer pays the day it was shown for, even when another claim came between.
    ControllerSetup::scene().showMessage(rewardText(row->type, row->reward), [day](int) {
        LocalDayMarkManager::getInstance().alertViewClick(day);
    });
    ControllerSetup::shell().playAudioClip("vip.wav");
    GameConvert::getInstance().showRewardAnimation(row->reward, row->type);
}

// The row is looked up again here, so the amount paid is the table's amount for that day at the
// moment of the answer.
void LocalDayMarkManager::alertViewClick(int day) {
    const std::optional<DayMarkReward> row = rowOf(day);
    if (!row) return;
    GameConvert::getInstance().runRewardAnimation();
    UserInfo& user = General::userInfo[0];
    MenuManage* menu = MenuManage::getInstance();
    // Type 1 adds coins, 2 adds goods and 3 adds gems; any other type pays nothing, but the log
    // and the save still run.
    switch (row->type) {
    case 1:
        menu->setUserCoins(user.coins + row->reward);
        break;
    case 2:
        menu->setUserGoods(user.goods + row->reward, 0);
        break;
    case 3:
        menu->addUserGems(row->reward);
        break;
    default:
        break;
    }
    char record[160];
    // The fields are the code, coins gained, coin total, gems gained, gem total and series day;
    // each gain is 0 when the row is of another type.
    std::snprintf(record, sizeof record, "%d|%d|%.0f|%d|%d|%d", kRecordCode, row->type == 1 ? row->reward : 0,
                  user.coins, row->type == 3 ? row->reward : 0, user.gems, user.seriesDay);
    writeBehaviourLog(record);
    saveGameDataIfGuideDone();
    // Once the last day is claimed, the scene's button "1" is removed.
    if (isAllDayMark()) ControllerSetup::scene().removeButtonWithIndex("1");
}

// Every value is given as a string; a day with no table row reports a reward and type of 0.
platform::Value LocalDayMarkManager::getDayMarkList() const {
    platform::Value list = platform::Value::Array{};
    for (const auto& [day, state] : General::userInfo[0].dayMark) {
        const std::optional<DayMarkReward> row = rowOf(day);
        platform::Value entry = platform::Value::Dictionary{};
        entry.set("day", std::to_string(day));
        entry.set("state", std::to_string(state));
        entry.set("reward", std::to_string(row ? row->reward : 0));
        entry.set("type", std::to_string(row ? row->type : 0));
        list.append(std::move(entry));
    }
    return list;
}

bool LocalDayMarkManager::isNeedReward() const {
    for (const auto& [day, state] : General::userInfo[0].dayMark)
        if (state == 1 && rowOf(day).has_value()) return true;
    return false;
}

bool LocalDayMarkManager::isAllDayMark() const {
    const std::map<int, int>& marks = General::userInfo[0].dayMark;
    // Checks only the day whose number equals the map's size (30 entries check day 30), and is
    // true when that day is claimed.
    auto it = marks.find(static_cast<int>(marks.size()));
    return it != marks.end() && it->second == 2;
}
