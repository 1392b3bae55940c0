// Long lists in the game server's answers, on the main thread: what the game
// does with an answer's list once the client's thread has read it, on a
// small tower started as the player starts it (headless, 320 × 568 at scale
// 2), with the panels the list opens drawn once. Each list at a size the
// game's own server sends and at the largest an answer may hold (600,000
// values: some 200,000 entries of three values). The time is the main
// thread's alone: where the answer goes through the server link's own
// handler, the reading of its text is timed apart and left out. Lists whose
// work grows faster than their length run at a few smaller sizes.
#include "HundredFloorTower.h"

#include "social/FloorRankView.h"
#include "social/FollowDetailView.h"
#include "social/FollowViews.h"

#include "progress/ProgressViews.h"

#include "money/MoneyManager.h"

#include "panels/Panels.h"

#include "shell/AppDelegate.h"
#include "shell/MainView.h"

#include "controller/GameConvert.h"
#include "controller/NetManager.h"
#include "controller/PanelDataBuilders.h"

#include "model/FamousListBox.h"

#include "ui/Application.h"
#include "ui/HeadlessHost.h"
#include "ui/RecordingSoundEngine.h"

#include "platform/Log.h"
#include "platform/Paths.h"
#include "platform/Value.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace fs = std::filesystem;
using platform::Value;

namespace {

constexpr double kStart = 1700000000;
// Where the game server would be: a closed port of this machine, so that
// what the game sends on its own (the login, acknowledgements) fails at once.
constexpr const char* kClosedHost = "http://127.0.0.1:9";

double secondsOf(const std::function<void()>& work) {
    auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The game on a ten-floor tower past the guide, its panels registered as the
// program registers them, its game server a closed port.
class Game {
  public:
    Game() {
        platform::Log::setSink([](platform::Log::Level, std::string_view) {});
        root_ = bench::tempFolder();
        bench::writeTowerSave(root_, kStart, 10, true);
        host = std::make_unique<ui::HeadlessHost>(ui::HeadlessHost::Options{{320, 568}, 2, kStart});
        AppDelegate::Setup setup;
        setup.controller.paths = platform::Paths(TOWER_BUNDLE_DIR, root_);
        std::string settings = R"({"gameHost": ")" + std::string(kClosedHost) + R"(", "staticHost": ")" +
                               kClosedHost + R"(", "artBase": ")" + kClosedHost + R"(/res/"})";
        std::ofstream(root_ / "settings.json") << settings;
        setup.controller.settings = platform::Settings::load(root_ / "settings.json");
        setup.controller.runLoop = &host->runLoop();
        setup.sound = std::make_shared<ui::RecordingSoundEngine>();
        registerMoney();
        registerPanels();
        registerProgressViews();
        registerFollowViews();
        FollowDetailView::setAvatarService(std::string(kClosedHost) + "/tp{n}");
        delegate_ = std::make_shared<AppDelegate>(std::move(setup));
        ui::Application::getInstance().setDelegate(delegate_);
        delegate_->didFinishLaunching();
        ui::Application::getInstance().becomeActive();
        for (int step = 0; step < 1000 && !GameConvert::getInstance().running(); ++step)
            host->advance(0.01);
        host->advance(1);
        host->render(); // what the timings draw is only what the list changed
        scene = MainView::instanceIfMade();
    }
    ~Game() {
        ui::Application::getInstance().setDelegate(nullptr);
        delegate_.reset();
        bench::resetAll();
        host.reset();
        fs::remove_all(root_);
        platform::Log::setSink(nullptr);
    }
    Game(const Game&) = delete;
    Game& operator=(const Game&) = delete;

    bool ok() const { return scene != nullptr && GameConvert::getInstance().running(); }
    // The run loop's turn and the picture drawn after it.
    void draw() {
        host->advance(0);
        host->render();
    }
    // The answer of one action, as the server link takes it on the main
    // thread once the client's thread has read it.
    double answer(int action, const std::string& data) {
        const std::string body = R"([{"action":")" + std::to_string(action) +
                                 R"(","status":"true","msg":"","error_code":"0","data":)" + data + "}]";
        std::optional<Value> read = Value::fromJson(body);
        // The answer is let go on the main thread, as the game lets it go.
        return secondsOf([&] {
            NetManager::getInstance().answerForTests({action}, std::move(read));
            draw();
        });
    }

    std::unique_ptr<ui::HeadlessHost> host;
    MainView* scene = nullptr;

  private:
    fs::path root_;
    std::shared_ptr<AppDelegate> delegate_;
};

