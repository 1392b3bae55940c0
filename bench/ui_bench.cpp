// Time to draw one full frame of a tower-like scene: 320×568 points at scale 2;
// a screen of rimmed text; a notice's paragraph of each costly shape measured.
#include "ui/Application.h"
#include "ui/CairoCanvas.h"
#include "ui/Canvas.h"
#include "ui/HeadlessHost.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/ScrollView.h"
#include "ui/TextLayer.h"
#include "ui/TextLayout.h"

#include <benchmark/benchmark.h>
#include <cairo.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

using namespace ui;

namespace {

ImagePtr art(Size size, Color fill, Color mark) {
    return Image::draw(size, 2, [&](Canvas& c) {
        c.fillRoundedRect(Rect({0, 0}, size), 4, fill);
        c.fillRect({size.width * 0.25, size.height * 0.25, size.width * 0.5, size.height * 0.2}, mark);
    });
}

struct Scene {
    HeadlessHost host{{{320, 568}, 2}};
    std::shared_ptr<ScrollView> tower = make<ScrollView>(Rect(0, 0, 320, 568));

    // `floors` floors of 115 points, each with art, a wall, a number plate,
    // `figures` residents of ten parts, a status strip with two labels and
    // three stars; a menu bar and a goods bar on top.
    Scene(int floors, int figures, bool walking) {
        const Color kinds[] = {
            {0.9, 0.5, 0.3, 1}, {0.3, 0.6, 0.9, 1}, {0.5, 0.8, 0.4, 1}, {0.8, 0.4, 0.8, 1}};
        ImagePtr wall = art({27, 150}, {0.6, 0.6, 0.6, 1}, {0.4, 0.4, 0.4, 1});
        ImagePtr plate = art({34, 24}, {1, 0.9, 0.5, 1}, {1, 0.8, 0.3, 1});
        ImagePtr part = art({50, 70}, {0, 0, 0, 0}, {0.2, 0.2, 0.2, 1});
        ImagePtr limb = art({10, 14}, {0.9, 0.7, 0.6, 1}, {0.7, 0.5, 0.4, 1});
        ImagePtr star = art({12, 12}, {1, 0.8, 0, 1}, {1, 1, 0.6, 1});
        ImagePtr strip = art({310, 70}, {0.1, 0.1, 0.3, 0.6}, {0.2, 0.2, 0.5, 0.6});

        auto root = make<View>(Rect(0, 0, 320, 568));
        root->setBackgroundColor({0.5, 0.8, 1, 1});
        host.window().addSubview(root);
        tower->setContentSize({320, 115.0 * floors + 200});
        root->addSubview(tower);
        for (int f = 0; f < floors; ++f) {
            auto floor = make<View>(Rect(0, 100 + 115.0 * f, 320, 115));
            auto bg = std::make_shared<Layer>();
            bg->setFrame({8, -7, 299, 122});
            bg->setContents(art({299, 122}, kinds[f % 4], {1, 1, 1, 0.5}));
            floor->layer().addSublayer(bg);
            auto wallLayer = std::make_shared<Layer>();
            wallLayer->setFrame({293, -35, 27, 150});
            wallLayer->setContents(wall);
            floor->layer().addSublayer(wallLayer);
            auto plateLayer = std::make_shared<Layer>();
            plateLayer->setFrame({15, 55, 34, 24});
            plateLayer->setContents(plate);
            auto number = std::make_shared<TextLayer>();
            number->setFrame({0, 5, 34, 24});
            number->setString(std::to_string(floors - f));
            number->setFontName("ArialRoundedMTBold");
            number->setFontSize(14);
            number->setAlignment(TextAlignment::Center);
            number->setForegroundColor(Color::black());
            plateLayer->addSublayer(number);
            floor->layer().addSublayer(plateLayer);
            for (int i = 0; i < figures; ++i) {
                auto figure = std::make_shared<Layer>();
                figure->setFrame({60.0 + 35 * i, 30, 50, 70});
                for (int p = 0; p < 10; ++p) {
                    auto piece = std::make_shared<Layer>();
                    bool isLimb = p >= 6;
                    piece->setFrame(isLimb ? Rect(17 + 3 * (p - 6), 50, 10, 14) : Rect(0, 0, 50, 70));
                    piece->setContents(isLimb ? limb : part);
                    if (isLimb) piece->setAnchorPoint({0.5, 0.1});
                    if (walking && isLimb) {
                        auto swing = Animation::basic("transform.rotation.z");
                        swing->setFrom(-0.5);
                        swing->setTo(0.7);
                        swing->setDuration(0.6);
                        swing->setAutoreverses(true);
                        swing->setRepeatCount(Animation::kForever);
                        piece->addAnimation(swing, "leg");
                    }
                    figure->addSublayer(piece);
                }
                if (walking) {
                    auto walk = Animation::basic("transform.translation.x");
                    walk->setBy(60.0);
                    walk->setDuration(2);
                    walk->setAutoreverses(true);
                    walk->setRepeatCount(Animation::kForever);
                    figure->addAnimation(walk, "translation");
                }
                floor->layer().addSublayer(figure);
            }
            auto bar = make<View>(Rect(0, 0, 320, 115));
            bar->setUserInteractionEnabled(false);
            auto line = make<ImageView>(strip);
            line->setFrame({5, 45, 310, 70});
            auto title = make<Label>(Rect(56, 45, 155, 15));
            title->setFont({"ArialRoundedMTBold", 12});
            title->setTextColor(Color::white());
            title->setText("第" + std::to_string(floors - f) + "层 商店");
            auto timer = make<Label>(Rect(175, 45, 95, 15));
            timer->setFont({"ArialRoundedMTBold", 12});
            timer->setTextColor(Color::white());
            timer->setTextAlignment(TextAlignment::Right);
            timer->setText("01:23:45");
            bar->addSubview(line);
            bar->addSubview(title);
            bar->addSubview(timer);
            for (int s = 0; s < 3; ++s) {
                auto starView = make<ImageView>(star);
                starView->setFrame({9 + 13.0 * s, 8, 12, 12});
                bar->addSubview(starView);
            }
            tower->addSubview(floor);
            tower->addSubview(bar);
            bar->setFrame(floor->frame());
        }
        tower->setContentOffset({0, tower->contentSize().height - 568});

        auto menu = make<View>(Rect(0, 518, 320, 60));
        for (int i = 0; i < 2; ++i) {
            auto money = make<Label>(Rect(40 + 156.0 * i, 23, 90, 14));
            money->setFont({"Arial-BoldMT", 14});
            money->setTextColor(Color::white());
            money->setTextAlignment(TextAlignment::Center);
            money->setText(i == 0 ? "1,234,567" : "888");
            menu->addSubview(money);
        }
        auto goods = make<ImageView>(art({125, 33}, {0.4, 0.3, 0.2, 1}, {0.2, 0.8, 0.2, 1}));
        goods->setFrame({0, 5, 125, 33});
        root->addSubview(menu);
        root->addSubview(goods);
    }
};

// Five floors of six figures each: the screen full of layers.
void BM_DrawDenseScreen(benchmark::State& state) {
    Application::resetForTesting();
    Scene scene(5, 6, state.range(0) != 0);
    for (auto _ : state) {
        scene.host.advance(1.0 / 60);
        scene.host.render();
    }
    state.SetLabel(state.range(0) != 0 ? "walking" : "still");
}
BENCHMARK(BM_DrawDenseScreen)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Sixty floors, five of them on screen: the rest must cost little.
void BM_DrawTallTower(benchmark::State& state) {
    Application::resetForTesting();
    Scene scene(60, 6, true);
    for (auto _ : state) {
        scene.host.advance(1.0 / 60);
        scene.host.render();
    }
}
BENCHMARK(BM_DrawTallTower)->Unit(benchmark::kMillisecond);

// The screenshot a headless run ends with: the dense screen written as a PNG.
void BM_WriteScreenshot(benchmark::State& state) {
    Application::resetForTesting();
    Scene scene(5, 6, false);
    scene.host.render();
    const std::string path = (std::filesystem::temp_directory_path() / "tower-bench-shot.png").string();
    for (auto _ : state) {
        if (!scene.host.compositor().writePng(path)) state.SkipWithError("cannot write the screenshot");
    }
    state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(path));
    std::filesystem::remove(path);
}
BENCHMARK(BM_WriteScreenshot)->Unit(benchmark::kMillisecond);

