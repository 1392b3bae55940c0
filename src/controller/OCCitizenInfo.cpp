/*
 * Fills the interface's copy of one resident from a model CitizenInfo record. Floor and dream ids
 * are resolved to template names through General's floor map and XMLInfo's floor rows. In the
 * dream job the three skills are doubled. Appearance goes through setParts, and empty friend
 * strings become nullopt.
 */
#include "controller/OCCitizenInfo.h"

#include "model/CitizenInfo.h"
#include "model/FloorInfo.h"
#include "model/General.h"
#include "model/XMLInfo.h"

#include <cstddef>

namespace {

// The text shown for a resident who works nowhere.
constexpr int kNoShopText = 1210;

// Unlike floorName, this takes a template id and looks it up in XMLInfo directly.
std::string templateName(int sysId) {
    const SysFloorRow* row = XMLInfo::getFloor(sysId);
    return row != nullptr ? row->name : std::string();
}

// The template name of the floor with that id, "" when there is no such floor.
std::string floorName(int floorId) {
    const FloorInfo* floor = General::getFloorInfoMapValue(floorId);
    return floor != nullptr ? templateName(floor->sysId) : std::string();
}

// An empty model string becomes nullopt, so the optional fields separate "none" from a present
// value.
std::optional<std::string> unlessEmpty(const std::string& text) {
    if (text.empty()) return std::nullopt;
    return text;
}

} // namespace

void OCCitizenInfo::setValue(const CitizenInfo& info) {
    citizenId_ = info.citizenId;
    name_ = info.getName();
    // Integer division, so for example id 20345 gives level 2.
    level_ = info.citizenId / 10000;
    isDreamJob_ = info.isDreamJob();
    homeId_ = info.homeId;
    shopId_ = info.shopId;
    // Shop id 0 means no job and shows kNoShopText. A nonzero id that is not in the floor map
    // gives "".
    shopName_ = info.shopId != 0 ? floorName(info.shopId) : XMLInfo::getInfo(kNoShopText);
    position_ = info.citizenPosition;
    dreamId_ = info.dreamId;
    // Only ids of 1 and up are looked up; 0 or a negative id leaves the name empty.
    dreamName_ = info.dreamId >= 1 ? templateName(info.dreamId) : std::string();

    int factor = isDreamJob_ ? 2 : 1;
    // Missing skill indices give 0. For example, values {30, 12} in the dream job give 60, 24 and
    // 0. The additions below are not doubled.
    auto skill = [&](std::size_t i) { return i < info.value.size() ? info.value[i] * factor : 0; };
    value0_ = skill(0);
    value1_ = skill(1);
    value2_ = skill(2);
    addition0_ = info.getAddition(0);
    addition1_ = info.getAddition(1);
    addition2_ = info.getAddition(2);

    setParts(info.decoration);

    friendId_ = unlessEmpty(info.friendId);
    homeName_ = info.homeId != 0 ? floorName(info.homeId) : std::string();
    // weiboName takes the model's friendName; the friendName_ field is not set here.
    weiboName_ = unlessEmpty(info.friendName);
    fromType_ = info.getSocialType();
}

void OCCitizenInfo::setParts(const std::vector<int>& list) {
    // The list runs hat, head, eyes, mouth, body, arm, leg, decoration.
    int parts[8];
    // A short list is padded from kDefaultParts, and entries past eight are ignored. For example,
    // a five-entry list takes arm 601, leg 701 and decoration 803.
    for (std::size_t i = 0; i < 8; ++i)
        parts[i] = i < list.size() ? list[i] : kDefaultParts[i];
    hat_ = parts[0];
    head_ = parts[1];
    eyes_ = parts[2];
    mouth_ = parts[3];
    body_ = parts[4];
    arm_ = parts[5];
    leg_ = parts[6];
    decorate_ = parts[7];
}
