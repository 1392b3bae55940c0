#pragma once

#include "controller/AnswerLists.h"
#include "controller/ServerSave.h"

#include "platform/Value.h"

#include <cstddef>
#include <functional>
#include <span>
#include <string>
#include <string_view>

// What the game takes of the game server's answers: a row per action's
// result with each field the game reads of its "data", the kind of the
// field and its bound. The table is applied on the HTTP client's thread,
// where the answer is read, before the main thread gets it: what reaches
// the main thread is only the fields with a row, each within its bound. A
// field with no row is dropped there; a text shown is cut to its bound; any
// other field past its bound is refused, in one line for its result. The
// main thread then moves what it keeps out of the answer.
//
// A field the game starts to read gets its row here, in the same change;
// README.md's table "What the fields hold" is this table, as
// renderMarkdown() writes it (a test compares the two).
namespace AnswerFields {

enum class Kind {
    Text,       // a text shown to the player: cut to its bound between two characters
    Identifier, // an id, a version or a code kept or sent back: past its bound its record (in a
                // list) or its result is refused
    Address,    // an address the game opens: past its bound the field is refused
    Picture,    // a picture's address the game fetches: as an address
    Number,     // a number or a flag (also given as a short text): past its bound refused
    Content,    // a notice's element: a paragraph (type 1, a text) or a picture's address
    Records,    // a list (an array, or a dictionary of records by name) of records with their
                // own fields: the first `bound` of them (0: as many as the answer holds)
    Dictionary, // a dictionary with its own fields
    Save,       // a save: read by ServerSave within its bounds, else null
    Table,      // a data file's enciphered table: within XMLInfo::maxTableBytes of its name
};

// The text bound: no place of the game lays out more of a text than this
// (the text layout's most, ui::TextLayout::kMaxBytes; a test checks they agree).
constexpr std::size_t kTextBytes = 64 * 1024;
// An address the game opens or fetches; the game server's are a hundred bytes or so.
constexpr std::size_t kAddressBytes = 4 * 1024;
// A number given as a text ("12", "1.5", "true").
constexpr std::size_t kNumberBytes = 64;
// A name of a player the game keeps for the session (the players to
// recruit): the widest label a resident's name shows in, the resident
// card's (230 pt at 14 pt), lays out 148 bytes of a line
// (ui::TextLayout::maxBytesInLine); the game's own names are at most 20
// Latin letters or 10 Chinese characters, an account's name on the social
// networks a few dozen bytes.
constexpr std::size_t kNameBytes = 256;

// The lists' bounds, each far above what the game server sends; the panels
// that show the lists hold the same bounds (a test checks they agree).
constexpr std::size_t kMostPlayers = 2000;       // 1005, 1037
constexpr std::size_t kMostRankRows = 2000;      // 1025
constexpr std::size_t kMostApps = 200;           // 1028
constexpr std::size_t kMostFamousResidents = 200; // 1033
constexpr std::size_t kMostLooks = 200;          // 1013
constexpr std::size_t kMostFollowers = 200;      // 1047, a page
constexpr std::size_t kMostRewards = 100;        // 1053
constexpr std::size_t kMostNotices = 100;        // 1060
constexpr std::size_t kMostNoticeElements = 200; // 1060, 1061

struct Field {
    std::string_view name;
    Kind kind;
    std::size_t bound = 0;
    std::span<const Field> fields = {}; // a record's or a dictionary's own fields
    std::string_view entries = {};      // what a list's entries are, for its line ("notices")
};

struct Row {
    int action;
    std::string_view what; // what the result is, for the README's table
    std::span<const Field> fields;
    // The result is kept whole (in memory, the user defaults or a file): its
    // fields without a row stay too, and the whole is held to what the game
    // keeps of an answer (AnswerLists::fitsKept and its JSON text within
    // AnswerLists::kMostKeptBytes), else it is refused.
    bool whole = false;
};

// Every action's result the game reads a field of; an action with no row
// gives the main thread its result's shape alone (whether it failed, and an
// empty "data" of the kind the server gave).
std::span<const Row> rows();
const Row* rowOf(int action);

// The fields of an element of the answer itself, and of a failed result's "data".
std::span<const Field> elementFields();
std::span<const Field> failureFields();

// Applies the table, in place, to each element of an answer (a list of
// results): each keeps only the fields with a row, each within its bound; a
// result refused is left as its action and the mark isRefused() reads.
// Saves are read here (ServerSave). `stopped` (when given) is asked as the
// reading goes: true gives up, and the answer is then not to be used.
void applyTo(platform::Value& answer, const std::function<bool()>& stopped = {});

// Whether the element is a failed result ("status" false).
bool isFailed(const platform::Value& element);

// Whether the element is a result the table refused (its line written).
bool isRefused(const platform::Value& element);


// The table as README.md shows it (markdown, a line per field).
std::string renderMarkdown();

} // namespace AnswerFields
