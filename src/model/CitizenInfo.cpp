/*
 * Builds a resident from its template row and works out its display name, job state, bonuses, type
 * and consistency with its home and shop floors. getNewCitizenId draws an id by category and
 * reserves it in General::usedCitizenIds. The destructor removes the id again, so a drawn id stays
 * reserved as long as its object lives. Friend details come from General's friend maps, split by
 * gender.
 */
#include "model/CitizenInfo.h"

#include "model/BedInfo.h"
#include "model/FloorInfo.h"
#include "model/General.h"
#include "model/OrderInfo.h"
#include "model/Utils.h"
#include "model/XMLInfo.h"

#include <algorithm>
#include <cstdint>

// Gender is the id's parity. Without a template row, the name, dream and level keep their defaults
// and all three values are 0.
CitizenInfo::CitizenInfo(int id) : citizenId(id), gender(id % 2) {
    const SysCitizenRow* row = XMLInfo::getCitizen(id);
    if (row) {
        name = row->name;
        dreamId = row->dreamId;
        level = row->level;
    }
    parseDecoration(row ? row->decoration : std::string());
    int now = static_cast<int>(Utils::now());
    // Only slots 1 to 3 of randomTime start at now; slot 0 keeps its initial value.
    randomTime[1] = randomTime[2] = randomTime[3] = now;
    std::vector<std::string> pieces = Utils::splitString(row ? row->value : std::string(), ",");
    // Exactly three values are kept. Extra pieces are ignored and missing ones stay 0, which check
    // then rejects.
    value.assign(3, 0);
    for (size_t i = 0; i < 3 && i < pieces.size(); ++i) value[i] = Utils::stringToInt(pieces[i]);
}

CitizenInfo::~CitizenInfo() {
    auto& used = General::usedCitizenIds;
    auto it = std::find(used.begin(), used.end(), citizenId);
    if (it != used.end()) used.erase(it);
}

void CitizenInfo::parseDecoration(const std::string& text) {
    // The added comma lets the loop parse the last piece too: "3,5" gives pieces "3" and "5". Text
    // without commas still gives one piece, and pieces are appended to any decoration already
    // held.
    std::string whole = text + ",";
    size_t from = 0;
    for (size_t at; (at = whole.find(',', from)) != std::string::npos; from = at + 1)
        decoration.push_back(Utils::stringToInt(std::string_view(whole).substr(from, at - from)));
}

namespace {
const FriendRecord* findFriend(int addType, int gender, const std::string& friendId) {
    if (friendId.empty() || addType == 0) return nullptr;
    FriendInfoMaps* maps = General::getFriendInfoMapByAddType(addType);
    if (!maps) return nullptr;
    auto it = (*maps)[gender & 1].find(friendId);
    return it == (*maps)[gender & 1].end() ? nullptr : &it->second;
}

// The shop floor a resident works on, without reporting a missing one.
const FloorInfo* shopFloor(int shopId) { return shopId < 1 ? nullptr : General::findFloor(shopId); }

// A 32-bit product, wrapping as the game's integers do.
int product(int a, int b) { return static_cast<int32_t>(static_cast<int64_t>(a) * b); }
} // namespace

void CitizenInfo::setFriendId(const std::string& id) {
    friendId = id;
    if (const FriendRecord* record = findFriend(addType, gender, friendId)) {
        friendName = record->name;
        friendWeiboName = record->weiboName;
    }
}

std::string CitizenInfo::getName() const {
    // Names are tried in order: the stored friend name, then the friend record's name, then the
    // template name.
    if (!friendName.empty()) return friendName;
    if (const FriendRecord* record = findFriend(addType, gender, friendId)) return record->name;
    return name;
}

bool CitizenInfo::isEmployed() const { return shopFloor(shopId) != nullptr; }

bool CitizenInfo::isDreamJob() const {
    const FloorInfo* shop = shopFloor(shopId);
    return shop && shop->sysId == dreamId;
}

double CitizenInfo::getAddition(int position) const {
    // A dream job doubles each bonus. Position 0 multiplies the product by 10, while 1 and 2
    // divide it by 10, and all three then divide by 1000. For example, a base of 5 and a value of
    // 20 at position 0 give 100*10/1000 = 1.0, or 2.0 in the dream job.
    double f = isDreamJob() ? 2.0 : 1.0;
    auto valueAt = [&](size_t i) { return i < value.size() ? value[i] : 0; };
    switch (position) {
    case 0:
        return f * (product(XMLInfo::getConfig("manageAdditionBase"), valueAt(0)) * 10.0) / 1000;
    case 1:
        return f * (product(XMLInfo::getConfig("purchaseAdditionBase"), valueAt(1)) / 10.0) / 1000;
    case 2:
        return f * (product(XMLInfo::getConfig("sellAdditionBase"), valueAt(2)) / 10.0) / 1000;
    default:
        return 0;
    }
}

int CitizenInfo::getCitizenType() const {
    // A friend name is tested before the id ranges. Ids outside every listed range, such as 10000
    // to 19999, give 3.
    if (!friendName.empty()) return 2;
    if (citizenId >= 70000 && citizenId <= 79999) return 1;
    if (citizenId >= 20000 && citizenId <= 29999) return 4;
    if (citizenId >= 30000 && citizenId <= 39999) return 5;
    if (citizenId >= 40000 && citizenId <= 49999) return 6;
    if (citizenId >= 50000 && citizenId <= 69999) return 7;
    return 3;
}

