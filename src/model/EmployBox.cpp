/*
 * Prices the recruitment buttons and carries one recruitment from a button press to a started
 * advertisement. A press is accepted only for a button in the list shown, and it first asks for
 * confirmation. checkPayment then sends a gems shortfall to the recharge offer, sends a coins
 * shortfall to a gems offer, and otherwise goes straight to advertise. advertise first asks the
 * house's beds to hire. Only after that succeeds does it charge coins or gems, log and count the
 * action, refresh the house panel and close. rentList and rentButtons run in parallel: entry i is
 * the price of button rentButtons[i].
 */
#include "model/EmployBox.h"

#include "model/AKeycompleteBox.h"
#include "model/BedInfo.h"
#include "model/BehaviourLog.h"
#include "model/CitizenInfo.h"
#include "model/EventIds.h"
#include "model/FamousListBox.h"
#include "model/FloorInfo.h"
#include "model/General.h"
#include "model/HouseInfoBox.h"
#include "model/IntCast.h"
#include "model/MenuManage.h"
#include "model/StatManage.h"
#include "model/SysConfirmBox.h"
#include "model/Utils.h"
#include "model/XMLInfo.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace {
constexpr int kFamousButton = 9;

bool isFriendButton(int buttonId) {
    return buttonId == 3 || buttonId == 7 || buttonId == 8;
}

// A + (floors / 5)^B * C, two leading digits kept, then its low digits dropped.
int rentCoins(int buttonId, int floorCount) {
    const char* prefix = isFriendButton(buttonId) ? "OTHER_RENT_" : "NORMAL_RENT_";
    double a = XMLInfo::getConfig(std::string(prefix) + "A");
    double b = XMLInfo::getConfig(std::string(prefix) + "B");
    double c = XMLInfo::getConfig(std::string(prefix) + "C");
    // This is integer division by 5, so 12 floors give base 2. Under 5 floors base is 0, so for a
    // positive B the price comes from A alone.
    int base = floorCount / 5;
    double m = a + std::pow(static_cast<double>(base), b) * c;
    int twoDigits = Utils::roundToTwoDigits(IntCast::truncToInt(m), false);
    return static_cast<int>(Utils::roundLargeNumber(twoDigits));
}
} // namespace

std::vector<RentPrice> EmployBox::buildRentList(std::vector<int>* buttonIds) {
    std::vector<RentPrice> list;
    int floors = static_cast<int>(General::floorInfoMap.size());
    for (const auto& [buttonId, row] : XMLInfo::recruits()) {
        RentPrice price;
        if (buttonId == kFamousButton) {
            // Famous residents are priced by the server's catalogue.
        } else if (row.gems >= 1) {
            // A gems price of 1 or more wins, and the coin formula applies only to rows without
            // one.
            price.gems = row.gems;
        } else {
            price.coins = rentCoins(buttonId, floors);
        }
        list.push_back(price);
        // The button ids are pushed in step with the prices, which builds the parallel rentButtons
        // list.
        if (buttonIds) buttonIds->push_back(buttonId);
    }
    return list;
}

void EmployBox::showBox(int floorId, int bed) {
    if (!floorInfo.set(floorId)) return;
    bedIndex = bed;
    EventManage::addEvent(EVENT_EMPLOY_BOX, 1, nullptr, this);
    rentButtons.clear();
    rentList = buildRentList(&rentButtons);
    EventManage::notifyView(EVENT_EMPLOY_BOX, VIEW_SHOW, nullptr, &rentList);
}

void EmployBox::close() {
    EventManage::notifyView(EVENT_EMPLOY_BOX, VIEW_CLOSE, nullptr, nullptr);
}

const RentPrice* EmployBox::selectedPrice() const {
    // selectedIndex + 1 is the button id. Its position among rentButtons picks the matching
    // rentList entry, or gives null when the button is not in the list.
    auto it = std::find(rentButtons.begin(), rentButtons.end(), selectedIndex + 1);
    return it == rentButtons.end() ? nullptr : &rentList[it - rentButtons.begin()];
}

