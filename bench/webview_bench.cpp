// Time for the web view to read the text out of the largest page its client
// takes (16 MiB), as the page queue does it, for bodies a host could send.
#include "ui/WebView.h"

#include "platform/HttpClient.h"

#include <benchmark/benchmark.h>

#include <string>
#include <utility>

namespace {

// `head`, then `unit` over and over up to 16 MiB.
std::string body(const std::string& head, const std::string& unit) {
    std::string out = head;
    out.reserve(platform::HttpClient::kDefaultMaxBodyBytes);
    while (out.size() + unit.size() <= platform::HttpClient::kDefaultMaxBodyBytes)
        out += unit;
    return out;
}

// 0: ampersands and nothing else; 1: tags and nothing else; 2: a style
// sheet that never ends; 3: paragraphs of text (read until the text is full).
void BM_TextOfLargestPage(benchmark::State& state) {
    const std::pair<std::string, std::string> kinds[] = {{"", "&"},
                                                         {"", "<b></b>"},
                                                         {"<style>", "p{color:#336699}\n"},
                                                         {"", "<p>新楼层开放 &amp; 欢迎入住</p>\n"}};
    const auto& [head, unit] = kinds[state.range(0)];
    std::string page = body(head, unit);
    for (auto _ : state)
        benchmark::DoNotOptimize(ui::WebView::textOfPage(page));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * page.size()));
}
BENCHMARK(BM_TextOfLargestPage)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

} // namespace
