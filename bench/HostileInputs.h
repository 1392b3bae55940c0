#pragma once

// What process_bench's hostile inputs send the game, and the server that
// sends it: for each kind of input from the game's servers, a real one (as
// the game server sends it) and the largest one the game may meet within its
// bounds (a body of at most the web client's 16 MiB).
//   - Answer: the data-file check (1043) at login. Real: the game's tables at
//     the versions the game sent, the task table marked newer (and served).
//     Largest: the same with 150,000 more names, every one marked, 13.8 MB.
//   - Page: the announcement page. Real: a few paragraphs. Largest: a style
//     sheet that never shows up to the cap, then 100 KiB of text.
//   - Picture: the recommended apps' icons. Real: eight 114 x 114 icons.
//     Largest: one such icon and seven 4096 x 4096 pictures of a few KB each
//     (64 MiB apiece once decoded), the eight rows the panel shows at once.
//   - Text/Message: the login's batch, whose first result (the server's copy
//     of the save, 1012) failed with a message, shown at the top of the
//     screen. Real: a sentence. Largest: 15 MB of text.
//   - Text/Alerts: at login, a server reward (1053) and the update prompt
//     (1049), each in an alert. Real: a sentence each. Largest: a reward's
//     message as long as the login's batch can hold within 16 MiB, and a
//     prompt of 15 MB.
//   - Text/Notice: the notice board, opened from its button beside the tower
//     (1060), then its second notice (1061). Real: three notices of a few
//     paragraphs. Largest: 100 titles of 156 KB, then 200 paragraphs of 78 KB.
//   - Text/NoticeWord: the same board, then its second notice (1061). Real:
//     an update log of 61 paragraphs, 3,900 characters. Largest: one
//     paragraph that is a single word of 16 KB, with no place to break a line.
//   - Login: every answer of the game server after the login's own. Real:
//     as the server sends them. Largest: each also holds a login result (1034).
//   - LoginLost: every answer of the game server after the login's own.
//     Real: as the server sends them. Largest: each says the login is gone
//     (every result "status" "false", error_code -1), and the game logs in
//     again and again; the row counts its logins. Behind (a row of its own,
//     LoginLostBehind): the first login's answers say the login is gone, and
//     every login's answer after it says so right behind the login's own
//     result (gems, 1009, error_code -1); the other answers as the server
//     sends them. Held (a row of its own, LoginLostHeld): every answer says
//     the login is gone once the login has held 1.1 s, and every answer but
//     the login's and the data-file check's takes 1.2 s to come (a slow
//     server, as with the kept answers of 1.33 MB in the login's batch), so
//     that each login's batch hears it; 60 s of play.
//   - Looks: the look shop from the player card (1013), then again with the
//     game server gone, from the list the game kept. Real: four looks of a
//     few fields. Largest: 200 looks of 2,990 numbers each (1.2 MB).
//   - Save/Text, Save/Dictionary: the server's copy of the save in the
//     login's batch (1012 "game_data"), as a text or as a dictionary. Real:
//     the small tower's own save. Largest: 15 MB of text, its residents
//     repeated, each a friend's with the friend's name: 900,000 values in the
//     text (the most a text the game reads may hold, less a tenth), 540,000
//     in the dictionary (the most an answer may hold, less a tenth).
//   - NoticeImages: the notice board's first notice with pictures. Real:
//     three 240 x 160 pictures between paragraphs. Largest: 200 pictures,
//     each a 1 x 1 picture padded to the most a notice picture may be (4 MiB).
//   - Reachability: the game host, which is also the host the error report
//     at the game's end asks about (a line of the player's errors waits in
//     the home for it). Real: the benchmark's server. Largest: a local port
//     that listens and takes no connection (UnansweringPort).
//   - End: the game's end while the answers after the login are still being
//     read (SIGTERM as soon as they went out). Real: as the server sends
//     them. Largest: the first result of each also carries 15 MB of text in
//     a field the game does not use (as a table's content or a gift's
//     message would), so that the game's client has many MB to read.
//   - DataFiles: every answer of the game server after the login's own, the
//     data-file check's included, also holds the data files (1010); the
//     window goes to the background and comes back before the end. Real: a
//     Weibo table of eight share texts. Largest: the game's thirteen tables, newer in
//     every answer, each in the share of its own bound that keeps them all
//     just within what one answer may bring together (1.6 MB).
//   - Gifts: every answer after the login's own also holds gifts (1027).
//     Real: five gems with a sentence. Largest: gems, coins and goods, each
//     with a message of a third of what an answer can hold besides (5.6 MB).
//   - KeptLooks: the look shop from the player card (1013), then again with
//     the game server gone. Real: as Looks. Largest: 200 looks of 43 numbers
//     each, 9,602 values, just within what the game keeps of a list.
//   - KeptDefaults: the answers the game keeps across runs, in the login's
//     batch: the transfer code (1035) and the answers 1058 and 1059; every
//     answer after the login's own, the data-file check's included, also
//     holds a Weibo table of eight share texts at a new version (1010), and the window
//     goes to the background and comes back before the end. Real: the code
//     and its secret, and two small answers. Largest: each just within what
//     the game keeps of an answer (1 MiB of JSON), the code and secret beside
//     a long note.
//   - Players: every answer after the login's own also holds players to
//     recruit (1005), as the server sends them of its own accord; the player
//     sends the window to the background and back until 25 of the batches
//     the game sends on its return were answered. Real: five players as the
//     server sends them. Largest: 2,000 new players in each answer, their
//     names as long as makes what an answer can hold besides (4 KB each).
//   - Notice/lines, Notice/words, Notice/list: the notice board, opened from
//     its button beside the tower (1060), its first notice one paragraph
//     that the player reads to its end by dragging the board. One row each,
//     of a shape that costs pango most: 64 KiB of one-character lines; 64
//     KiB of words just within the longest run a notice lays out whole (750
//     bytes); a winners' list of 2,600 lines of 24 characters.
//   - Kept/offers: a home of an earlier version whose user defaults hold
//     100 discount offers (none can start), their product ids and rates at
//     the most an identifier may be (71 KB in all); the server sends the
//     first of them again in each login's batch (1045), and the player sends
//     the window to the background and back every 4 s. One row; the row
//     counts the bytes the main thread writes.
//   - Notice/fallback, Notice/fallback/dragged: the same board, its first
//     notice words of a Latin and a Vai letter in turn, which need a
//     fallback font: 2 KiB, opened; 64 KiB, read to its end by dragging.
//   - Notice/decorated: the same board, its first notice 64 KiB of lines of
//     a letter with a skin tone, opened; the row gives the time until it is
//     measured.
//   - Notice/read: the same board, opened on a short notice; its second
//     notice (1061), 25 paragraphs of some 2.9 KB (72 KB), opened from its
//     title and read to its end by dragging, then the board closed; the row
//     gives what the window holds resident at each step.
//   - Tables/bound: the thirteen tables kept in the home, each at the most
//     bytes the game reads of it, their versions stored (nothing from the
//     server). One row; the row times the first frame (a run of its own,
//     TOWER_FIRST_FRAME) and the end after a SIGTERM during the start.
//   - Tables/rows: the warehouse table and the floor table of
//     TablesOfManyRows.h (3,257 more warehouse levels, 996 more warehouse
//     kinds, each table within its bound) kept in the home, their versions
//     stored. One row; timed as Tables/bound.
//   - Tables/rows/download: the same two tables, which the login's data-file
//     check (1043) marks newer and the static server serves. One row.
//   - LoginLost/cycle, LoginLost/cut: the player sends the window to the
//     background and back every 3 s, each return a batch that needs a
//     login. Cycle: every fifth login, from the first, holds 61 s, and
//     every answer after it then says the login is gone (error_code -1);
//     the four logins between hear it in every answer at once; 600 s of
//     play from the first loss. Cut: the first login holds none (every
//     answer after it says it is gone), and the answer to every login after
//     it is cut short (its connection closed after the headers); 60 s of
//     play. One row each; the rows count the logins of their play.
//   - Trips/disk: the server answers as it does; the player sends the
//     window to the background and back every 3 s for 60 s while another
//     process writes the same disk, 64 MiB at a time, each followed by
//     fdatasync (as `dd conv=fdatasync` in a loop does), and the end comes
//     by SIGTERM with that process still writing. One row; the row counts
//     what the main thread did on the disk in its turns.
#include "testserver/GameServer.h"
#include "testserver/Notices.h"
#include "testserver/Pages.h"
#include "testserver/TestServer.h"