// A JSON list of n entries, entry(i) each.
std::string listOf(std::int64_t n, const std::function<std::string(std::int64_t)>& entry) {
    std::string out = "[";
    for (std::int64_t i = 0; i < n; ++i) {
        if (i > 0) out += ',';
        out += entry(i);
    }
    return out + "]";
}

Value valueOf(const std::string& json) {
    return Value::fromJson(json).value_or(Value());
}

template <typename Work> void run(benchmark::State& state, Work work) {
    for (auto _ : state) {
        Game game;
        if (!game.ok()) {
            state.SkipWithError("the game did not start");
            return;
        }
        state.SetIterationTime(work(game, state.range(0)));
    }
    state.counters["entries"] = static_cast<double>(state.range(0));
}

constexpr std::int64_t kReal = 20;
constexpr std::int64_t kLargest = 200000;

#define LIST_BENCH(name, ...)                                                                                \
    BENCHMARK(name)->__VA_ARGS__->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond)

// --- notices ---------------------------------------------------------------------------------------

std::string notice(std::int64_t i) {
    return R"({"id":)" + std::to_string(i) + R"(,"title":"第)" + std::to_string(i) + R"(期公告"})";
}

// The board (2041) opened with the answer of 1060: n notices, the first with one paragraph.
void BM_NoticeTitles(benchmark::State& state) {
    run(state, [](Game& game, std::int64_t n) {
        Value info = valueOf(R"({"list":)" + listOf(n, notice) +
                             R"(,"new":[{"type":1,"content":"新楼层开放，欢迎入住云塔。"}]})");
        return secondsOf([&] {
            game.scene->showBoxWithInfo(info, 2041);
            game.draw();
        });
    });
}

// The board opened on a notice of n paragraphs, or of n pictures (their
// addresses on a closed port).
void noticeContent(benchmark::State& state, bool pictures) {
    run(state, [pictures](Game& game, std::int64_t n) {
        Value info = valueOf(R"({"list":[{"id":1,"title":"公告"}],"new":)" +
                             listOf(n,
                                    [pictures](std::int64_t i) {
                                        return pictures
                                                   ? R"({"type":2,"content":")" + std::string(kClosedHost) +
                                                         "/pic/" + std::to_string(i) + R"(.png"})"
                                                   : R"({"type":1,"content":"第)" + std::to_string(i) +
                                                         R"(段：新楼层开放，欢迎入住云塔。"})";
                                    }) +
                             "}");
        return secondsOf([&] {
            game.scene->showBoxWithInfo(info, 2041);
            game.draw();
        });
    });
}
void BM_NoticeParagraphs(benchmark::State& state) {
    noticeContent(state, false);
}
void BM_NoticePictures(benchmark::State& state) {
    noticeContent(state, true);
}

// The board opened on 100 notices whose titles are n bytes each, the first
// notice of 200 paragraphs of n bytes each: at 52,000 bytes, the 16 MiB an
// answer may hold; each paragraph is laid out as far as its 1000 points show.
std::string longText(std::int64_t bytes) {
    std::string text;
    for (int i = 0; static_cast<std::int64_t>(text.size()) < bytes; ++i)
        text += "第" + std::to_string(i) + "条：新楼层开放，欢迎入住云塔。The tower opens a floor. ";
    return text;
}
void BM_NoticeLongTexts(benchmark::State& state) {
    run(state, [](Game& game, std::int64_t n) {
        const std::string text = longText(n);
        Value list = Value::Array{}, content = Value::Array{};
        for (int i = 0; i < 100; ++i)
            list.append(Value::Dictionary{{"id", std::to_string(i)}, {"title", text}});
        for (int i = 0; i < 200; ++i)
            content.append(Value::Dictionary{{"type", 1}, {"content", text}});
        Value info = Value::Dictionary{{"list", list}, {"new", content}};
        return secondsOf([&] {
            game.scene->showBoxWithInfo(info, 2041);
            game.draw();
        });
    });
}

// The notice list of the login batch, kept for the notice button (1060).
void BM_NoticesAtLogin(benchmark::State& state) {
    run(state, [](Game& game, std::int64_t n) {
        return game.answer(1060, R"({"list":)" + listOf(n, notice) + R"(,"new":[]})");
    });
}

// --- friends -----------------------------------------------------------------------------------------

