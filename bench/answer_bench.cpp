// A game-server answer on its way in: the client's thread reads the body as
// JSON (refusing an answer of more values than it takes), the main thread
// walks what it needs and lets the value go. The
// data-file check (1043) of the game's own tables is what the server sends;
// beside it, checks that also list 10,000, 40,000 and 150,000 other files
// (0.9, 3.6 and 13.7 MB, all under the 16 MiB cap on an answer).
#include "controller/DataFileDownloader.h"

#include "platform/HttpClient.h"
#include "platform/Log.h"
#include "platform/Value.h"

#include <benchmark/benchmark.h>

#include <optional>
#include <string>

namespace {

using platform::Value;

// The check's answer as the server writes it: the list of tables (and
// `others` more names), each marked for download.
std::string checkAnswer(int others) {
    const char* tables[] = {"sys_citizen_zh-Hans", "sys_floor_zh-Hans", "sys_config",      "sys_task",
                            "sys_weibo",           "sys_newFloor",      "sys_activefloor", "sys_recruit",
                            "sys_registration",    "sys_shop",          "sys_warehouse",   "sys_randomDrop"};
    std::string text = R"([{"action":"1043","status":"true","msg":"","error_code":"0","data":{"list":{)";
    auto add = [&text, first = true](const std::string& name) mutable {
        if (!first) text += ',';
        first = false;
        text += '"' + name + R"(":{"isDownload":"1","version":"20140101120000","edit_time":"1388548800"})";
    };
    for (const char* table : tables)
        add(table);
    for (int i = 0; i < others; ++i)
        add("sys_table_" + std::to_string(1000000 + i));
    return text + "}}}]";
}

void keepLogQuiet() {
    platform::Log::setSink([](platform::Log::Level, std::string_view) {});
}

// The parse on the client's thread (the value is let go outside the timing).
void BM_ReadAnswer(benchmark::State& state) {
    const std::string body = checkAnswer(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        std::optional<Value> answer = Value::fromJson(body);
        benchmark::DoNotOptimize(answer);
        state.PauseTiming();
        answer.reset();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * body.size()));
    state.counters["bytes"] = static_cast<double>(body.size());
}
BENCHMARK(BM_ReadAnswer)->Arg(0)->Arg(10000)->Arg(40000)->Arg(150000)->Unit(benchmark::kMillisecond);

// The client's reading, with the most values it takes in an answer: the
// largest check is refused once past them.
void BM_ClientReadsAnswer(benchmark::State& state) {
    const std::string body = checkAnswer(static_cast<int>(state.range(0)));
    bool read = false;
    for (auto _ : state) {
        std::optional<Value> answer =
            Value::fromJson(body, nullptr, {}, platform::HttpClient::kDefaultMaxJsonValues);
        read = answer.has_value();
        state.PauseTiming();
        answer.reset();
        state.ResumeTiming();
    }
    state.counters["read"] = read ? 1 : 0;
}
BENCHMARK(BM_ClientReadsAnswer)->Arg(40000)->Arg(150000)->Unit(benchmark::kMillisecond);

// The main thread's share: the check's list walked for the tables to fetch,
// then the answer let go.
void BM_HandleAnswer(benchmark::State& state) {
    keepLogQuiet();
    const std::string body = checkAnswer(static_cast<int>(state.range(0)));
    std::size_t tables = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::optional<Value> answer = Value::fromJson(body);
        state.ResumeTiming();
        tables = DataFileDownloader::filesToFetch(answer->at(0)["data"]).size();
        answer.reset();
    }
    state.counters["tables"] = static_cast<double>(tables);
}
BENCHMARK(BM_HandleAnswer)->Arg(0)->Arg(10000)->Arg(40000)->Arg(150000)->Unit(benchmark::kMillisecond);

// A large dictionary built entry by entry, as the game builds its own.
void BM_SetEntries(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    for (auto _ : state) {
        Value list = Value::Dictionary{};
        for (int i = 0; i < count; ++i)
            list.set("sys_table_" + std::to_string(1000000 + i), i);
        benchmark::DoNotOptimize(list);
    }
}
BENCHMARK(BM_SetEntries)->Arg(12)->Arg(10000)->Arg(150000)->Unit(benchmark::kMillisecond);

} // namespace