int CitizenInfo::check() const {
    auto home = General::floorInfoMap.find(homeId);
    if (home == General::floorInfoMap.end()) {
        MODEL_REPORT("not found citizenInfo->homeId:%d", homeId);
        return 1;
    }
    const BedInfo* beds = home->second->bedInfo.get();
    // The home floor's beds must list this resident, so resident and bed are checked from both
    // sides.
    if (!beds || !beds->hasCitizen(citizenId)) {
        MODEL_REPORT("not found citizenInfo->citizenId(house):%d", citizenId);
        return 1;
    }
    auto shop = General::floorInfoMap.find(shopId);
    // A shopId that names no floor passes. Only a floor that exists must be a shop whose order
    // places the resident at position 2 or lower.
    if (shop != General::floorInfoMap.end()) {
        if (shop->second->type != FLOOR_TYPE_SHOP) {
            MODEL_REPORT("citizen shop type error:%d", shop->second->type);
            return 1;
        }
        const OrderInfo* order = shop->second->orderInfo.get();
        if (!order || order->getPosition(citizenId) > 2) {
            MODEL_REPORT("not found citizenInfo->citizenId(shop):%d", citizenId);
            return 1;
        }
    }
    const SysCitizenRow* row = XMLInfo::getCitizen(citizenId);
    if (!row || level != row->level) {
        MODEL_REPORT("citizen->Level error:%d", level);
        return 1;
    }
    // The unsigned cast makes negative positions fail too, so only 0 to 3 pass.
    if (static_cast<unsigned>(citizenPosition) > 3) {
        MODEL_REPORT("citizen->citizenPosition error:%d", citizenPosition);
        return 1;
    }
    for (size_t i = 0; i < 3; ++i) {
        int v = i < value.size() ? value[i] : 0;
        if (v < 1 || v > 200) {
            MODEL_REPORT("citizen->value error:%d", v);
            return 1;
        }
    }
    return 0;
}

bool CitizenInfo::isCitizenIdFree(int id) {
    if (General::CitizenInfoMap.count(id)) return false;
    const auto& used = General::usedCitizenIds;
    return std::find(used.begin(), used.end(), id) == used.end();
}

int CitizenInfo::getNewCitizenId(int category) {
    const auto& templates = XMLInfo::citizens();
    int base = category * 10000;
    std::vector<int> candidates;
    // Candidates are the unbroken run of template ids from base+1: the scan stops at the first id
    // without a template. For example, category 2 scans 20001, 20002 and so on up to the first
    // gap.
    for (int i = base + 1; i < base + 9999 && templates.count(i); ++i)
        if (isCitizenIdFree(i)) candidates.push_back(i);

    int id = 0;
    if (!candidates.empty()) {
        id = candidates[Utils::getRandom(static_cast<int>(candidates.size()))];
    } else {
        // Fallback: the first free resident template in id order, in any category.
        for (const auto& [templateId, row] : templates) {
            if (isResidentTemplate(templateId) && isCitizenIdFree(templateId)) {
                id = templateId;
                break;
            }
        }
    }
    if (id == 0) {
        MODEL_REPORT("not found new Citizen ->citizenId:%d", 0);
        return 0;
    }
    // Reserving the id keeps later draws from picking it before the resident is stored in
    // CitizenInfoMap; the destructor releases it.
    General::usedCitizenIds.push_back(id);
    return id;
}

int CitizenInfo::getRecruitCategory(const std::vector<int>& thresholds, int buttonId) {
    // Button 9 always gives category 7. Otherwise the category is 1 plus the number of leading
    // thresholds not above r. For example, thresholds 600,900 and r 750 give category 2.
    if (buttonId == 9) return 7;
    int r = Utils::getRandom(1000);
    int category = 1;
    for (int threshold : thresholds) {
        if (threshold > r) break;
        ++category;
    }
    return category;
}

void CitizenInfo::recruitCitizens(std::vector<std::unique_ptr<CitizenInfo>>& out, int buttonId) {
    // Button 5 draws with button 2's recruit row.
    if (buttonId == 5) buttonId = 2;
    const SysRecruitRow* row = XMLInfo::getRecruit(buttonId);
    std::vector<int> thresholds;
    for (const std::string& piece : Utils::splitString(row ? row->probability : std::string(), ","))
        thresholds.push_back(Utils::stringToInt(piece));
    // At least one draw is made even without a row. Ids that come back 0 are skipped, so out may
    // end shorter or empty.
    int count = Utils::getRandom(row ? row->citizenNum : 0) + 1;
    out.clear();
    for (int i = 0; i < count; ++i) {
        int id = getNewCitizenId(getRecruitCategory(thresholds, buttonId));
        // With every template taken there is nobody left to draw.
        if (id != 0) out.push_back(std::make_unique<CitizenInfo>(id));
    }
}

CitizenInfo* CitizenInfo::newRandomCitizen(int gender) {
    const auto& templates = XMLInfo::citizens();
    // Ordinary templates are ids 10001 to 49999. When none has the requested parity, the error is
    // reported and null is returned.
    bool any = std::any_of(templates.begin(), templates.end(), [&](const auto& entry) {
        return entry.first >= 10001 && entry.first <= 49999 && entry.first % 2 == gender;
    });
    if (!any) {
        MODEL_REPORT("no ordinary citizen of gender %d", gender);
        return nullptr;
    }
    int c = 10001;
    do {
        int n = Utils::getRandom(static_cast<int>(templates.size()));
        auto it = std::next(templates.begin(), n);
        if (it->first >= 10001 && it->first <= 49999) c = it->first;
    } while (c % 2 != gender);
    // The caller owns the returned object; its id is not added to the used list.
    return new CitizenInfo(c);
}
