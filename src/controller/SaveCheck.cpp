#include "controller/SaveCheck.h"

#include "controller/JsonConvert.h"
#include "controller/JsonData.h"

#include "model/BuildingSceneManage.h"
#include "model/CitizenInfo.h"
#include "model/FloorInfo.h"
#include "model/General.h"
#include "model/UserInfo.h"

#include <map>
#include <utility>
#include <vector>

namespace {

// The friend lists a save's residents mark as taken.
constexpr int kFriendTypes[] = {2, 3, 4, 7, 8};

// The player's records, moved aside while a save is judged, and put back.
class ModelAside {
  public:
    ModelAside()
        : user_(std::move(General::userInfo[0])), floors_(std::move(General::floorInfoMap)),
          citizens_(std::move(General::CitizenInfoMap)), used_(General::usedCitizenIds) {
        General::userInfo[0] = UserInfo();
        General::floorInfoMap.clear();
        General::CitizenInfoMap.clear();
        for (int type : kFriendTypes)
            if (FriendInfoMaps* maps = General::getFriendInfoMapByAddType(type)) friends_[type] = *maps;
    }
    ~ModelAside() {
        General::CitizenInfoMap.clear();
        General::floorInfoMap.clear();
        General::userInfo[0] = std::move(user_);
        General::floorInfoMap = std::move(floors_);
        General::CitizenInfoMap = std::move(citizens_);
        General::usedCitizenIds = std::move(used_);
        for (auto& [type, maps] : friends_)
            if (FriendInfoMaps* kept = General::getFriendInfoMapByAddType(type)) *kept = std::move(maps);
    }
    ModelAside(const ModelAside&) = delete;
    ModelAside& operator=(const ModelAside&) = delete;

  private:
    UserInfo user_;
    FloorInfoMap floors_;
    CitizenInfoMapType citizens_;
    std::vector<int> used_;
    std::map<int, FriendInfoMaps> friends_;
};

} // namespace

namespace SaveCheck {

std::optional<std::string> currentSave() {
    if (!General::floorInfoMap.empty()) return JsonConvert::getInstance().dataToJson();
    JsonData& data = JsonData::getInstance();
    if (!data.isExistJsonData()) return std::nullopt;
    return data.getUserData();
}

bool passes(const std::optional<std::string>& save) {
    const std::string text = save ? *save : JsonData::getInstance().freshSaveText();
    JsonConvert& convert = JsonConvert::getInstance();
    std::optional<platform::Value> parsed = convert.jsonToData(text);
    if (!parsed) return true; // no save to judge: the start says so itself
    ModelAside aside;
    convert.formatUserInfo((*parsed)["u"], General::userInfo[0]);
    convert.formatFloorInfo((*parsed)["f"], General::floorInfoMap);
    convert.formatCitizenInfo((*parsed)["b"], General::CitizenInfoMap);
    return BuildingSceneManage::checkInfo() == 0;
}

bool passesOn(XMLInfo::Tables& tables, const std::optional<std::string>& save) {
    XMLInfo::Tables inUse = XMLInfo::installXml({std::move(tables), {}, {}});
    const bool passed = passes(save);
    tables = XMLInfo::installXml({std::move(inUse), {}, {}});
    return passed;
}

} // namespace SaveCheck
