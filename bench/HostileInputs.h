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
#include "testserver/GameServer.h"
#include "testserver/Pages.h"
#include "testserver/TestServer.h"

#include "ui/Image.h"

#include "platform/HttpClient.h"
#include "platform/Value.h"

#include <cairo.h>

#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace bench::hostile {

enum class Kind { Answer, Page, Picture };

// The names of the answer's rows in the benchmark's output.
inline const char* nameOf(Kind kind) {
    switch (kind) {
    case Kind::Answer:
        return "Answer";
    case Kind::Page:
        return "Page";
    case Kind::Picture:
        return "Picture";
    }
    return "";
}

constexpr int kAnswerNames = 150000;
constexpr std::size_t kAnswerBytes = 13800000;
// The table the real check marks newer, at this version.
constexpr const char* kNewerTable = "sys_task";
constexpr const char* kNewerVersion = "7";
constexpr int kIconSide = 114;
constexpr int kBombSide = 4096;
constexpr int kIcons = 8;

// The PNG bytes of a surface, which it adopts.
inline std::string pngOf(cairo_surface_t* surface) {
    return ui::Image::fromSurface(surface)->pngData().value_or("");
}

// An app's icon as the app's maker draws one: a rounded square in a
// gradient of its own colour, a ring on it.
inline std::string iconPng(int index) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kIconSide, kIconSide);
    cairo_t* cr = cairo_create(surface);
    const double hue = index / static_cast<double>(kIcons);
    cairo_pattern_t* fill = cairo_pattern_create_linear(0, 0, kIconSide, kIconSide);
    cairo_pattern_add_color_stop_rgb(fill, 0, 0.9, 0.3 + 0.6 * hue, 0.2);
    cairo_pattern_add_color_stop_rgb(fill, 1, 0.2, 0.4, 0.9 - 0.6 * hue);
    const double r = 20, s = kIconSide;
    cairo_new_sub_path(cr);
    cairo_arc(cr, s - r, r, r, -M_PI / 2, 0);
    cairo_arc(cr, s - r, s - r, r, 0, M_PI / 2);
    cairo_arc(cr, r, s - r, r, M_PI / 2, M_PI);
    cairo_arc(cr, r, r, r, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr);
    cairo_set_source(cr, fill);
    cairo_fill(cr);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.8);
    cairo_set_line_width(cr, 9);
    cairo_arc(cr, s / 2, s / 2, s / 4, 0, 2 * M_PI);
    cairo_stroke(cr);
    cairo_pattern_destroy(fill);
    cairo_destroy(cr);
    return pngOf(surface);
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

// The game server for the benchmark, on 127.0.0.1: the login (1034) is
// answered with a token, the data-file check (1043) and the recommended apps
// (1028) with the kind's input, every other action with empty data. The
// check can be held until released (so that it comes after the game's own
// start); each path of the input notes when its answer went out.
class InputServer {
  public:
    InputServer(Kind kind, bool largest) : kind_(kind), largest_(largest) {}
    ~InputServer() {
        release();
        server_.stop();
    }
    InputServer(const InputServer&) = delete;
    InputServer& operator=(const InputServer&) = delete;

    // Serves the input; false when no port could be bound or the bundle's
    // table is missing.
    bool start(bool holdCheck) {
        held_ = holdCheck;
        std::ifstream in(std::filesystem::path(TOWER_BUNDLE_DIR) / kNewerTable, std::ios::binary);
        std::string table((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (table.empty() || !server_.start()) return false;
        if (kind_ == Kind::Answer && largest_) manyEntries_ = manyCheckEntries();
        server_.handle(testserver::GameServer::kPath,
                       [this](const testserver::Request& request) { return answer(request); });
        server_.handle(std::string("/xml/") + kNewerTable, [this, table](const testserver::Request&) {
            return testserver::Response::ok(table, "application/octet-stream");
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
        return true;
    }

    std::string host() const { return server_.baseUrl(); }
    // Lets the held check go out.
    void release() {
        std::lock_guard lock(mutex_);
        held_ = false;
        changed_.notify_all();
    }
    // When the input's first answer went out; none yet.
    std::optional<std::chrono::steady_clock::time_point> sentAt() const {
        std::lock_guard lock(mutex_);
        return sent_;
    }
    // Waits up to `bound` until that path was asked for `count` times.
    bool asked(const std::string& path, std::size_t count, std::chrono::milliseconds bound) const {
        return server_.requestsFor(path, count, bound).size() >= count;
    }
    bool askedForAction(const std::string& code, std::chrono::milliseconds bound) const {
        auto until = std::chrono::steady_clock::now() + bound;
        for (;;) {
            for (const testserver::Request& request : server_.requestsFor(testserver::GameServer::kPath))
                for (const std::string& action : testserver::GameServer::decode(request).actions)
                    if (action == code) return true;
            if (std::chrono::steady_clock::now() >= until) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    }
    static std::string iconPath(int i) { return "/icons/app" + std::to_string(i) + ".png"; }

  private:
    void noteSent() {
        std::lock_guard lock(mutex_);
        if (!sent_) sent_ = std::chrono::steady_clock::now();
    }

    testserver::Response answer(const testserver::Request& request) {
        testserver::GameRequest decoded = testserver::GameServer::decode(request);
        if (decoded.actions == std::vector<std::string>{"1043"}) return check(decoded);
        const std::string empty;
        platform::Value elements = platform::Value::Array{};
        for (const std::string& code : decoded.actions) {
            platform::Value data = platform::Value::Dictionary{};
            if (code == testserver::GameServer::kLogin)
                data = platform::Value::Dictionary{{"token", "T1"}, {"u_id", "42"}, {"PHPSESSID", "S1"}};
            if (code == "1028" && kind_ == Kind::Picture) data = appList();
            elements.append(testserver::GameServer::element(code, "true", "0", std::move(data), &empty));
        }
        return testserver::Response::ok(elements.toJson(), "application/json");
    }

    // The data-file check: the game's names, and for the largest answer the
    // many more; held while the benchmark holds it.
    testserver::Response check(const testserver::GameRequest& request) {
        std::string body = R"([{"action":"1043","status":"true","msg":"","error_code":"0","data":{"list":{)";
        if (kind_ == Kind::Answer) {
            body += realCheckEntries(request.dataFor("1043")["file_name"]);
            if (largest_) body += "," + manyEntries_;
        }
        body += "}}}]";
        if (kind_ == Kind::Answer) {
            std::unique_lock lock(mutex_);
            changed_.wait(lock, [this] { return !held_; });
            if (!sent_) sent_ = std::chrono::steady_clock::now();
        }
        return testserver::Response::ok(std::move(body), "application/json");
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
    std::string manyEntries_;
    testserver::TestServer server_;
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    bool held_ = false;
    std::optional<std::chrono::steady_clock::time_point> sent_;
};

} // namespace bench::hostile
