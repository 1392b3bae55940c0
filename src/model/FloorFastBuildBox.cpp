/*
 * Offers to finish a floor under construction for gems, and completes builds whose time has run
 * out. showBox stores the floor id and registers for event 2008. The next event removes the
 * registration; unless it is a type 2 event, it prices the remaining hours and asks for
 * confirmation, whose callback calls fastBuild. buildComplete swaps the building record for the
 * finished one through FloorManage and, for a warehouse, adds its storage to the player's goods.
 * The tip helpers send plain or rich text to the tip view.
 */
#include "model/FloorFastBuildBox.h"

#include "model/BehaviourLog.h"
#include "model/EventIds.h"
#include "model/FloorInfo.h"
#include "model/FloorManage.h"
#include "model/General.h"
#include "model/GoodsInfo.h"
#include "model/MenuManage.h"
#include "model/SoundManage.h"
#include "model/StatManage.h"
#include "model/SysConfirmBox.h"
#include "model/Utils.h"

namespace {
// The floor of that id while it is still under construction.
FloorInfo* buildingFloor(int floorId) {
    FloorInfo* info = General::getFloorInfoMapValue(floorId);
    return info && info->type == FLOOR_TYPE_BUILD ? info : nullptr;
}
} // namespace

void FloorFastBuildBox::showBox(FloorInfo* info) {
    // Only the id is kept, because the record can be replaced before the player answers.
    floorId = info->floorId;
    EventManage::addEvent(EVENT_FAST_BUILD_BOX, 1, nullptr, this);
    int floorNum = info->floorNum;
    int hours = info->getLeftBuildHours(Utils::now());
    EventManage::notifyView(EVENT_FAST_BUILD_BOX, VIEW_SHOW, &floorNum, &hours);
}

void FloorFastBuildBox::onEventHandle(int type, void*, void*) {
    // The registration is dropped on every event, so each opening of the box answers at most one
    // button.
    EventManage::removeEvent(EVENT_FAST_BUILD_BOX, 1, nullptr, this);
    if (type == 2) return;
    FloorInfo* info = General::getFloorInfoMapValue(floorId);
    // The price is one gem per remaining hour. Example: 3 hours left costs 3 gems, and a floor
    // that is no longer found costs 0.
    gemsPrice = info ? info->getLeftBuildHours(Utils::now()) : 0;
    if (General::userInfo[0].gems < gemsPrice) {
        SysConfirmBox::showRechargeOffer();
        return;
    }
    SysConfirmBox::getInstance()->showBox([this](int) { fastBuild(); }, nullptr,
                                          Utils::getInfoText(3006, Utils::intToString(gemsPrice)));
}

void FloorFastBuildBox::fastBuild() {
    // A build that finished while the question was open costs nothing.
    FloorInfo* info = buildingFloor(floorId);
    if (!info) return;
    // The build completes before the gems are taken. The log then uses the ids that buildComplete
    // saved, because the old record no longer exists.
    buildComplete(info);
    UserInfo& user = General::userInfo[0];
    MenuManage::getInstance()->setUserGems(user.gems - gemsPrice);
    SoundManage::playEffect("speedUp.wav");
    StatManage::addStat(4, "快速装修", gemsPrice);
    StatManage::addStat(109, "快速装修", 1);
    BehaviourLog::write("%d|%d|%d|%d|%d", 1003, lastBuiltSysId, lastBuiltFloorId, gemsPrice, user.gems);
}

void FloorFastBuildBox::buildComplete(FloorInfo* info) {
    int id = info->floorId;
    FloorInfo* finished = FloorInfo::getFinishFloorInfo(id, info->sysId, info->floorNum);
    // A wrong type is only reported, and the replacement goes ahead.
    if (info->type != FLOOR_TYPE_BUILD) MODEL_REPORT("info->getType() != FLOOR_TYPE_BUILD  FoorId %d", id);
    FloorManage::getInstance()->replaceFloor(info, finished); // info is gone from here on
    lastBuiltSysId = finished->sysId;
    lastBuiltFloorId = finished->floorId;
    // Only a finished warehouse that has goods info changes the player's goods, adding its full
    // storage directly to userInfo rather than through MenuManage.
    if (finished->type == FLOOR_TYPE_WAREHOUSE && finished->goodsInfo)
        General::userInfo[0].goods += finished->goodsInfo->getStorage();
}

void FloorFastBuildBox::showTip(const std::string& text) {
    // The text is copied into a mutable string because notifyView takes a non-const pointer; the
    // copy lives through the synchronous delivery.
    std::string shown = text;
    EventManage::notifyView(EVENT_TIP, VIEW_SHOW, nullptr, shown.data());
}

void FloorFastBuildBox::showRichTip(RichText* text) {
    EventManage::notifyView(EVENT_TIP, VIEW_RICH, nullptr, text);
}

void FloorFastBuildBox::resetForTests() {
    floorId = gemsPrice = 0;
    lastBuiltSysId = lastBuiltFloorId = 0;
}