// A screen of rimmed Chinese text as a notice shows it: 27 lines in the
// notice's pink and font, 260 points wide, drawn anew each time (its kept
// picture dropped) at scale 2 (arg 2) or 1 (arg 1).
void BM_RimmedText(benchmark::State& state) {
    const double scale = static_cast<double>(state.range(0));
    const Color pink{239 / 255.0, 100 / 255.0, 152 / 255.0, 1};
    std::string text;
    while (text.size() < 27 * 80)
        text += "新楼层开放，欢迎入住云塔。每天登录都有奖励，邀请好友一起来建造最高的楼。";
    const TextLayout layout(text, {"ArialRoundedMTBold", 12}, pink,
                            TextLayout::Options::box({260, 27 * 20}, 27, TextAlignment::Left,
                                                     LineBreakMode::WordWrap));
    cairo_surface_t* target = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, static_cast<int>(320 * scale),
                                                         static_cast<int>(568 * scale));
    for (auto _ : state) {
        layout.keptPicture().reset();
        CairoCanvas canvas(target);
        canvas.scale(scale, scale);
        canvas.drawLayout(layout, {30, 40});
    }
    cairo_surface_destroy(target);
    state.counters["lines"] = layout.lineCount();
}
BENCHMARK(BM_RimmedText)->Arg(2)->Arg(1)->Unit(benchmark::kMillisecond);