std::string player(std::int64_t i) {
    return R"({"u_id":")" + std::to_string(100000 + i) + R"(","name":"塔友)" + std::to_string(i) +
           R"(","floor_count":")" + std::to_string(i % 90 + 1) + R"("})";
}

// The friends' ranking (2033) given n rows (1025): the skyline drawn once.
double ranking(Game& game, const Value& rows) {
    auto rank = ui::make<FloorRankView>();
    game.scene->addSubview(rank);
    game.draw();
    const Value answer = Value::Dictionary{{"list", rows}};
    return secondsOf([&] {
        rank->rankingArrived(answer);
        game.draw();
    });
}
void BM_RankingSkyline(benchmark::State& state) {
    run(state, [](Game& game, std::int64_t n) { return ranking(game, valueOf(listOf(n, player))); });
}

// A ranking of n rows, one of them a tower of twenty million floors.
void BM_RankingTallTower(benchmark::State& state) {
    run(state, [](Game& game, std::int64_t n) {
        return ranking(game, valueOf(listOf(n, [](std::int64_t i) {
                           return i == 0
                                      ? std::string(R"({"u_id":"9","name":"高塔","floor_count":"20000000"})")
                                      : player(i);
                       })));
    });
}

// The recommended players (1037): the known friends left out, panel 2025.
void BM_RecommendedPlayers(benchmark::State& state) {
    run(state, [](Game& game, std::int64_t n) {
        return game.answer(1037, R"({"list":)" + listOf(n, player) + "}");
    });
}

// A page of the new followers (1047) in panel 2040, their avatars asked of a closed port.
void BM_FollowDetails(benchmark::State& state) {
    run(state, [](Game& game, std::int64_t n) {
        Value info = valueOf(
            R"({"page_number":"1","total_page":"1","count":")" + std::to_string(n) + R"(","follow_list":)" +
            listOf(n,
                   [](std::int64_t i) {
                       return R"({"id":")" + std::to_string(5000000 + i) + R"(","name":"粉丝)" +
                              std::to_string(i) + R"(","floor_count":"12"})";
                   }) +
            "}");
        return secondsOf([&] {
            game.scene->showBoxWithInfo(info, 2040);
            game.draw();
        });
    });
}

// The server's players to recruit (1005), into the model's candidates.
void BM_WeiboPlayers(benchmark::State& state) {
    run(state, [](Game& game, std::int64_t n) {
        return game.answer(1005, R"({"list":)" + listOf(n, [](std::int64_t i) {
                                     return R"({"weibo_id":")" + std::to_string(7000000 + i) +
                                            R"(","u_name":"塔友","u_sex":"m"})";
                                 }) + "}");
    });
}

// --- rewards, looks, residents, apps, kept answers ----------------------------------------------------

// Server rewards (1053): n rewards of new ids (the newest shown), or n of
// one id granted on this device before (each only acknowledged).
void serverRewards(benchmark::State& state, bool granted) {
    run(state, [granted](Game& game, std::int64_t n) {
        if (granted) NetManager::getInstance().addRewardId("r1");
        return game.answer(1053, R"({"list":)" + listOf(n, [granted](std::int64_t i) {
                                     return R"({"id":")" +
                                            (granted ? std::string("r1") : "r" + std::to_string(i)) +
                                            R"(","type":"gems","count":"1"})";
                                 }) + "}");
    });
}
void BM_ServerRewardsNew(benchmark::State& state) {
    serverRewards(state, false);
}
void BM_ServerRewardsGranted(benchmark::State& state) {
    serverRewards(state, true);
}

// The looks on sale (1013): kept in Documents and shown in panel 2021.
void BM_LookShop(benchmark::State& state) {
    run(state, [](Game& game, std::int64_t n) {
        return game.answer(1013, R"({"list":)" + listOf(n, [](std::int64_t i) {
                                     return R"({"citizenId":")" + std::to_string(1 + i % 9) +
                                            R"(","price":"20","type":"1"})";
                                 }) + "}");
    });
}

// The looks on sale as many as the shop takes, 200, each with n numbers
// besides its id and price: at 43, 9,602 values, just within what the game
// keeps of a list.
void BM_LookShopKept(benchmark::State& state) {
    run(state, [](Game& game, std::int64_t n) {
        const std::string numbers = listOf(n, [](std::int64_t i) { return std::to_string(i % 10); });
        return game.answer(1013, R"({"list":)" + listOf(200, [&numbers](std::int64_t i) {
                                     return R"({"citizenId":")" + std::to_string(1 + i % 9) +
                                            R"(","coins":"300","gems":"0","numbers":)" + numbers + "}";
                                 }) + "}");
    });
}

