#pragma once

#include "platform/Value.h"

#include <cstddef>
#include <functional>
#include <string_view>

// The saves the game server sends, as the game takes them: the copy of the
// player's save that the data backup panel offers (1012, 1036) and a
// friend's tower to visit (1024), each the "game_data" of its answer, as a
// save text (what the game uploads) or as the save itself. They are read on
// the HTTP client's thread, as the answer is (AnswerFields, whose kind of
// field "save" reads them here), before the main thread gets the answer:
// there "game_data" becomes the save (a dictionary that passes
// JsonData::isSaveData), or null when it is past the bounds, no JSON or no
// save, with one error line. An empty text, or none, stays as it is: no
// copy. The main thread moves the save it keeps, never copies it.
namespace ServerSave {

// The most bytes of a save's text (as the game writes it, for a save sent
// as a dictionary) and the most values of a save: well above the largest
// save the game writes (the 100-floor tower's: 29 KB of text, 3,246
// values), and small enough that what the main thread does with a save at
// the bounds costs it little.
constexpr std::size_t kMostBytes = 512u << 10;
constexpr std::size_t kMostValues = 25'000;

// One "game_data" as the game takes it: the save, or null (with one error
// line naming `what`, e.g. "game server: the visited tower's save").
// `stopped` (when given) is asked as the reading goes: true gives up, and
// the save is then not to be used.
platform::Value read(platform::Value gameData, std::string_view what,
                     const std::function<bool()>& stopped = {});

} // namespace ServerSave