// A notice's paragraph of 64 KiB, in the shapes that cost pango most,
// measured for its labels as the notice's queue measures it
// (TextLayout::blocks, in pieces), then each of its labels laid out as the
// label does when it comes into sight (the main thread's share). Counters:
// the pieces, the longest piece, the work before the first (its long runs
// looked for), the labels and the longest label's layout.
//   0 one-character lines, 1 a winners' list (lines of 24 characters),
//   2 words just within the longest run laid out whole, 3 letters under
//   three accents in words of 100, 4 Chinese with no line end, 5 letters
//   under sixty accents (a line no label shows whole).
void BM_NoticeParagraph(benchmark::State& state) {
    const Font font{"ArialRoundedMTBold", 12};
    constexpr double kWidth = 260, kLabelHeight = 1000;
    constexpr std::size_t kBytes = 64 * 1024;
    auto repeated = [](const std::string& unit, std::size_t bytes) {
        std::string text;
        while (text.size() + unit.size() <= bytes)
            text += unit;
        return text;
    };
    const std::size_t runBytes = TextLayout::maxBytesInRun(
        TextLayout::Options::box({kWidth, -1}, 0, TextAlignment::Left, LineBreakMode::WordWrap), font.size);
    std::string text;
    switch (state.range(0)) {
    case 0:
        text = repeated("a\n", kBytes);
        break;
    case 1:
        for (int rank = 1; text.size() + 25 <= kBytes; ++rank) {
            std::string line = std::to_string(rank) + ". player_" + std::to_string(rank * 37 % 10000);
            line.resize(21, ' ');
            text += line + std::to_string(100 + rank % 900) + "\n";
        }
        break;
    case 2:
        text = repeated(std::string(runBytes - 10, 'w') + " ", kBytes);
        break;
    case 3:
        text = repeated(repeated("e\u0301\u0302\u0303", 100) + " ", kBytes);
        break;
    case 4:
        text = repeated("新楼层开放，欢迎入住云塔。", kBytes);
        break;
    default:
        text = repeated("a" + repeated("\u0301", 120) + " ", kBytes);
        break;
    }
    const Color pink{239 / 255.0, 100 / 255.0, 152 / 255.0, 1};
    using Clock = std::chrono::steady_clock;
    double longestPiece = 0, longestLabel = 0, beforePieces = 0;
    std::size_t pieces = 0, labels = 0;
    for (auto _ : state) {
        // blocks() asks before each piece: the time between two asks is a piece's.
        Clock::time_point last = Clock::now();
        pieces = 0;
        auto piece = [&] {
            const Clock::time_point now = Clock::now();
            const double took = std::chrono::duration<double, std::milli>(now - last).count();
            // Before the first: the paragraph's long runs are looked for and cut.
            if (pieces++ > 0)
                longestPiece = std::max(longestPiece, took);
            else
                beforePieces = std::max(beforePieces, took);
            last = now;
            return false;
        };
        const std::vector<TextLayout::Block> blocks =
            TextLayout::blocks(text, font, kWidth, kLabelHeight, nullptr, nullptr, piece);
        longestPiece =
            std::max(longestPiece, std::chrono::duration<double, std::milli>(Clock::now() - last).count());
        state.PauseTiming();
        labels = blocks.size();
        for (const TextLayout::Block& block : blocks) {
            const Clock::time_point start = Clock::now();
            TextLayout label(block.text, font, pink,
                             TextLayout::Options::box({kWidth, block.height}, 0, TextAlignment::Left,
                                                      LineBreakMode::TailTruncation));
            benchmark::DoNotOptimize(label.size());
            longestLabel = std::max(longestLabel,
                                    std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        }
        state.ResumeTiming();
    }
    state.counters["pieces"] = static_cast<double>(pieces);
    state.counters["longest_piece_ms"] = longestPiece;
    state.counters["before_pieces_ms"] = beforePieces;
    state.counters["labels"] = static_cast<double>(labels);
    state.counters["longest_label_ms"] = longestLabel;
}
BENCHMARK(BM_NoticeParagraph)->DenseRange(0, 5)->Unit(benchmark::kMillisecond);

// The most paragraphs a notice takes (200), each of `arg` bytes, measured
// for their labels: of 10 bytes, within what a notice measures at once on
// the main thread (2 KiB), and of 327, the 64 KiB a notice holds at most
// (on its queue).
void BM_NoticeManyParagraphs(benchmark::State& state) {
    const Font font{"ArialRoundedMTBold", 12};
    std::string paragraph = "第1段。";
    while (paragraph.size() + 3 <= static_cast<std::size_t>(state.range(0)))
        paragraph += "云";
    paragraph.resize(static_cast<std::size_t>(state.range(0)), '.');
    for (auto _ : state)
        for (int i = 0; i < 200; ++i)
            benchmark::DoNotOptimize(TextLayout::blocks(paragraph, font, 260, 1000));
}
BENCHMARK(BM_NoticeManyParagraphs)->Arg(10)->Arg(327)->Unit(benchmark::kMillisecond);

} // namespace
