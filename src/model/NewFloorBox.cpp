/*
 * Sells the next floor of the tower. When the coins cover the roof's current price, showBox asks a
 * plain confirmation; otherwise it offers the missing coins for gems through AKeycompleteBox. The
 * confirmation's answer comes back through onEventHandle to buyForCoins. The gems path runs
 * shortfallStillFits before any gems are taken and onShortfallPaid after. Both paths end in build,
 * which adds the floor and logs the payment members, so those members must be set before build
 * runs.
 */
#include "model/NewFloorBox.h"

#include "model/AKeycompleteBox.h"
#include "model/AchievementManage.h"
#include "model/BehaviourLog.h"
#include "model/EventIds.h"
#include "model/FloorInfo.h"
#include "model/FloorManage.h"
#include "model/General.h"
#include "model/MenuManage.h"
#include "model/ModelPort.h"
#include "model/Roof.h"
#include "model/SoundManage.h"
#include "model/StatManage.h"
#include "model/SysAlertBox.h"
#include "model/Utils.h"

void NewFloorBox::showBox() {
    // Reset on each showing so a payment from an earlier offer never reaches build's log.
    coinsPaid = gemsPaid = 0;
    paidWithGems = false;
    price = Roof::getNewFloorPrice();
    const UserInfo& user = General::userInfo[0];
    // Example: at price 5000, 6000 coins get the confirmation, while 3000 coins get an offer of
    // the 2000 missing for gems.
    if (user.coins >= price) {
        // Registers this box as the confirmation's listener; onEventHandle removes it again on
        // every answer.
        EventManage::addEvent(EVENT_SYS_CONFIRM_BOX, 1, nullptr, this);
        std::string text = Utils::getInfoText(3000, Utils::addThousandsSeparator(price));
        EventManage::notifyView(EVENT_SYS_CONFIRM_BOX, VIEW_SHOW, nullptr, text.data());
        return;
    }
    // The cast truncates, so 2999.7 coins count as 2999 held and the shortfall grows by the
    // fraction.
    heldCoins = static_cast<int>(user.coins);
    int gems = static_cast<int>(General::getGemsByTime(price - heldCoins));
    // On this path coinsPaid holds the shortfall bought with gems, not coins taken from the purse.
    coinsPaid = price - heldCoins;
    gemsPaid = gems;
    std::string text =
        Utils::getInfoText(3025, Utils::intToString(gems), Utils::addThousandsSeparator(price - heldCoins));
    // The offer keeps the numbers as shown, so the later check and payment use the moment of
    // asking even if a later showBox overwrites the members.
    Offer offer{price, heldCoins, gems};
    AKeycompleteBox::getInstance()->showBox(
        text, [this, offer](int) { onShortfallPaid(offer); }, nullptr, gems,
        [this, offer] { return shortfallStillFits(offer); });
}

void NewFloorBox::onEventHandle(int type, void* key, void*) {
    // The close: only the listener is dropped and nothing is bought.
    if (type == 2) {
        EventManage::removeEvent(EVENT_SYS_CONFIRM_BOX, 1, nullptr, this);
        return;
    }
    // Only key 1 buys; any other answer just closes the panel.
    if (key && *static_cast<int*>(key) == 1) buyForCoins();
    EventManage::removeEvent(EVENT_SYS_CONFIRM_BOX, 1, nullptr, this);
    EventManage::notifyView(EVENT_CLOSE_PANEL, VIEW_CLOSE, nullptr, nullptr);
}

bool NewFloorBox::atFloorLimit() const {
    if (!Roof::isFloorLimitReached()) return false;
    SysAlertBox::getInstance()->showBox(nullptr, Utils::getInfoText(2003));
    return true;
}

void NewFloorBox::buyForCoins() {
    if (atFloorLimit()) return;
    UserInfo& user = General::userInfo[0];
    int p = Roof::getNewFloorPrice();
    if (user.coins < p) { // spent meanwhile: the missing coins are offered for gems
        showBox();
        return;
    }
    paidWithGems = false;
    MenuManage::getInstance()->setUserCoins(user.coins - p);
    coinsPaid = p;
    gemsPaid = 0;
    build();
}

bool NewFloorBox::shortfallStillFits(const Offer& offer) {
    if (atFloorLimit()) return false;
    // Example: offered at price 5000 with 3000 held; the gems may go if the price is still 5000
    // and at least 3000 coins remain, and a changed price or fewer coins asks again.
    if (Roof::getNewFloorPrice() == offer.price && General::userInfo[0].coins >= offer.heldCoins) return true;
    // showBox re-prices, and if enough coins came in meanwhile it now shows the plain
    // confirmation.
    showBox();
    return false;
}

void NewFloorBox::onShortfallPaid(const Offer& offer) {
    paidWithGems = true;
    price = offer.price;
    heldCoins = offer.heldCoins;
    coinsPaid = offer.price - offer.heldCoins;
    gemsPaid = offer.gems;
    // Only the coins held at the offer are taken; coins earned since stay with the player.
    MenuManage::getInstance()->setUserCoins(General::userInfo[0].coins - heldCoins);
    build();
    StatManage::addStat(16, "数量", 1);
    StatManage::addStat(109, "gems提示弹窗新建", 1);
}

void NewFloorBox::build() {
    const UserInfo& user = General::userInfo[0];
    // The new floor's id and number are one past the count, e.g. 12 floors give floor 13.
    int n = static_cast<int>(General::floorInfoMap.size()) + 1;
    FloorInfo* info = FloorInfo::getNewFloorInfo(n, n);
    // The map takes ownership of the new record through reset.
    General::floorInfoMap[n].reset(info);
    FloorManage::getInstance()->addFloor(info);
    SoundManage::playEffect("newFloor.wav");
    ModelPort::get().reportScore("floor_count", static_cast<int>(General::floorInfoMap.size()));
    AchievementManage::checkFloorCount();
    // user is a reference read after payment, so the log shows the balances left after the floor
    // is paid.
    BehaviourLog::write("%d|%d|%d|%d|%d|%f|%d|%d", 1001, info->sysId, n, price, coinsPaid, user.coins,
                        gemsPaid, user.gems);
    ModelPort::get().saveGameDataIfGuideDone();
}

void NewFloorBox::resetForTests() {
    paidWithGems = false;
    heldCoins = price = coinsPaid = gemsPaid = 0;
}