#include "TablesOfManyRows.h"

#include "../tests/model/TableFixtures.h"
#include "../tests/platform/UnansweringPort.h"
#include "../tests/ui/PngStreams.h"

#include "controller/AnswerLists.h"
#include "controller/ServerSave.h"

#include "model/Des.h"
#include "model/Utils.h"
#include "model/XMLInfo.h"

#include "progress/NoticeView.h"

#include "ui/Image.h"

#include "platform/HttpClient.h"
#include "platform/Settings.h"
#include "platform/UserDefaults.h"
#include "platform/Value.h"

#include <cairo.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace bench::hostile {

enum class Kind {
    Answer,
    Page,
    Picture,
    Message,
    Alerts,
    Notice,
    NoticeWord,
    Login,
    LoginLost,
    LoginLostBehind,
    Looks,
    SaveText,
    SaveDictionary,
    NoticeImages,
    Reachability,
    UpdateAddress,
    NoticeId,
    SaveRestored,
    End,
    DataFiles,
    Gifts,
    KeptLooks,
    Players,
    KeptDefaults,
    NoticeLines,
    NoticeWords,
    NoticeList,
    LoginLostHeld,
    KeptOffers,
    NoticeFallback,
    NoticeFallbackDragged,
    NoticeDecorated,
    NoticeRead,
    TablesBound,
    RowsKept,
    RowsFetched,
    LoginLostCycle,
    LoginLostCut,
    TripsDisk
};

constexpr Kind kKinds[] = {Kind::Answer,          Kind::Page,           Kind::Picture,
                           Kind::Message,         Kind::Alerts,         Kind::Notice,
                           Kind::NoticeWord,      Kind::Login,          Kind::LoginLost,
                           Kind::Looks,           Kind::SaveText,       Kind::SaveDictionary,
                           Kind::NoticeImages,    Kind::Reachability,   Kind::UpdateAddress,
                           Kind::NoticeId,        Kind::SaveRestored,   Kind::End,
                           Kind::DataFiles,       Kind::Gifts,          Kind::KeptLooks,
                           Kind::Players,         Kind::KeptDefaults,   Kind::NoticeLines,
                           Kind::NoticeWords,     Kind::NoticeList,     Kind::LoginLostHeld,
                           Kind::KeptOffers,      Kind::NoticeFallback, Kind::NoticeFallbackDragged,
                           Kind::NoticeDecorated, Kind::NoticeRead,     Kind::TablesBound,
                           Kind::LoginLostCycle,  Kind::LoginLostCut,   Kind::TripsDisk,
                           Kind::RowsKept,        Kind::RowsFetched};

// The names of the answer's rows in the benchmark's output.
inline const char* nameOf(Kind kind) {
    switch (kind) {
    case Kind::Answer:
        return "Answer";
    case Kind::Page:
        return "Page";
    case Kind::Picture:
        return "Picture";
    case Kind::Message:
        return "Text/Message";
    case Kind::Alerts:
        return "Text/Alerts";
    case Kind::Notice:
        return "Text/Notice";
    case Kind::NoticeWord:
        return "Text/NoticeWord";
    case Kind::Login:
        return "Login";
    case Kind::LoginLost:
        return "LoginLost";
    case Kind::LoginLostBehind:
        return "LoginLost/behind";
    case Kind::Looks:
        return "Looks";
    case Kind::SaveText:
        return "Save/Text";
    case Kind::SaveDictionary:
        return "Save/Dictionary";
    case Kind::NoticeImages:
        return "NoticeImages";
    case Kind::Reachability:
        return "Reachability";
    case Kind::UpdateAddress:
        return "UpdateAddress";
    case Kind::NoticeId:
        return "NoticeId";
    case Kind::SaveRestored:
        return "Save/Restored";
    case Kind::End:
        return "End";
    case Kind::DataFiles:
        return "DataFiles";
    case Kind::Gifts:
        return "Gifts";
    case Kind::KeptLooks:
        return "KeptLooks";
    case Kind::Players:
        return "Players";
    case Kind::KeptDefaults:
        return "KeptDefaults";
    case Kind::NoticeLines:
        return "Notice/lines";
    case Kind::NoticeWords:
        return "Notice/words";
    case Kind::NoticeList:
        return "Notice/list";
    case Kind::LoginLostHeld:
        return "LoginLost/held";
    case Kind::KeptOffers:
        return "Kept/offers";
    case Kind::NoticeFallback:
        return "Notice/fallback";
    case Kind::NoticeFallbackDragged:
        return "Notice/fallback/dragged";
    case Kind::NoticeDecorated:
        return "Notice/decorated";
    case Kind::NoticeRead:
        return "Notice/read";
    case Kind::TablesBound:
        return "Tables/bound";
    case Kind::RowsKept:
        return "Tables/rows";
    case Kind::RowsFetched:
        return "Tables/rows/download";
    case Kind::LoginLostCycle:
        return "LoginLost/cycle";
    case Kind::LoginLostCut:
        return "LoginLost/cut";
    case Kind::TripsDisk:
        return "Trips/disk";
    }
    return "";
}

// The kinds of one shape, with no real input beside it: one row each.
inline bool isShape(Kind kind) {
    return kind == Kind::NoticeLines || kind == Kind::NoticeWords || kind == Kind::NoticeList ||
           kind == Kind::NoticeFallback || kind == Kind::NoticeFallbackDragged ||
           kind == Kind::NoticeDecorated;
}

// The notice a shape's board opens on, and how tall it stands in the board,
// in points (a line of the notice's text some 16 points high).
inline std::string noticeShape(Kind kind) {
    std::string text;
    auto fill = [&text](const std::string& unit) {
        while (text.size() + unit.size() <= 64 * 1024)
            text += unit;
    };
    if (kind == Kind::NoticeLines) fill("a\n");
    if (kind == Kind::NoticeWords) fill(std::string(750, 'w') + " ");
    if (kind == Kind::NoticeList) text = testserver::winnersList();
    // A Latin letter and a Vai letter in turn, in words of four: the Vai
    // letters need a fallback font (or show as boxes with their codes).
    if (kind == Kind::NoticeFallback || kind == Kind::NoticeFallbackDragged) {
        const std::string word = "a\uA500a\uA500a\uA500a\uA500 ";
        while (text.size() + word.size() <= (kind == Kind::NoticeFallback ? 2 : 64) * 1024)
            text += word;
    }
    // A letter with a skin tone on each line: pango puts a place to break a
    // line inside each such cluster.
    if (kind == Kind::NoticeDecorated) fill("a\U0001F3FD\n");
    return text;
}

// Notice/read's long notice: 25 paragraphs of the update log, some 2.9 KB each.
inline std::vector<std::string> noticeToRead() {
    const std::vector<std::string> log = testserver::updateLog();
    std::vector<std::string> paragraphs;
    for (std::size_t p = 0; p < 25; ++p) {
        std::string text;
        for (std::size_t i = 0; text.size() < 2800; ++i)
            text += log[(i + p) % log.size()];
        paragraphs.push_back(std::move(text));
    }
    return paragraphs;
}
inline double noticeShapeHeight(Kind kind) {
    switch (kind) {
    case Kind::NoticeLines:
        return 32768 * 16;
    case Kind::NoticeWords:
        return 87 * 25 * 16; // 87 words of some 25 lines each
    case Kind::NoticeList:
        return 2600 * 16;
    case Kind::NoticeFallbackDragged:
        return 64 * 1024 / 66 * 16; // some 66 bytes a line
    default:
        return 0;
    }
}

