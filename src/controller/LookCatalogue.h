#pragma once

#include "platform/Value.h"

#include <cstddef>
#include <filesystem>

// The looks on sale for the player's character as the game server last
// listed them, kept in Documents "purcharse_citizens.json" so that the
// resident shop also opens offline. Despite its name the file is an XML
// property list; a file written as JSON by earlier versions is still read,
// and rewritten as a property list the first time it is. The shop takes the
// first kMostLooks looks of a list and refuses the rest with one error line:
// each look is a card of its own.
namespace LookCatalogue {

// Far more looks than the game has.
constexpr std::size_t kMostLooks = 200;

std::filesystem::path file();
// Keeps the server's answer whole; false (with an error line) when it cannot be written.
bool write(const platform::Value& data);
// The answer kept (null when there is none or the file is damaged), its list bounded.
platform::Value read();
// The server's answer (1013) as the game keeps it: its list bounded,
// written to the file. What the shop shows.
platform::Value keep(const platform::Value& answer);

} // namespace LookCatalogue