void EmployBox::onEventHandle(int type, void* key, void*) {
    if (type == 2) {
        EventManage::removeEvent(EVENT_EMPLOY_BOX, 1, nullptr, this);
        return;
    }
    if (type != 1 || !key) return;
    int button = *static_cast<int*>(key);
    // Only the buttons of the list shown have a price.
    if (std::find(rentButtons.begin(), rentButtons.end(), button) == rentButtons.end()) return;
    selectedIndex = button - 1;
    if (button == kFamousButton) {
        FamousListBox::getInstance()->showBox(floorInfo.id(), bedIndex, EVENT_EMPLOY_BOX);
        return;
    }
    // Button 5 uses its own texts. Any other button offsets both ids by its number, so button 3
    // uses 2072 and 1060.
    std::string text = button == 5 ? Utils::getInfoText(2044, XMLInfo::getInfo(1062))
                                   : Utils::getInfoText(2069 + button, XMLInfo::getInfo(1057 + button));
    // The callback reads selectedIndex when OK is pressed, not when the question is asked.
    SysConfirmBox::getInstance()->showBox([this](int) { checkPayment(); }, nullptr, text);
}

void EmployBox::checkPayment() {
    const RentPrice* price = selectedPrice();
    if (!price) return;
    const UserInfo& user = General::userInfo[0];
    // Gems are checked before coins, so a price short in gems never reaches the coins offer.
    if (user.gems < price->gems) {
        SysConfirmBox::showRechargeOffer();
        return;
    }
    Advert advert{floorInfo, bedIndex, selectedIndex, *price, 0, 0};
    if (user.coins < price->coins)
        offerShortfall(advert);
    else
        advertise(advert);
}

void EmployBox::offerShortfall(Advert advert) {
    double coins = General::userInfo[0].coins;
    // Example: a 500-coin price with 320.5 coins held gives heldCoins 320 and a missing count of
    // 179, both truncated. The gems, however, come from the untruncated 179.5.
    advert.heldCoins = static_cast<int>(coins);
    advert.gems = IntCast::truncToInt(General::getGemsByTime(advert.price.coins - coins));
    int missing = static_cast<int>(advert.price.coins - coins);
    std::string text =
        Utils::getInfoText(3026, Utils::intToString(advert.gems), Utils::intToString(missing));
    // Both callbacks capture advert by value, so a later press cannot change this offer.
    AKeycompleteBox::getInstance()->showBox(
        text, [this, advert](int) { advertise(advert); }, nullptr, advert.gems,
        [this, advert] { return shortfallStillFits(advert); });
}

bool EmployBox::shortfallStillFits(const Advert& advert) {
    if (!advert.house.get()) return false;
    // If the coins are at or above the amount held when the offer was made, they still cover the
    // rest. Fewer coins mean the offer is made again at the current balance and this OK is
    // declined.
    if (General::userInfo[0].coins >= advert.heldCoins) return true;
    Advert again = advert;
    offerShortfall(again);
    return false;
}

void EmployBox::advertise(const Advert& advert) {
    FloorInfo* house = advert.house.get();
    UserInfo& user = General::userInfo[0];
    MenuManage& menu = *MenuManage::getInstance();
    bool paidWithGems = advert.gems > 0;
    // hire receives the button id (selectedIndex + 1) and the bed, and charging only follows its
    // success.
    if (!house || !house->bedInfo->hire(advert.selectedIndex + 1, advert.bedIndex)) {
        // Nothing was drawn: the gems paid for missing coins come back.
        if (paidWithGems) menu.addUserGems(advert.gems);
        return;
    }
    if (paidWithGems) {
        menu.setUserCoins(user.coins - advert.heldCoins); // the gems paid the rest
    } else {
        if (advert.price.coins > 0) menu.setUserCoins(user.coins - advert.price.coins);
        if (advert.price.gems > 0) {
            menu.setUserGems(user.gems - advert.price.gems);
            StatManage::addStat(109, "招租", 1);
        }
    }
    std::string applicants;
    // applicants lists each candidate id followed by a comma, as in 12,15,.
    for (const auto& applicant : house->bedInfo->candidates)
        applicants += std::to_string(applicant->citizenId) + ",";
    // When gems were used, the log records 0 coins paid and records the gems in their own field.
    int coinsPaid = paidWithGems ? 0 : advert.price.coins;
    BehaviourLog::write("%d|%d|%d|%d|%s|%d|%d|%lf|%d|%d", 1006, house->sysId, house->floorNum,
                        advert.selectedIndex, applicants.c_str(), coinsPaid, coinsPaid, user.coins, advert.gems,
                        user.gems);
    StatManage::addStat(10, "招租类型", advert.selectedIndex);
    HouseInfoBox::getInstance()->refresh();
    close();
}

void EmployBox::resetForTests() {
    bedIndex = selectedIndex = 0;
    floorInfo.reset();
    rentList.clear();
    rentButtons.clear();
}