// The kinds of one row, with no real input beside it.
inline bool isOneRow(Kind kind) {
    return isShape(kind) || kind == Kind::KeptOffers || kind == Kind::LoginLostHeld ||
           kind == Kind::NoticeRead || kind == Kind::TablesBound || kind == Kind::RowsKept ||
           kind == Kind::RowsFetched || kind == Kind::LoginLostCycle || kind == Kind::LoginLostCut ||
           kind == Kind::TripsDisk;
}

// The discount offers of Kept/offers: 100, as the server sends one (1045),
// each with its product id and rate at the most an identifier may be; an
// hour to start in that never opens.
constexpr int kOffers = 100;
inline platform::Value offerAsSent(int id) {
    using platform::Value;
    std::string product = "com.Vantrel.qiyunTowerCN.cashoff" + std::to_string(id) + ".";
    product.resize(AnswerLists::kMostIdentifierBytes, 'p');
    return Value::Dictionary{
        {"id", id},
        {"start_time", 5},
        {"end_time", 5},
        {"floor", 0},
        {"remain_gems", 0},
        {"condition_price", 0},
        {"day", 0},
        {"show_count", 0},
        {"price", 30},
        {"discount_price", 25},
        {"item_count", 80},
        {"item_id", product},
        {"rate", std::to_string(id) + "%" + std::string(AnswerLists::kMostIdentifierBytes - 5, ' ')}};
}
// The same offers as an earlier version kept them in the user defaults ("reward_items").
inline platform::Value offersKeptInTheDefaults() {
    using platform::Value;
    Value kept = Value::Dictionary{};
    for (int id = 1; id <= kOffers; ++id) {
        const Value sent = offerAsSent(id);
        kept.set(std::to_string(id), Value::Dictionary{{"iapID", id},
                                                       {"startTime", sent["start_time"]},
                                                       {"endTime", sent["end_time"]},
                                                       {"floor", 0},
                                                       {"remainGems", 0},
                                                       {"conditionPrice", 0},
                                                       {"boxShowCount", 0},
                                                       {"price", sent["price"]},
                                                       {"day", 0},
                                                       {"discountPrice", sent["discount_price"]},
                                                       {"itemId", sent["item_id"]},
                                                       {"itemCount", sent["item_count"]},
                                                       {"rate", sent["rate"]}});
    }
    return kept;
}

// The kinds whose input comes in the answers to the login and what follows
// it: the server holds those answers until the game's own start is over.
inline bool comesAtLogin(Kind kind) {
    return kind == Kind::Answer || kind == Kind::Message || kind == Kind::Alerts || kind == Kind::Login ||
           kind == Kind::SaveText || kind == Kind::SaveDictionary || kind == Kind::UpdateAddress ||
           kind == Kind::SaveRestored || kind == Kind::End || kind == Kind::DataFiles ||
           kind == Kind::Gifts || kind == Kind::Players || kind == Kind::KeptDefaults ||
           kind == Kind::RowsFetched;
}

// The kinds whose tables the home holds before the start.
inline bool keepsTables(Kind kind) {
    return kind == Kind::TablesBound || kind == Kind::RowsKept;
}

// The kinds whose server says the login is gone (the row counts the logins).
inline bool losesTheLogin(Kind kind) {
    return kind == Kind::LoginLost || kind == Kind::LoginLostBehind || kind == Kind::LoginLostHeld ||
           kind == Kind::LoginLostCycle || kind == Kind::LoginLostCut;
}

// The kinds whose player sends the window to the background and back every
// kReturnEvery while the server loses the logins, and how long they play
// from the first loss.
inline bool returnsAgainAndAgain(Kind kind) {
    return kind == Kind::LoginLostCycle || kind == Kind::LoginLostCut;
}
constexpr std::chrono::seconds kReturnEvery{3};
inline std::chrono::seconds returnsPlay(Kind kind) {
    return std::chrono::seconds(kind == Kind::LoginLostCycle ? 600 : 60);
}
// Trips/disk: how long the player goes to the background and back beside
// the disk's other writer, and how much that writer writes before each sync.
constexpr std::chrono::seconds kDiskPlay{60};
constexpr std::size_t kDiskWriterBytes = 64u << 20;

// LoginLost/cycle: every this many logins, from the first, one holds this long.
constexpr std::size_t kCycleLogins = 5;
constexpr std::chrono::seconds kCycleHeld{61};

// How long the login held when the server says it is gone (LoginLostHeld),
// and how long an answer after the login takes to come.
constexpr std::chrono::milliseconds kLoginHeld{1100};
constexpr std::chrono::milliseconds kSlowAnswer{1200};

// The kinds whose input rides on every answer after the login's own.
inline bool inEveryAnswer(Kind kind) {
    return kind == Kind::Login || kind == Kind::DataFiles || kind == Kind::Gifts || kind == Kind::Players ||
           kind == Kind::KeptDefaults;
}

constexpr int kAnswerNames = 150000;
constexpr std::size_t kAnswerBytes = 13800000;
// The table the real check marks newer, at this version.
constexpr const char* kNewerTable = "sys_task";
constexpr const char* kNewerVersion = "7";
constexpr int kIconSide = 114;
constexpr int kBombSide = 4096;
constexpr int kIcons = 8;
constexpr std::size_t kMessageBytes = 15000000;
constexpr std::size_t kPromptBytes = 15000000;
constexpr int kTitles = 100;
constexpr std::size_t kTitleBytes = 156000;
constexpr int kParagraphs = 200;
constexpr std::size_t kParagraphBytes = 78000;
constexpr std::size_t kWordBytes = 16 * 1024;
constexpr int kLooks = 200;
constexpr int kLookNumbers = 2990;
constexpr int kKeptLookNumbers = 43;
// The game's tables, as the data files name them.
constexpr const char* kTables[] = {
    "sys_citizen_zh-Hans", "sys_floor_zh-Hans", "sys_info_zh-Hans", "sys_config", "sys_newFloor",
    "sys_recruit",         "sys_registration",  "sys_shop",         "sys_task",   "sys_warehouse",
    "sys_weibo",           "sys_activefloor",   "sys_randomDrop"};
constexpr std::size_t kSaveBytes = 15000000;

// Tables/bound: the thirteen tables kept in the home's Documents, each the
// shipped table grown to just within the bytes the game reads of it
// (XMLInfo::maxTableBytes) by copies of its first row (a row of a key
// already read is dropped; a list without a key grows by a comment), with a
// version stored for each. The game plays the shipped tables' values.
inline void writeTablesAtTheirBounds(const std::filesystem::path& home) {
    namespace fs = std::filesystem;
    Utils::setPaths(TOWER_BUNDLE_DIR, "");
    const std::string key =
        platform::Settings::load(std::string(TOWER_BUNDLE_DIR) + "/settings.json").tableKey();
    const Des des(Des::keyFromText(key));
    platform::UserDefaults defaults(home / platform::UserDefaults::kFileName);
    fs::create_directories(home / "Documents");
    for (const char* name : kTables) {
        std::ifstream in(fs::path(TOWER_BUNDLE_DIR) / name, std::ios::binary);
        const std::string plain = des.decipherToText(
            std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()));
        const std::size_t close = plain.rfind("</");
        const std::size_t row = plain.find("<row");
        const std::string unit = row != std::string::npos && row < close &&
                                         std::string_view(name) != "sys_shop" &&
                                         std::string_view(name) != "sys_activefloor"
                                     ? plain.substr(row, plain.find("/>", row) + 2 - row) + "\n"
                                     : "<!--" + std::string(1000, 'x') + "-->\n";
        std::string table = plain.substr(0, close);
        const std::size_t most = XMLInfo::maxTableBytes(name);
        while (table.size() + unit.size() + (plain.size() - close) + 8 <= most)
            table += unit;
        table += plain.substr(close);
        std::ofstream(home / "Documents" / name, std::ios::binary) << des.encipherZeroPadded(table);
        defaults.set(name, platform::Value("7"));
    }
}

