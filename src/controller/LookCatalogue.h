#pragma once

#include "platform/Value.h"

#include <filesystem>

// The looks on sale for the player's character as the game server last
// listed them, kept in Documents "purcharse_citizens.json" so that the
// resident shop also opens offline. Despite its name the file is an XML
// property list; a file written as JSON by earlier versions is still read,
// and rewritten as a property list the first time it is.
namespace LookCatalogue {

std::filesystem::path file();
// Keeps the server's answer whole; false (with an error line) when it cannot be written.
bool write(const platform::Value& data);
// The answer kept (null when there is none or the file is damaged).
platform::Value read();

} // namespace LookCatalogue
