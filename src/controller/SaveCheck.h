#pragma once

#include "model/XMLInfo.h"

#include <optional>
#include <string>

// The model's own check of the save (BuildingSceneManage::checkInfo, the one
// that shows the data error at the start), asked of tables before the game
// plays on them: a table the game server sent is judged by what it means to
// the player's tower, not only by its form. Main thread.
namespace SaveCheck {

// The save to judge: the model's own once the game has built it, else the
// stored one (none for a new player, whose save is the fresh one of the
// tables judged).
std::optional<std::string> currentSave();
// Whether the check passes the save on the tables in use. The model is
// filled from the save for the check and put back as it was.
bool passes(const std::optional<std::string>& save);
// The same on other tables, put in use for the check and handed back as
// they were; the tables in use stay.
bool passesOn(XMLInfo::Tables& tables, const std::optional<std::string>& save);

} // namespace SaveCheck