// Tables/rows: the two tables of many rows kept in the home's Documents,
// with a version stored for each.
inline void writeTablesOfManyRows(const std::filesystem::path& home) {
    platform::UserDefaults defaults(home / platform::UserDefaults::kFileName);
    std::filesystem::create_directories(home / "Documents");
    for (const auto& [name, bytes] : bench::tablesOfManyRows()) {
        std::ofstream(home / "Documents" / name, std::ios::binary) << bytes;
        defaults.set(name, platform::Value("7"));
    }
}

// The update address (1049) and the id of the notice board's second notice, at their largest.
constexpr std::size_t kAddressBytes = 10000000;
constexpr std::size_t kNoticeIdBytes = 15000000;
constexpr std::size_t kEndNoteBytes = 15000000;
constexpr int kNoticePictures = 200;
constexpr int kRealNoticePictures = 3;
// What the login's batch holds besides the reward's message, at most.
constexpr std::size_t kBatchRest = 64 * 1024;
// The players to recruit in each answer, at their most, and the batches
// answered with them that the player meets.
constexpr int kPlayers = 2000;
constexpr std::size_t kPlayerBatches = 25;

// The PNG bytes of a surface, which it adopts.
inline std::string pngOf(cairo_surface_t* surface) {
    return ui::Image::fromSurface(surface)->pngData().value_or("");
}

// A picture as an artist draws one: a rounded rectangle in a gradient of
// its own colour (`hue` from 0 to 1), a ring on it.
inline std::string drawnPng(int width, int height, double hue) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    cairo_t* cr = cairo_create(surface);
    cairo_pattern_t* fill = cairo_pattern_create_linear(0, 0, width, height);
    cairo_pattern_add_color_stop_rgb(fill, 0, 0.9, 0.3 + 0.6 * hue, 0.2);
    cairo_pattern_add_color_stop_rgb(fill, 1, 0.2, 0.4, 0.9 - 0.6 * hue);
    const double r = 20, w = width, h = height;
    cairo_new_sub_path(cr);
    cairo_arc(cr, w - r, r, r, -M_PI / 2, 0);
    cairo_arc(cr, w - r, h - r, r, 0, M_PI / 2);
    cairo_arc(cr, r, h - r, r, M_PI / 2, M_PI);
    cairo_arc(cr, r, r, r, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr);
    cairo_set_source(cr, fill);
    cairo_fill(cr);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.8);
    cairo_set_line_width(cr, 9);
    cairo_arc(cr, w / 2, h / 2, std::min(w, h) / 4, 0, 2 * M_PI);
    cairo_stroke(cr);
    cairo_pattern_destroy(fill);
    cairo_destroy(cr);
    return pngOf(surface);
}

// An app's icon as the app's maker draws one.
inline std::string iconPng(int index) {
    return drawnPng(kIconSide, kIconSide, index / static_cast<double>(kIcons));
}

// A picture of that size whose pixels are all blank: a few KB on the wire.
inline std::string sparsePng(int width, int height) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_A1, width, height);
    return pngOf(surface);
}

// The announcement page as the game server has it: a few paragraphs.
inline std::string realPage() {
    std::string page = "<html><head><meta charset=\"utf-8\"><title>合作</title>"
                       "<style>body{font-size:14px;color:#333}h3{color:#336699}</style></head><body>\n"
                       "<h3>商务合作</h3>\n";
    const char* paragraphs[] = {
        "云塔欢迎各类合作伙伴：商铺品牌入驻、节日活动联合推广、周边礼品定制。",
        "合作商铺将以专属楼层的形式出现在每位玩家的塔中，居民会在这里购物、工作。",
        "节日活动期间，合作楼层可获得首页推荐位与限时装修主题。",
        "如果您有合作意向，请在游戏设置的“问题反馈”中留下您的联系方式，我们会在三个工作日内回复。",
        "感谢每一位住户对云塔的支持，新楼层正在建设中，敬请期待！"};
    for (const char* text : paragraphs)
        page += std::string("<p>") + text + "</p>\n";
    return page + "</body></html>\n";
}

// A text of `bytes` bytes (or a few more) as the game server's Chinese texts read.
inline std::string longText(std::size_t bytes) {
    std::string text;
    text.reserve(bytes + 64);
    for (int i = 0; text.size() < bytes; ++i)
        text += "第" + std::to_string(i) + "条：新楼层开放，欢迎入住云塔。";
    return text;
}

// The Weibo table as the game server sends it in an answer (1010): eight
// share texts, enciphered with the bundle's key in blocks a JSON text
// carries as they are.
inline std::string weiboTableForJson() {
    const std::string key =
        platform::Settings::load(std::string(TOWER_BUNDLE_DIR) + "/settings.json").tableKey();
    std::vector<std::string> pieces = {"<root", ">"};
    for (int id = 101; id <= 108; ++id)
        pieces.insert(pieces.end(),
                      {"<row", "id", "=", "\"" + std::to_string(id) + "\"", "info", "=", "\"Tower\"", "/>"});
    pieces.insert(pieces.end(), {"</root", ">"});
    return TableFixtures::encipherForJson(pieces, key);
}

// An answer the game keeps across runs, `entries` beside a note as long as
// keeps its JSON text just within what the game keeps of an answer.
inline platform::Value keptAtBound(platform::Value entries) {
    entries.set("note", "");
    const std::size_t rest = entries.toJson().size();
    entries.set("note", std::string(AnswerLists::kMostKeptBytes - rest - 16, 'n'));
    return entries;
}

// The entries of the check's "list" for the names the game asked about:
// each at the version it sent, the newer table marked.
inline std::string realCheckEntries(const platform::Value& asked) {
    platform::Value list = platform::Value::Dictionary{};
    for (const auto& [name, version] : asked.dictionary()) {
        const bool newer = name == kNewerTable;
        list.set(name,
                 platform::Value::Dictionary{{"isDownload", newer ? "1" : "0"},
                                             {"version", newer ? kNewerVersion : version.stringValue()}});
    }
    std::string json = list.toJson();
    return json.size() > 2 ? json.substr(1, json.size() - 2) : std::string();
}

// 150,000 more entries, each a name of no table of the game marked for
// download, the names as long as makes 13.8 MB in all.
inline std::string manyCheckEntries() {
    const std::string entry = R"(":{"isDownload":"1","version":"9"})";
    const std::size_t each = kAnswerBytes / kAnswerNames; // with its quotes, entry and comma
    std::string out;
    out.reserve(kAnswerBytes);
    for (int i = 0; i < kAnswerNames; ++i) {
        std::string name = "sys_table" + std::to_string(i) + "_";
        name.resize(each - entry.size() - 2, 'x');
        out += (i == 0 ? "\"" : ",\"") + name + entry;
    }
    return out;
}

// One paragraph (1) or picture (2) of a notice.
inline platform::Value noticeElement(int type, const std::string& content) {
    return platform::Value::Dictionary{{"type", type}, {"content", content}};
}

// The values of a value: itself, and each element and entry within.
inline std::size_t valuesIn(const platform::Value& value) {
    std::size_t count = 1;
    if (value.isArray())
        for (const platform::Value& element : value.array())
            count += valuesIn(element);
    if (value.isDictionary())
        for (const auto& [key, entry] : value.dictionary())
            count += valuesIn(entry);
    return count;
}

// The save `real` (the text the game writes) grown to 15 MB of text and
// `mostValues` values: its residents repeated, each one recruited from a
// friend whose id and name (as long as makes the size) the save keeps. Less
// when the answer, where each quote of the text is escaped, would pass what
// the login's batch can hold; empty when `real` is no save with residents.
inline std::string largestSave(const std::string& real, std::size_t mostValues,
                               std::size_t mostBytes = kSaveBytes) {
    using platform::Value;
    std::optional<Value> save = Value::fromJson(real);
    if (!save || !save->isDictionary() || !(*save)["b"].isArray() || (*save)["b"].count() == 0) return {};
    const Value residents = (*save)["b"];
    const std::size_t perCopy = valuesIn(residents.at(0)) + 1; // the friend's name is new
    const std::size_t copies = (mostValues - valuesIn(*save)) / perCopy;
    // A copy without its name: the text, and its quotes, each escaped in an answer.
    Value sample = residents.at(0);
    sample.set("fi", "1000000000");
    sample.set("fn", "");
    const std::string plain = sample.toJson();
    const std::size_t quotes = static_cast<std::size_t>(std::count(plain.begin(), plain.end(), '"'));
    const std::size_t byText = (mostBytes - real.size()) / copies;
    const std::size_t byAnswer =
        (platform::HttpClient::kDefaultMaxBodyBytes - kBatchRest - 2 * real.size()) / copies - quotes;
    const std::size_t nameBytes = std::min(byText, byAnswer) - plain.size() - 1;
    std::string name;
    while (name.size() + 3 <= nameBytes)
        name += "云";
    Value many = Value::Array{};
    for (std::size_t i = 0; i < copies; ++i) {
        Value resident = residents.at(i % residents.count());
        resident.set("fi", std::to_string(1000000000 + i));
        resident.set("fn", name);
        many.append(std::move(resident));
    }
    save->set("b", std::move(many));
    return save->toJson();
}

