/*
 * Runs the model's start-up save check against a save text and the installed tables. failure
 * parses the given save, or a fresh one, and loads its user, floor and citizen parts into the
 * General globals while a ModelTrial is alive. It then runs checkInfo and returns the last line
 * the trial captured. failures adds the fresh save's result and the row checks, and failuresOn
 * installs other tables for the check and swaps them back afterwards.
 */
#include "controller/SaveCheck.h"

#include "controller/JsonConvert.h"
#include "controller/JsonData.h"

#include "model/BuildingSceneManage.h"
#include "model/General.h"
#include "model/ModelTrial.h"

#include <utility>

namespace SaveCheck {

std::optional<std::string> currentSave() {
    // A non-empty floorInfoMap means the game has built its model, so that is serialized instead
    // of the stored text.
    if (!General::floorInfoMap.empty()) return JsonConvert::getInstance().dataToJson();
    JsonData& data = JsonData::getInstance();
    if (!data.isExistJsonData()) return std::nullopt;
    return data.getUserData();
}

std::optional<std::string> failure(const std::optional<std::string>& save) {
    // No save means a new player's, so the fresh save text of the installed tables is judged.
    const std::string text = save ? *save : JsonData::getInstance().freshSaveText();
    JsonConvert& convert = JsonConvert::getInstance();
    std::optional<platform::Value> parsed = convert.jsonToData(text);
    if (!parsed) return std::nullopt; // no save to judge: the start says so itself
    // Constructed before the format calls, so everything they write into General happens within
    // the trial's lifetime.
    ModelTrial trial;
    convert.formatUserInfo((*parsed)["u"], General::userInfo[0]);
    convert.formatFloorInfo((*parsed)["f"], General::floorInfoMap);
    convert.formatCitizenInfo((*parsed)["b"], General::CitizenInfoMap);
    // checkInfo returning 0 means the save passes.
    if (BuildingSceneManage::checkInfo() == 0) return std::nullopt;
    // The last captured line is the failure's text; an empty string still counts as a failure when
    // the check wrote no line.
    return trial.lines().empty() ? std::string() : trial.lines().back();
}

std::vector<std::string> failures(const std::optional<std::string>& save) {
    std::vector<std::string> found;
    if (std::optional<std::string> why = failure(save))
        found.push_back((save ? "the save: " : "a new player's tower: ") + *why);
    // With no save, the first call has already judged the fresh save, so it is not judged twice.
    if (save)
        if (std::optional<std::string> why = failure(std::nullopt))
            found.push_back("a new player's tower: " + *why);
    std::vector<std::string> rows = BuildingSceneManage::checkRows();
    found.insert(found.end(), std::make_move_iterator(rows.begin()), std::make_move_iterator(rows.end()));
    return found;
}

std::vector<std::string> failuresOn(XMLInfo::Tables& tables, const std::optional<std::string>& save) {
    // The tables in use come back as they were, and so do their lookups' misses.
    XMLInfo::Misses misses = XMLInfo::takeMisses();
    XMLInfo::Tables inUse = XMLInfo::installXml({std::move(tables), {}, {}});
    std::vector<std::string> found = failures(save);
    // The second install puts the checked tables back in the caller's variable and the former
    // tables back in use.
    tables = XMLInfo::installXml({std::move(inUse), {}, {}});
    XMLInfo::restoreMisses(std::move(misses));
    return found;
}

} // namespace SaveCheck
