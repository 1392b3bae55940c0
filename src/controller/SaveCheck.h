#pragma once

#include "model/XMLInfo.h"

#include <optional>
#include <string>
#include <vector>

// The model's own check of the save (BuildingSceneManage::checkInfo, the one
// that shows the data error at the start), asked of tables before the game
// plays on them: a table the game server sent is judged by what it means to
// the player's tower and to every row a tower can take of it, not only by
// its form. Each check is a trial (ModelTrial): the player's records are
// put aside and back, and what the check writes is no error line of the
// player's game. Main thread.
namespace SaveCheck {

// The save to judge: the model's own once the game has built it, else the
// stored one (none for a new player, whose save is the fresh one of the
// tables judged).
std::optional<std::string> currentSave();
// What the check says of the save on the tables in use: none when it
// passes, else the first error line it wrote (its text alone).
std::optional<std::string> failure(const std::optional<std::string>& save);
inline bool passes(const std::optional<std::string>& save) {
    return !failure(save);
}
// What keeps the game from playing on the tables in use, a line each: the
// save's failure ("the save: ..."), a new player's tower's (the fresh save
// of the tables: "a new player's tower: ..."; the save's own for a new
// player, and the one a restore starts from when there is no backup), and
// each row that fails (BuildingSceneManage::checkRows). None: the tables
// are fit to play.
std::vector<std::string> failures(const std::optional<std::string>& save);
// The same on other tables, put in use for the check and handed back as
// they were; the tables in use stay.
std::vector<std::string> failuresOn(XMLInfo::Tables& tables, const std::optional<std::string>& save);

} // namespace SaveCheck
