#pragma once

#include "controller/AnswerFields.h"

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
//
// What is kept is held to the bounds of an answer kept across runs
// (AnswerLists::fitsKept: 10,000 values, 1 MiB of text, here of the property
// list): a look needs its "citizenId" and its price ("coins" or "gems"), and
// the server's list, up to kMostLooks looks of a few entries, keeps far
// within them. An answer past them is refused whole, in one line, and the
// list kept before stays, and is what the shop shows; a file past the bytes
// is not read.
namespace LookCatalogue {

// Far more looks than the game has.
constexpr std::size_t kMostLooks = AnswerFields::kMostLooks;

std::filesystem::path file();
// Keeps the answer whole, when its property list is within the bytes kept
// (false, with an error line, when it is not): the file is written off the
// main thread (FileWriteQueue), and read() has it at once.
bool write(const platform::Value& data);
// The answer kept (null when there is none, the file is past the bytes
// kept, or damaged), its list bounded: the newest on its way to the file,
// else the file's.
platform::Value read();
// The server's answer (1013) as the game keeps it: within the bounds, its
// list bounded and written to the file; past them, the answer kept before.
// What the shop shows. An answer the caller owns is handed over
// (std::move); one it does not is copied only once it is found within the
// bounds.
platform::Value keep(const platform::Value& answer);
platform::Value keep(platform::Value&& answer);

} // namespace LookCatalogue
