/*
 * Keeps the player's coins, gems and goods in range, writes them to the player record and pushes
 * them to the menu bar. It remembers what it last pushed so it can skip tiny coin moves and show
 * the income effect only on gains. init registers the handler and sends the starting values; that
 * first gems value is the one that asks for no save.
 */
#include "model/MenuManage.h"

#include "model/AchievementManage.h"
#include "model/BuildingStatusBox.h"
#include "model/CitizenListBox.h"
#include "model/EventIds.h"
#include "model/General.h"
#include "model/LetterSendTask.h"
#include "model/ModelPort.h"
#include "model/SoundManage.h"
#include "model/TodoListManage.h"
#include "model/Utils.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace {
char menuName[] = "Menu";
// Kept under INT_MAX so the int cast of the shown coins stays in range.
constexpr double kMaxCoins = 2.1e9;
} // namespace

void MenuManage::init() {
    EventManage::addEvent(EVENT_GEMS_CHANGED, 1, menuName, this);
    const UserInfo& user = General::userInfo[0];
    setUserCoins(user.coins);
    setUserGems(user.gems);
    setUserGoods(user.goods);
}

void MenuManage::setUserCoins(double x) {
    double coins = x;
    if (x < 0) {
        MODEL_REPORT("coins < 0");
        coins = 0;
    } else {
        coins = std::min(x, kMaxCoins);
    }
    General::userInfo[0].coins = coins;
    AchievementManage::checkCoins();
    // shownCoins starts at -3, so the first value, even 0, is pushed; afterwards, with 100 shown,
    // 100.5 pushes nothing and 102 pushes.
    if (std::fabs(coins - shownCoins) > 1) {
        shownCoins = coins;
        int shown = static_cast<int>(coins);
        EventManage::notifyView(EVENT_COINS_CHANGED, VIEW_SHOW, nullptr, &shown);
        // Compared with the last value set, not the last shown; lastCoins is updated even when the
        // bar is not.
        if (coins > lastCoins) {
            int kind = 2; // the menu bar's coin effect
            int where[2] = {0, 0};
            EventManage::notifyView(EVENT_INCOME_COLLECTED, VIEW_SHOW, &kind, where);
            SoundManage::playEffect("coinsChange.wav");
        }
    }
    lastCoins = coins;
}

int MenuManage::setUserGems(int x) {
    int gems = x;
    if (x < 0) {
        MODEL_REPORT("gems < 0");
        gems = 0;
    }
    if (lastGems < gems) {
        int kind = 1;
        int where[2] = {0, 0};
        EventManage::notifyView(EVENT_INCOME_COLLECTED, VIEW_SHOW, &kind, where);
    }
    General::userInfo[0].gems = gems;
    EventManage::notifyView(EVENT_GEMS_CHANGED, VIEW_SHOW, nullptr, &gems);
    lastGems = gems;
    // The value pushed at launch needs no save; every later change does.
    if (gemsSeen) ModelPort::get().saveGameDataIfGuideDone();
    gemsSeen = true;
    return 1;
}

void MenuManage::setUserGoods(double x, int) {
    double goods = x;
    if (x < 0) {
        MODEL_REPORT("goods < 0");
        goods = 0;
    }
    General::userInfo[0].goods = goods;
    int capacity = BuildingStatusBox::getGoodsCapacity();
    // A negative capacity is treated as one; goods 250 over capacity 1000 give a ratio of 0.25.
    if (capacity < 0) capacity = 1;
    // Without warehouses the bar reads empty, or full while goods are held.
    float ratio = capacity == 0 ? (goods > 0 ? 1.0f : 0.0f) : static_cast<float>(goods / capacity);
    // Clamped so the int cast of a large stock cannot overflow.
    int shown = static_cast<int>(std::min(goods, static_cast<double>(INT_MAX)));
    EventManage::notifyView(EVENT_GOODS_CHANGED, VIEW_SHOW, &ratio, &shown);
}

void MenuManage::onRecharge(const int* gems) {
    if (!gems || *gems < 0) {
        // A null pointer is reported as 0.
        MODEL_REPORT("add gems error.  gems:%d", gems ? *gems : 0);
        return;
    }
    addUserGems(*gems);
}

void MenuManage::addUserGems(long long amount) {
    long long total = static_cast<long long>(General::userInfo[0].gems) + amount;
    // Example: 2,147,483,000 gems plus 1000 stops at INT_MAX.
    setUserGems(static_cast<int>(std::clamp<long long>(total, INT_MIN, INT_MAX)));
}

void MenuManage::onEventHandle(int type, void*, void* data) {
    switch (type) {
    case 21:
        onRecharge(static_cast<const int*>(data));
        break;
    case 22:
        CitizenListBox::getInstance()->showBox(0, 3);
        break;
    case 23: {
        int tab = 3;
        EventManage::notifyView(EVENT_MENU_RECHARGE, VIEW_SHOW, &tab, nullptr);
        break;
    }
    case 24:
        BuildingStatusBox::getInstance()->showBox();
        break;
    case 26:
        // The next floor tap then goes to the elevator task.
        LetterSendTask::getInstance()->setPending(true);
        break;
    case 27:
        TodoListManage::showFirst();
        break;
    default:
        break;
    }
}

void MenuManage::resetForTests() {
    // Back to the field initialisers, so the next gems value is again not saved and the next coins
    // value is pushed.
    shownCoins = -3;
    lastCoins = 0;
    lastGems = 0;
    gemsSeen = false;
}