// The game server for the benchmark, on 127.0.0.1: the login (1034) is
// answered with a token, the data-file check (1043), the recommended apps
// (1028), the notice board (1060, 1061), the look shop (1013) and the
// login's batch with the kind's input, every other action with empty data,
// as the real game server answers. The answers that follow the login can be
// held until released (so that they come after the game's own start); each
// path of the input notes when its answer went out. The server can go away
// (`goOffline`): every connection to the game endpoint then drops.
class InputServer {
  public:
    // `save`: the text of the player's own save, the server's copy of it.
    InputServer(Kind kind, bool largest, std::string save = {})
        : kind_(kind), largest_(largest), save_(std::move(save)) {}
    ~InputServer() {
        release();
        server_.stop();
    }
    InputServer(const InputServer&) = delete;
    InputServer& operator=(const InputServer&) = delete;

    // Serves the input; false when no port could be bound, the bundle's
    // table is missing or the save is none.
    bool start(bool holdAfterLogin) {
        held_ = holdAfterLogin;
        std::ifstream in(std::filesystem::path(TOWER_BUNDLE_DIR) / kNewerTable, std::ios::binary);
        std::string table((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (table.empty() || !server_.start()) return false;
        if (!prepare()) return false;
        server_.handle(testserver::GameServer::kPath,
                       [this](const testserver::Request& request) { return answer(request); });
        server_.handle(std::string("/xml/") + kNewerTable, [this, table](const testserver::Request&) {
            return testserver::Response::ok(table, "application/octet-stream");
        });
        if (kind_ == Kind::RowsFetched)
            for (const auto& [name, bytes] : bench::tablesOfManyRows())
                server_.handle("/xml/" + name, [bytes](const testserver::Request&) {
                    return testserver::Response::ok(bytes, "application/octet-stream");
                });
        if (kind_ == Kind::Page) {
            const std::string page = largest_ ? testserver::largestPage() : realPage();
            server_.handle("/view/cooperation.php", [this, page](const testserver::Request&) {
                noteSent();
                return testserver::Response::ok(page, "text/html");
            });
        }
        if (kind_ == Kind::Picture) {
            const std::string bomb = sparsePng(kBombSide, kBombSide);
            for (int i = 0; i < kIcons; ++i) {
                const std::string body = largest_ && i > 0 ? bomb : iconPng(i);
                server_.handle(iconPath(i), [this, body](const testserver::Request&) {
                    noteSent();
                    return testserver::Response::ok(body, "image/png");
                });
            }
        }
        if (kind_ == Kind::NoticeImages) {
            const std::string padded = pngtest::storedRgbaPng(1, 1, NoticeView::kMaxPictureBytes);
            for (int i = 0; i < pictureCount(); ++i) {
                const std::string body = largest_ ? padded : drawnPng(240, 160, i / 3.0);
                server_.handle(picturePath(i), [this, body](const testserver::Request&) {
                    noteSent();
                    return testserver::Response::ok(body, "image/png");
                });
            }
        }
        return true;
    }

    std::string host() const { return server_.baseUrl(); }
    // Lets the held answers go out.
    void release() {
        std::lock_guard lock(mutex_);
        held_ = false;
        changed_.notify_all();
    }
    // From now on every connection to the game endpoint drops: the game server is gone.
    void goOffline() {
        std::lock_guard lock(mutex_);
        offline_ = true;
    }
    // When the input's first answer went out; none yet.
    std::optional<std::chrono::steady_clock::time_point> sentAt() const {
        std::lock_guard lock(mutex_);
        return sent_;
    }
    // Waits up to `bound` for the input's first answer to go out.
    std::optional<std::chrono::steady_clock::time_point> waitSent(std::chrono::milliseconds bound) const {
        std::unique_lock lock(mutex_);
        changed_.wait_for(lock, bound, [this] { return sent_.has_value(); });
        return sent_;
    }
    // Waits up to `bound` until that path was asked for `count` times.
    bool asked(const std::string& path, std::size_t count, std::chrono::milliseconds bound) const {
        return server_.requestsFor(path, count, bound).size() >= count;
    }
    // Waits up to `bound` until `count` answers to a batch (a request of
    // several actions) carried the input; whether they did.
    bool waitBatchesCarried(std::size_t count, std::chrono::milliseconds bound) const {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, bound, [&] { return batchesCarried_ >= count; });
    }
    std::size_t batchesCarried() const {
        std::lock_guard lock(mutex_);
        return batchesCarried_;
    }
    // How many times the game asked for that action so far.
    std::size_t timesAsked(const std::string& code) const {
        std::lock_guard lock(mutex_);
        auto it = actionsAsked_.find(code);
        return it != actionsAsked_.end() ? it->second.size() : 0;
    }
    // How many times the game asked for that action from `from` on, until `until`.
    std::size_t timesAsked(const std::string& code, std::chrono::steady_clock::time_point from,
                           std::chrono::steady_clock::time_point until) const {
        std::lock_guard lock(mutex_);
        auto it = actionsAsked_.find(code);
        if (it == actionsAsked_.end()) return 0;
        return static_cast<std::size_t>(std::count_if(it->second.begin(), it->second.end(),
                                                      [&](auto at) { return at >= from && at <= until; }));
    }
    // Waits up to `bound` until the game asked for that action `count` times;
    // when it did, the time of the last of them.
    std::optional<std::chrono::steady_clock::time_point>
    askedForAction(const std::string& code, std::chrono::milliseconds bound, std::size_t count = 1) const {
        auto until = std::chrono::steady_clock::now() + bound;
        for (;;) {
            {
                std::lock_guard lock(mutex_);
                auto it = actionsAsked_.find(code);
                if (it != actionsAsked_.end() && it->second.size() >= count) return it->second[count - 1];
            }
            if (std::chrono::steady_clock::now() >= until) return std::nullopt;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    }
    static std::string iconPath(int i) { return "/icons/app" + std::to_string(i) + ".png"; }
    static std::string picturePath(int i) { return "/notice/picture" + std::to_string(i) + ".png"; }
    int pictureCount() const { return largest_ ? kNoticePictures : kRealNoticePictures; }

  private:
    void noteSent() {
        std::lock_guard lock(mutex_);
        if (!sent_) sent_ = std::chrono::steady_clock::now();
        changed_.notify_all();
    }
    // Until the benchmark releases the held answers.
    void waitReleased() {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [this] { return !held_; });
    }

    // Makes what the kind sends; false when the save it needs is none.
    bool prepare() {
        using platform::Value;
        switch (kind_) {
        case Kind::Answer:
            if (largest_) manyEntries_ = manyCheckEntries();
            break;
        case Kind::Message:
            message_ = largest_ ? longText(kMessageBytes) : "服务器存档读取失败，请稍后再试。";
            break;
        case Kind::End:
            if (largest_) message_ = longText(kEndNoteBytes);
            break;
        case Kind::Alerts:
            // The reward's message fills what the batch can hold, once the rest is counted.
            message_ = largest_ ? longText(platform::HttpClient::kDefaultMaxBodyBytes - kBatchRest)
                                : "感谢您对云塔的支持，送上5个楼币，祝您游戏愉快！";
            prompt_ =
                largest_ ? longText(kPromptBytes) : "云塔新版本已发布：新增节日楼层与装修主题，快去更新吧！";
            break;
        case Kind::Notice: {
            board_ = realBoard();
            if (!largest_) {
                detail_ =
                    Value::Array{noticeElement(1, "新楼层“星空影院”今日开放，居民可以在这里看电影、买零食。"),
                                 noticeElement(1, "开放首周，影院的每一场电影都会为您带来双倍金币。"),
                                 noticeElement(1, "快去塔顶建造属于您的影院吧！")};
                break;
            }
            const std::string title = longText(kTitleBytes);
            Value list = Value::Array{};
            for (int i = 1; i <= kTitles; ++i)
                list.append(Value::Dictionary{{"id", std::to_string(i)}, {"title", title}});
            board_ = Value::Dictionary{{"list", std::move(list)}, {"new", Value::Array{}}};
            const std::string paragraph = longText(kParagraphBytes);
            detail_ = Value::Array{};
            for (int i = 0; i < kParagraphs; ++i)
                detail_.append(noticeElement(1, paragraph));
            break;
        }
        case Kind::NoticeWord:
            board_ = realBoard();
            detail_ = Value::Array{};
            if (largest_) {
                std::string word;
                while (word.size() < kWordBytes)
                    word += "TowerFloor";
                detail_.append(noticeElement(1, word));
            } else {
                for (const std::string& paragraph : testserver::updateLog())
                    detail_.append(noticeElement(1, paragraph));
            }
            break;
        case Kind::NoticeLines:
        case Kind::NoticeWords:
        case Kind::NoticeList:
        case Kind::NoticeFallback:
        case Kind::NoticeFallbackDragged:
        case Kind::NoticeDecorated:
            board_ = realBoard();
            board_.set("new", Value::Array{noticeElement(1, noticeShape(kind_))});
            break;
        case Kind::NoticeRead:
            board_ = realBoard();
            detail_ = Value::Array{};
            for (const std::string& paragraph : noticeToRead())
                detail_.append(noticeElement(1, paragraph));
            break;
        case Kind::NoticeImages: {
            Value content = Value::Array{};
            if (!largest_) content.append(noticeElement(1, "节日装修主题上线啦，看看其他住户的新家："));
            for (int i = 0; i < pictureCount(); ++i) {
                content.append(noticeElement(2, host() + picturePath(i)));
                if (!largest_) content.append(noticeElement(1, "第" + std::to_string(i + 1) + "号主题。"));
            }
            board_ = realBoard();
            board_.set("new", std::move(content));
            break;
        }
        case Kind::Looks:
        case Kind::KeptLooks: {
            auto look = [](int id, const char* coins) {
                return Value(
                    Value::Dictionary{{"citizenId", std::to_string(id)}, {"coins", coins}, {"gems", "0"}});
            };
            Value list = Value::Array{look(2, "3000"), look(3, "5000"), look(4, "8000"), look(5, "12000")};
            if (largest_) {
                Value numbers = Value::Array{};
                for (int i = 0; i < (kind_ == Kind::Looks ? kLookNumbers : kKeptLookNumbers); ++i)
                    numbers.append(i % 10);
                list = Value::Array{};
                for (int i = 0; i < kLooks; ++i) {
                    Value entry = look(2 + i % 4, "3000");
                    entry.set("numbers", numbers);
                    list.append(std::move(entry));
                }
            }
            looks_ = Value::Dictionary{{"list", std::move(list)}};
            break;
        }
        case Kind::UpdateAddress:
            address_ = host() + "/update" + (largest_ ? "?" + std::string(kAddressBytes, 'a') : "");
            break;
        case Kind::NoticeId: {
            board_ = realBoard();
            if (largest_) {
                Value list = board_["list"];
                Value second = list.at(1);
                second.set("id", std::string(kNoticeIdBytes, '7'));
                Value::Array& notices = *list.mutableArray();
                notices[1] = std::move(second);
                board_.set("list", std::move(list));
            }
            break;
        }
        case Kind::SaveRestored: {
            // A save as large as the game takes one, less a tenth, in every answer.
            std::string text = largest_ ? largestSave(save_, ServerSave::kMostValues * 9 / 10,
                                                      ServerSave::kMostBytes * 9 / 10)
                                        : save_;
            std::optional<Value> save = Value::fromJson(text);
            if (!save || !save->isDictionary()) return false;
            gameData_ = std::move(text);
            break;
        }
        case Kind::DataFiles: {
            Value list = Value::Array{};
            if (!largest_) {
                list.append(Value::Dictionary{
                    {"name", "sys_weibo"}, {"content", weiboTableForJson()}, {"edit_time", "20140101"}});
            } else {
                // Each table as large as the game writes and reads it: in
                // the share of its own bound that keeps them all together
                // within what one answer may bring; rows that load, with the
                // bundle's key, that a JSON text carries as they are.
                Utils::setPaths(TOWER_BUNDLE_DIR, "");
                const std::string key =
                    platform::Settings::load(std::string(TOWER_BUNDLE_DIR) + "/settings.json").tableKey();
                const std::string head = TableFixtures::encipherForJson({"<rows", ">"}, key);
                const std::string row = TableFixtures::encipherForJson(
                    {"<r", "level", "=", "\"1\"", "income", "=", "\"1\"", "storage", "=", "\"100\"", "/>"},
                    key);
                const std::string tail = TableFixtures::encipherForJson({"</rows", ">"}, key);
                const std::vector<std::string> names(std::begin(kTables), std::end(kTables));
                std::size_t bounds = 0;
                for (const std::string& name : names)
                    bounds += XMLInfo::maxTableBytes(name);
                const std::size_t together = XMLInfo::maxTablesBytes(names);
                for (const std::string& name : names) {
                    const double share = static_cast<double>(XMLInfo::maxTableBytes(name)) / bounds;
                    const auto bytes = static_cast<std::size_t>(share * together);
                    // Whole blocks each, so every row enciphers alike.
                    std::string content = head;
                    while (content.size() + row.size() + tail.size() <= bytes)
                        content += row;
                    content += tail;
                    list.append(Value::Dictionary{
                        {"name", name}, {"content", std::move(content)}, {"edit_time", "1"}});
                }
            }
            extra_ = Value::Dictionary{{"list", std::move(list)}};
            break;
        }
        case Kind::KeptDefaults: {
            using platform::Value;
            const Value code = Value::Dictionary{{"generated_code", "8F3K2Q"}, {"secret", "a1b2c3d4e5f6"}};
            const Value info = Value::Dictionary{{"version", "3"}, {"list", Value::Array{}}};
            kept_ = Value::Dictionary{{"1035", largest_ ? keptAtBound(code) : code},
                                      {"1058", largest_ ? keptAtBound(info) : info},
                                      {"1059", largest_ ? keptAtBound(info) : info}};
            extra_ = Value::Dictionary{
                {"list", Value::Array{Value::Dictionary{
                             {"name", "sys_weibo"}, {"content", weiboTableForJson()}, {"edit_time", "0"}}}}};
            break;
        }
        case Kind::Gifts: {
            const std::string message =
                largest_ ? longText((platform::HttpClient::kDefaultMaxBodyBytes - kBatchRest) / 3)
                         : "感谢您对云塔的支持，送上5个楼币，祝您游戏愉快！";
            extra_ =
                Value::Dictionary{{"add_gems", "5"}, {"message", Value::Dictionary{{"add_gems", message}}}};
            if (largest_) {
                extra_.set("add_coins", "500");
                extra_.set("add_goods", "5");
                extra_.set(
                    "message",
                    Value::Dictionary{{"add_gems", message}, {"add_coins", message}, {"add_goods", message}});
            }
            break;
        }
        case Kind::Players: {
            // As the server sends them: Sina Weibo ids, the players' names in
            // the game and their accounts' names.
            extra_ = Value::Dictionary{
                {"list", Value::Array{Value::Dictionary{{"weibo_id", "1893746520"},
                                                        {"u_name", "云端漫步的小王子"},
                                                        {"weibo_name", "小王爱旅行_2013"},
                                                        {"u_sex", "m"}},
                                      Value::Dictionary{{"weibo_id", "2674019385"},
                                                        {"u_name", "塔楼里住着一只大猫咪"},
                                                        {"weibo_name", "喵星人的日常生活记录本呀"},
                                                        {"u_sex", "f"}},
                                      Value::Dictionary{{"weibo_id", "3015928476"},
                                                        {"u_name", "TowerBuilderMaxLevel"},
                                                        {"weibo_name", "tower_builder_from_shanghai_86"},
                                                        {"u_sex", "m"}},
                                      Value::Dictionary{{"weibo_id", "1748203957"},
                                                        {"u_name", "Lily"},
                                                        {"weibo_name", "Lily-在北京"},
                                                        {"u_sex", "f"}},
                                      Value::Dictionary{
                                          {"weibo_id", "2209384756"}, {"u_name", "阿明"}, {"u_sex", "m"}}}}};
            // Two names a player, each with the record's other bytes, in
            // what an answer holds besides the rest of the batch.
            const std::size_t each =
                (platform::HttpClient::kDefaultMaxBodyBytes - kBatchRest) / kPlayers / 2 - 64;
            while (largest_ && playerName_.size() + 3 <= each)
                playerName_ += "云";
            break;
        }
        case Kind::SaveText:
        case Kind::SaveDictionary: {
            // As many values as the game reads of a text, or of an answer, less a tenth.
            const std::size_t values = kind_ == Kind::SaveText ? platform::Value::kMaxValues
                                                               : platform::HttpClient::kDefaultMaxJsonValues;
            std::string text = largest_ ? largestSave(save_, values * 9 / 10) : save_;
            std::optional<Value> save = Value::fromJson(text);
            if (!save || !save->isDictionary()) return false;
            if (kind_ == Kind::SaveText)
                gameData_ = std::move(text);
            else
                gameData_ = std::move(*save);
            break;
        }
        default:
            break;
        }
        return true;
    }

    // The notice board as the real server has it: three notices, the first
    // with its content.
    static platform::Value realBoard() {
        using platform::Value;
        Value list = Value::Array{Value::Dictionary{{"id", "3"}, {"title", "节日活动：装修主题限时折扣"}},
                                  Value::Dictionary{{"id", "2"}, {"title", "新楼层“星空影院”开放"}},
                                  Value::Dictionary{{"id", "1"}, {"title", "云塔2.0版本更新说明"}}};
        Value content = Value::Array{noticeElement(1, "节日期间，所有装修主题八折出售。"),
                                     noticeElement(1, "活动时间：12月20日至1月3日。")};
        return Value::Dictionary{{"list", std::move(list)}, {"new", std::move(content)}};
    }

    // One result of the game endpoint for `code`, as the real server gives
    // it for this kind; `carries` set when it holds the kind's input.
    platform::Value result(const std::string& code, const testserver::GameRequest& request,
                           bool& carries) const {
        using platform::Value;
        using testserver::GameServer;
        const std::string empty;
        const bool alone = request.actions.size() == 1;
        Value data = Value::Dictionary{};
        if (code == GameServer::kLogin)
            data = Value::Dictionary{{"token", "T1"}, {"u_id", "42"}, {"PHPSESSID", "S1"}};
        if (code == "1028" && kind_ == Kind::Picture) data = appList();
        if (code == "1012" && !alone && kind_ == Kind::Message) {
            carries = true;
            return GameServer::element(code, "false", "1", Value::Dictionary{}, &message_);
        }
        if (code == "1012" && !alone && (kind_ == Kind::SaveText || kind_ == Kind::SaveDictionary)) {
            carries = true;
            data = Value::Dictionary{{"game_data", gameData_}};
        }
        if (code == "1053" && kind_ == Kind::Alerts) {
            carries = true;
            data = Value::Dictionary{
                {"list", Value::Array{Value::Dictionary{
                             {"id", "R1"}, {"type", "3"}, {"count", "5"}, {"message", message_}}}}};
        }
        if (code == "1049" && kind_ == Kind::Alerts) {
            carries = true;
            data =
                Value::Dictionary{{"need_update", "1"}, {"url", host() + "/update"}, {"update_msg", prompt_}};
        }
        if (kind_ == Kind::Notice || kind_ == Kind::NoticeWord || kind_ == Kind::NoticeImages) {
            if (code == "1048") data = Value::Dictionary{{"show", "1"}};
            // The board's button opens it with an answer of its own, which brings the input.
            if (code == "1060") data = alone ? board_ : realBoard();
            if (code == "1060" && alone && kind_ == Kind::Notice) carries = true;
            if (code == "1061" && kind_ == Kind::NoticeWord) carries = true;
            if (code == "1061" && (kind_ == Kind::Notice || kind_ == Kind::NoticeWord))
                data = Value::Dictionary{{"id", request.dataFor("1061")["id"]}, {"new", detail_}};
        }
        if (code == "1049" && kind_ == Kind::UpdateAddress) {
            carries = true;
            data = Value::Dictionary{
                {"need_update", "1"}, {"url", address_}, {"update_msg", "云塔新版本已发布，快去更新吧！"}};
        }
        if (isShape(kind_)) {
            if (code == "1048") data = Value::Dictionary{{"show", "1"}};
            // The board's button opens it with an answer of its own, which brings the input.
            if (code == "1060") data = alone ? board_ : realBoard();
            if (code == "1060" && alone) carries = true;
        }
        if (kind_ == Kind::NoticeRead) {
            if (code == "1048") data = Value::Dictionary{{"show", "1"}};
            if (code == "1060") data = alone ? board_ : realBoard();
            if (code == "1061") {
                carries = true;
                data = Value::Dictionary{{"id", request.dataFor("1061")["id"]}, {"new", detail_}};
            }
        }
        if (kind_ == Kind::NoticeId) {
            if (code == "1048") data = Value::Dictionary{{"show", "1"}}; // the board's button shows
            if (code == "1060") data = alone ? board_ : realBoard();
            if (code == "1060" && alone) carries = true;
            if (code == "1061")
                data = Value::Dictionary{{"id", request.dataFor("1061")["id"]}, {"new", Value::Array{}}};
        }
        // The tables were in the home before the start: the login's batch is where the game plays on them.
        if (code == "1048" && keepsTables(kind_)) carries = true;
        if (code == "1045" && kind_ == Kind::KeptOffers) {
            carries = true;
            data = offerAsSent(1);
        }
        if (kind_ == Kind::KeptDefaults && kept_.contains(code)) {
            carries = true;
            data = kept_[code];
        }
        if (code == "1013" && (kind_ == Kind::Looks || kind_ == Kind::KeptLooks)) {
            carries = true;
            data = looks_;
        }
        return GameServer::element(code, "true", "0", std::move(data), &empty);
    }

    // Every result of the answer says the login is gone (-1).
    static testserver::Response loginGone(const std::vector<std::string>& actions) {
        const std::string empty;
        platform::Value lost = platform::Value::Array{};
        for (const std::string& code : actions)
            lost.append(
                testserver::GameServer::element(code, "false", "-1", platform::Value::Dictionary{}, &empty));
        return testserver::Response::ok(lost.toJson(), "application/json");
    }

    testserver::Response answer(const testserver::Request& request) {
        testserver::GameRequest decoded = testserver::GameServer::decode(request);
        bool offline = false;
        {
            std::lock_guard lock(mutex_);
            const auto now = std::chrono::steady_clock::now();
            for (const std::string& code : decoded.actions)
                actionsAsked_[code].push_back(now);
            offline = offline_;
        }
        if (offline) return testserver::Response::dropped();
        const bool login = decoded.actions == std::vector<std::string>{testserver::GameServer::kLogin};
        if (kind_ == Kind::LoginLostHeld) {
            if (login) {
                std::lock_guard lock(mutex_);
                loginAt_ = std::chrono::steady_clock::now();
            } else {
                if (decoded.actions != std::vector<std::string>{"1043"})
                    std::this_thread::sleep_for(kSlowAnswer);
                bool gone = false;
                {
                    std::lock_guard lock(mutex_);
                    gone = loginAt_ && std::chrono::steady_clock::now() - *loginAt_ >= kLoginHeld;
                }
                if (gone) {
                    noteSent();
                    return loginGone(decoded.actions);
                }
            }
        }
        if (kind_ == Kind::LoginLostCycle || kind_ == Kind::LoginLostCut) {
            std::size_t logins = 0;
            std::chrono::steady_clock::time_point at;
            {
                std::lock_guard lock(mutex_);
                if (login) {
                    ++loginsAnswered_;
                    loginAt_ = std::chrono::steady_clock::now();
                }
                logins = loginsAnswered_;
                at = loginAt_.value_or(std::chrono::steady_clock::now());
            }
            if (login && kind_ == Kind::LoginLostCut && logins > 1) return testserver::Response::dropped();
            const bool holds = kind_ == Kind::LoginLostCycle && (logins - 1) % kCycleLogins == 0 &&
                               std::chrono::steady_clock::now() - at < kCycleHeld;
            if (!login && !holds) {
                noteSent();
                return loginGone(decoded.actions);
            }
        }
        std::size_t logins = 0;
        if (kind_ == Kind::LoginLostBehind) {
            std::lock_guard lock(mutex_);
            logins = login ? ++loginsAnswered_ : loginsAnswered_;
        }
        if (kind_ == Kind::LoginLostBehind && login && logins > 1) {
            noteSent();
            const std::string empty;
            bool carries = false;
            const platform::Value elements =
                platform::Value::Array{result(testserver::GameServer::kLogin, decoded, carries),
                                       testserver::GameServer::element(
                                           "1009", "false", "-1", platform::Value::Dictionary{}, &empty)};
            return testserver::Response::ok(elements.toJson(), "application/json");
        }
        if ((kind_ == Kind::LoginLost || (kind_ == Kind::LoginLostBehind && logins == 1)) && !login) {
            noteSent();
            if (largest_ || kind_ == Kind::LoginLostBehind) {
                return loginGone(decoded.actions);
            }
        }
        if (decoded.actions == std::vector<std::string>{"1043"}) return check(decoded);
        bool carries = false;
        platform::Value elements = platform::Value::Array{};
        for (const std::string& code : decoded.actions)
            elements.append(result(code, decoded, carries));
        if (kind_ == Kind::Login && !login) {
            carries = true;
            if (largest_) elements.append(result(testserver::GameServer::kLogin, decoded, carries));
        }
        if (kind_ == Kind::SaveRestored && !login) {
            // The save to restore, of the server's own accord.
            carries = true;
            const std::string empty;
            elements.append(testserver::GameServer::element(
                "1036", "true", "0", platform::Value::Dictionary{{"game_data", gameData_}}, &empty));
        }
        if (kind_ == Kind::End && !login) {
            carries = true;
            if (largest_ && elements.count() > 0) {
                platform::Value first = elements.at(0);
                first.set("note", message_);
                platform::Value padded = platform::Value::Array{std::move(first)};
                for (std::size_t i = 1; i < elements.count(); ++i)
                    padded.append(elements.at(i));
                elements = std::move(padded);
            }
        }
        if (inEveryAnswer(kind_) && kind_ != Kind::Login && !login) {
            carries = true;
            elements.append(extraResult());
        }
        std::string body = elements.toJson();
        if (carries) {
            if (comesAtLogin(kind_)) waitReleased();
            noteSent();
            if (decoded.actions.size() > 1) {
                std::lock_guard lock(mutex_);
                ++batchesCarried_;
                changed_.notify_all();
            }
        }
        return testserver::Response::ok(std::move(body), "application/json");
    }

    // The data-file check: the game's names, and for the largest answer the
    // many more; held while the benchmark holds it.
    testserver::Response check(const testserver::GameRequest& request) {
        std::string body = R"([{"action":"1043","status":"true","msg":"","error_code":"0","data":{"list":{)";
        if (kind_ == Kind::Answer) {
            body += realCheckEntries(request.dataFor("1043")["file_name"]);
            if (largest_) body += "," + manyEntries_;
        }
        if (kind_ == Kind::RowsFetched)
            body += R"("sys_warehouse":{"isDownload":"1","version":"7"},)"
                    R"("sys_floor_zh-Hans":{"isDownload":"1","version":"7"})";
        body += "}}}";
        if (kind_ == Kind::Login && largest_) {
            bool carries = false;
            body += "," + result(testserver::GameServer::kLogin, request, carries).toJson();
        }
        if (inEveryAnswer(kind_) && kind_ != Kind::Login) body += "," + extraResult().toJson();
        body += "]";
        if (kind_ == Kind::Answer || kind_ == Kind::RowsFetched || inEveryAnswer(kind_)) {
            waitReleased();
            noteSent();
        }
        return testserver::Response::ok(std::move(body), "application/json");
    }

    // The result the kind adds to every answer after the login's own: the
    // data files (1010), the gifts (1027) or the players to recruit (1005),
    // the largest of them new in each answer.
    platform::Value extraResult() {
        const std::string empty;
        if (kind_ == Kind::Players) {
            if (!largest_) return testserver::GameServer::element("1005", "true", "0", extra_, &empty);
            std::size_t answer = 0;
            {
                std::lock_guard lock(mutex_);
                answer = ++playerAnswers_;
            }
            platform::Value list = platform::Value::Array{};
            for (int i = 0; i < kPlayers; ++i)
                list.append(platform::Value::Dictionary{
                    {"weibo_id", std::to_string(answer * 100000 + static_cast<std::size_t>(i))},
                    {"u_name", playerName_},
                    {"weibo_name", playerName_},
                    {"u_sex", i % 2 != 0 ? "m" : "f"}});
            return testserver::GameServer::element(
                "1005", "true", "0", platform::Value::Dictionary{{"list", std::move(list)}}, &empty);
        }
        if (kind_ == Kind::KeptDefaults) {
            // A new version of the table in every answer: the game stores it each time.
            platform::Value files = extra_;
            const std::string version = std::to_string(20140101 + ++versions_);
            for (platform::Value& entry : *files.find("list")->mutableArray())
                entry.set("edit_time", version);
            return testserver::GameServer::element("1010", "true", "0", std::move(files), &empty);
        }
        if (kind_ == Kind::DataFiles && largest_) {
            // Every answer's tables are newer than the last.
            platform::Value files = extra_;
            const std::string version = std::to_string(++versions_);
            for (platform::Value& entry : *files.find("list")->mutableArray())
                entry.set("edit_time", version);
            return testserver::GameServer::element("1010", "true", "0", std::move(files), &empty);
        }
        return testserver::GameServer::element(kind_ == Kind::DataFiles ? "1010" : "1027", "true", "0",
                                               extra_, &empty);
    }

    // The recommended apps, each with its icon on this server.
    platform::Value appList() const {
        const char* names[kIcons] = {"栖云农场", "星港物语", "海底小镇", "云端厨房",
                                     "像素花园", "街角书店", "山谷牧场", "月光列车"};
        platform::Value list = platform::Value::Array{};
        for (int i = 0; i < kIcons; ++i)
            list.append(platform::Value::Dictionary{{"app_name", names[i]},
                                                    {"description", "好玩的模拟经营游戏"},
                                                    {"icon_url", host() + iconPath(i)},
                                                    {"down_url", ""}});
        return platform::Value::Dictionary{{"list", list}};
    }

    Kind kind_;
    bool largest_;
    std::string save_;
    std::string manyEntries_;
    std::string message_, prompt_, address_, playerName_;
    platform::Value board_, detail_, looks_, gameData_, extra_, kept_;
    testserver::TestServer server_;
    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    mutable std::atomic<int> versions_ = 0;
    bool held_ = false;
    bool offline_ = false;
    std::size_t batchesCarried_ = 0, playerAnswers_ = 0, loginsAnswered_ = 0;
    std::optional<std::chrono::steady_clock::time_point> loginAt_; // the latest login's answer
    std::optional<std::chrono::steady_clock::time_point> sent_;
    std::map<std::string, std::vector<std::chrono::steady_clock::time_point>> actionsAsked_;
};

} // namespace bench::hostile