// The famous residents' catalogue (1033) of n entries of the famous
// residents the tower lacks, as panel 2031 shows them.
void BM_FamousResidents(benchmark::State& state) {
    run(state, [](Game& game, std::int64_t n) {
        std::vector<int> famous = FamousListBox::makeList();
        if (famous.empty()) return 0.0;
        NetManager::getInstance().setInfo1033(
            valueOf(R"({"list":)" +
                    listOf(n,
                           [&famous](std::int64_t i) {
                               return R"({"citizenId":")" + std::to_string(famous[i % famous.size()]) +
                                      R"(","gems":"30","is_new":"1"})";
                           }) +
                    "}"));
        return secondsOf([&] {
            showFamousListBox(2031, famous);
            game.draw();
        });
    });
}

// The recommended apps (1028), panel 2038, the icons asked of a closed port.
void BM_RecommendedApps(benchmark::State& state) {
    run(state, [](Game& game, std::int64_t n) {
        return game.answer(1028, R"({"list":)" + listOf(n, [](std::int64_t i) {
                                     return R"({"app_name":"像素花园)" + std::to_string(i) +
                                            R"(","icon_url":")" + kClosedHost +
                                            R"(/icon.png","down_url":""})";
                                 }) + "}");
    });
}

// An answer kept for later and cached in Documents (1058), and the offer
// walls' configuration (1040), each holding a list of n entries.
void BM_KeptAnswer(benchmark::State& state) {
    run(state, [](Game& game, std::int64_t n) {
        return game.answer(1058, R"({"list":)" + listOf(n, player) + "}");
    });
}

// An answer whose list the game does not keep (1050 reads a price): what
// letting it go costs the main thread, under every other answer's time.
void BM_AnswerLetGo(benchmark::State& state) {
    run(state, [](Game& game, std::int64_t n) {
        return game.answer(1050, R"({"list":)" + listOf(n, player) + R"(,"new":[]})");
    });
}
void BM_OfferWallConfig(benchmark::State& state) {
    run(state, [](Game& game, std::int64_t n) {
        return game.answer(1040, R"({"show_wall":"1","list":)" + listOf(n, player) + "}");
    });
}

LIST_BENCH(BM_NoticeTitles, Arg(kReal)->Arg(kLargest));
LIST_BENCH(BM_NoticeParagraphs, Arg(kReal)->Arg(2000)->Arg(20000));
LIST_BENCH(BM_NoticeLongTexts, Arg(40)->Arg(1000)->Arg(52000));
LIST_BENCH(BM_NoticePictures, Arg(kReal)->Arg(2000)->Arg(20000));
LIST_BENCH(BM_NoticesAtLogin, Arg(kReal)->Arg(kLargest));
LIST_BENCH(BM_RankingSkyline, Arg(kReal)->Arg(2000)->Arg(20000));
LIST_BENCH(BM_RankingTallTower, Arg(kReal));
LIST_BENCH(BM_RecommendedPlayers, Arg(kReal)->Arg(kLargest));
LIST_BENCH(BM_FollowDetails, Arg(kReal)->Arg(2000)->Arg(20000));
LIST_BENCH(BM_WeiboPlayers, Arg(kReal)->Arg(2000)->Arg(20000));
LIST_BENCH(BM_ServerRewardsNew, Arg(kReal)->Arg(kLargest));
LIST_BENCH(BM_ServerRewardsGranted, Arg(kReal)->Arg(2000)->Arg(20000));
LIST_BENCH(BM_LookShop, Arg(kReal)->Arg(2000)->Arg(20000));
LIST_BENCH(BM_LookShopKept, Arg(0)->Arg(43));
LIST_BENCH(BM_FamousResidents, Arg(kReal)->Arg(2000)->Arg(20000));
LIST_BENCH(BM_RecommendedApps, Arg(kReal)->Arg(150000));
LIST_BENCH(BM_KeptAnswer, Arg(kReal)->Arg(kLargest));
LIST_BENCH(BM_OfferWallConfig, Arg(kReal)->Arg(kLargest));
LIST_BENCH(BM_AnswerLetGo, Arg(kReal)->Arg(kLargest));

} // namespace
