#include "UiTestSupport.h"

#include "ui/AttributedString.h"
#include "ui/BlockLabel.h"
#include "ui/CairoCanvas.h"
#include "ui/Image.h"
#include "ui/Label.h"
#include "ui/ScrollView.h"
#include "ui/TextLayout.h"
#include "ui/View.h"

#include <cairo.h>
#include <pango/pango.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <future>
#include <map>
#include <set>
#include <utility>
#include <vector>

using namespace ui;

namespace {

const Font kBold{"ArialRoundedMTBold", 14};
const std::string kLong = "今天的任务是把所有的楼层都开起来，然后去电梯口接客人。Visit every floor today!";

} // namespace

TEST(FontTest, DesignNamesMapToTheInstalledFamilyAndWeight) {
    struct Case {
        const char* name;
        bool bold;
    } cases[] = {{"ArialRoundedMTBold", true},
                 {"Arial-BoldMT", true},
                 {"MarkerFelt-Wide", true},
                 {"ArialMT", false},
                 {"--unknown-1--", false}};
    for (const Case& c : cases) {
        Font f{c.name, 16};
        EXPECT_EQ(f.isBold(), c.bold) << c.name;
        auto d = f.description();
        EXPECT_STREQ(pango_font_description_get_family(d.get()), "WenQuanYi Micro Hei");
        EXPECT_EQ(pango_font_description_get_size(d.get()), 16 * PANGO_SCALE);
        EXPECT_TRUE(pango_font_description_get_size_is_absolute(d.get()));
    }
}

TEST(TextLayoutTest, ChineseTextHasEveryGlyph) {
    TextLayout layout("金币 钻石 123 ABC", kBold, Color::black(), {});
    EXPECT_EQ(pango_layout_get_unknown_glyphs_count(layout.pangoLayout()), 0);
    EXPECT_EQ(layout.lineCount(), 1);
}

TEST(TextLayoutTest, SizeWithFontWrapsInsideTheBox) {
    Size one = TextLayout::sizeWithFont("金币", kBold, {210, 70});
    EXPECT_GT(one.width, 20);
    EXPECT_LT(one.width, 40);
    EXPECT_EQ(one.width, std::ceil(one.width));

    Size wrapped = TextLayout::sizeWithFont(kLong, kBold, {210, 1000});
    EXPECT_LE(wrapped.width, 210);
    EXPECT_GT(wrapped.height, 2 * one.height);

    Size boxed = TextLayout::sizeWithFont(kLong, kBold, {210, 40});
    EXPECT_LE(boxed.height, 40);
    EXPECT_GE(boxed.height, one.height);
}

TEST(TextLayoutTest, TailTruncationKeepsTheTextInsideTheBox) {
    TextLayout::Options o;
    o.width = 80;
    o.height = 30;
    o.lineBreak = LineBreakMode::TailTruncation;
    TextLayout layout(kLong, {"Arial-BoldMT", 8}, Color::black(), o);
    EXPECT_TRUE(pango_layout_is_ellipsized(layout.pangoLayout()));
    EXPECT_LE(layout.size().width, 80);
    EXPECT_LE(layout.size().height, 30);

    o.numberOfLines = 1;
    TextLayout single(kLong, kBold, Color::black(), o);
    EXPECT_EQ(single.lineCount(), 1);
    EXPECT_TRUE(pango_layout_is_ellipsized(single.pangoLayout()));
}

TEST(TextLayoutTest, SingleClippedLineIsAlignedByHand) {
    TextLayout::Options o;
    o.width = 200;
    o.numberOfLines = 1;
    o.lineBreak = LineBreakMode::Clip;
    o.alignment = TextAlignment::Right;
    TextLayout layout("12", kBold, Color::black(), o);
    EXPECT_NEAR(layout.offsetX() + layout.size().width, 200, 1e-9);
}

TEST(TextLayoutTest, AttributedRunsChangeSizeAndColour) {
    AttributedString plain("ab", AttributedString::Attributes::of({"ArialMT", 10}, Color::black()));
    AttributedString mixed = plain;
    mixed.addAttributes(1, 1, {std::nullopt, 30.0, std::nullopt});
    EXPECT_GT(TextLayout(mixed, {}).size().height, 2 * TextLayout(plain, {}).size().height);

    mixed.addAttributes(5, 10, {}); // out of range: ignored
    EXPECT_EQ(mixed.runs().size(), 2u);
    AttributedString built;
    built.append("金", {std::nullopt, std::nullopt, Color{1, 0, 0, 1}});
    built.append("币");
    EXPECT_EQ(built.text(), "金币");
    EXPECT_EQ(built.runs().size(), 1u);
    EXPECT_EQ(built.runs()[0].length, 3u); // bytes of one Chinese character
}

// A text longer than a box shows is laid out cut between two grapheme
// clusters, with the mark where it was cut, and within the bytes, the
// mark's included: at its end; after its first cluster for head truncation
// (which shows the end); in its middle for middle truncation. A text within
// the bytes is laid out whole. A cut that would fall inside a cluster (a
// letter and its accent, an emoji sequence, a flag) falls before it.
TEST(TextLayoutTest, ALongTextIsCutBetweenClustersWithinItsBytes) {
    const std::string mark(TextLayout::kCutMark);
    const std::string accented = "e\xcc\x81"; // e, combining acute
    const std::string family =
        "\xf0\x9f\x91\xa8\xe2\x80\x8d\xf0\x9f\x91\xa9\xe2\x80\x8d\xf0\x9f\x91\xa7"; // man ZWJ woman ZWJ girl
    const std::string china = "\xf0\x9f\x87\xa8\xf0\x9f\x87\xb3", japan = "\xf0\x9f\x87\xaf\xf0\x9f\x87\xb5";
    const std::string thumb = "\xf0\x9f\x91\x8d\xf0\x9f\x8f\xbd"; // thumbs up, medium skin tone
    const std::string rest(40, 'z');
    struct Case {
        std::string text;
        std::size_t maxBytes;
        LineBreakMode lineBreak;
        std::string laidOut;
        const char* what;
    } cases[] = {
        {"塔楼", 6, LineBreakMode::TailTruncation, "塔楼", "within the bytes: whole"},
        {"塔楼塔", 8, LineBreakMode::TailTruncation, "塔" + mark,
         "the mark counts: 楼 does not fit beside it"},
        {"塔楼", 5, LineBreakMode::WordWrap, mark, "inside the first character: the mark alone"},
        {"塔楼", 2, LineBreakMode::WordWrap, "", "no room for the mark: nothing"},
        {"ab塔楼", 7, LineBreakMode::HeadTruncation, "a" + mark + "楼",
         "the end kept, from a character's start"},
        {"塔ab楼", 6, LineBreakMode::HeadTruncation, "塔" + mark, "of the start only its first character"},
        {"塔塔ab楼楼", 13, LineBreakMode::MiddleTruncation, "塔" + mark + "b楼楼", "both ends kept"},
        {"a\xff\xff"
         "bcdefg",
         6, LineBreakMode::Clip, "a\xff\xff" + mark, "bytes that are not UTF-8 count one each"},
        {"ab" + accented + rest, 3 + 3, LineBreakMode::TailTruncation, "ab" + mark,
         "an accent stays on its e"},
        {"ab" + family + rest, 3 + 2 + 4 + 3 + 4, LineBreakMode::TailTruncation, "ab" + mark,
         "a family stays whole"},
        {"ab" + china + japan + rest, 3 + 2 + 4, LineBreakMode::TailTruncation, "ab" + mark,
         "a flag stays whole"},
        {"ab" + china + japan + rest, 3 + 2 + 8 + 4, LineBreakMode::TailTruncation, "ab" + china + mark,
         "flags pair from the first"},
        {"ab" + thumb + rest, 3 + 2 + 4, LineBreakMode::TailTruncation, "ab" + mark,
         "a skin tone stays on its hand"},
        {rest + accented + "xy", 3 + 1 + 4, LineBreakMode::HeadTruncation, "z" + mark + "xy",
         "the end kept from a cluster's start"},
        {accented + rest + "xy", 3 + 3 + 2, LineBreakMode::HeadTruncation, accented + mark + "xy",
         "the first cluster kept whole"},
    };
    for (const Case& c : cases) {
        const std::string laidOut = TextLayout::cut(c.text, c.maxBytes, c.lineBreak);
        EXPECT_EQ(laidOut, c.laidOut) << c.what;
        EXPECT_LE(laidOut.size(), std::max(c.maxBytes, c.text.size() <= c.maxBytes ? c.text.size() : 0))
            << c.what;
    }
    EXPECT_EQ(TextLayout::startWithin("ab" + family + rest, 2 + 17), "ab");
    EXPECT_EQ(TextLayout::startWithin("ab" + family + rest, 2 + 18), "ab" + family);
}

// In a box that wraps its lines, a run with no place to break a line in it
// longer than kRunLines lines can show (a word of kilobytes: one of 16 KB
// costs pango a third of a second) is laid out cut with the mark to what
// those lines hold, between two clusters, and the text goes on after it;
// ordinary texts, whose runs are shorter (Chinese breaks between its
// characters, words, an address at its slashes, a signed download address
// whose query is one long token), are laid out as they are. One line
// truncated is not wrapped: there the word is only cut to what the box
// shows.
TEST(TextLayoutTest, ARunLongerThanFourLinesIsCut) {
    const Font font{"ArialRoundedMTBold", 12};
    const std::string mark(TextLayout::kCutMark);
    const auto notice =
        TextLayout::Options::box({260, 1000}, 0, TextAlignment::Left, LineBreakMode::TailTruncation);
    const auto oneLine =
        TextLayout::Options::box({260, 20}, 1, TextAlignment::Left, LineBreakMode::TailTruncation);
    const std::size_t run = TextLayout::maxBytesInRun(notice, font.size);
    ASSERT_EQ(run, 4 * (174u + TextLayout::kLineEndBytes));
    const std::size_t kept = run - mark.size();
    const std::string word(8 * 1024, 'w'), longest(16 * 1024, 'w');
    std::string accented; // a letter and its accent, three bytes
    while (accented.size() < 1024)
        accented += "e\xcc\x81";
    std::string chinese;
    while (chinese.size() < 16 * 1024)
        chinese += "新楼层开放，欢迎入住云塔。";
    std::string address = "https://tower.example.com/notice";
    while (address.size() < 400)
        address += "/update-" + std::to_string(address.size()) + "?from=app&version=2.6.0";
    std::string token; // 256 hex digits
    for (int i = 0; token.size() < 256; ++i)
        token += "0123456789abcdef"[(i * 7 + 3) % 16];
    const std::string signedAddress =
        "https://dl.example.com/tower/tower-2.3.1.apk?expires=1767225600&sign=" + token;
    struct Case {
        std::string text;
        TextLayout::Options options;
        std::string laidOut;
        const char* what;
    } cases[] = {
        {"前 " + word + "  后", notice, "前 " + word.substr(0, kept) + mark + "  后",
         "a word: four lines of it"},
        {longest, notice, longest.substr(0, kept) + mark, "a word longer than the box shows"},
        {"前 " + word.substr(0, run) + " 后", notice, "前 " + word.substr(0, run) + " 后",
         "a word four lines long"},
        {"前" + std::string(8000, ' ') + "后", notice, "前" + std::string(kept, ' ') + mark + "后",
         "white space: four lines of it"},
        {"ww" + accented, notice, "ww" + accented.substr(0, kept - 2 - (kept - 2) % 3) + mark,
         "cut between two clusters, not after an e"},
        {"\xff" + word + " 后", notice, "\xff" + word.substr(0, kept - 1) + mark + " 后",
         "a byte that is not UTF-8: a character"},
        {kLong, notice, kLong, "an ordinary text"},
        {chinese, notice,
         TextLayout::cut(chinese, TextLayout::maxBytesShown(notice, font.size),
                         LineBreakMode::TailTruncation),
         "Chinese: cut to its box only"},
        {address, notice, address, "an address of 400 bytes"},
        {"下载地址：" + signedAddress, notice, "下载地址：" + signedAddress, "a signed download address"},
        {word, oneLine,
         TextLayout::cut(word, TextLayout::maxBytesShown(oneLine, font.size), LineBreakMode::TailTruncation),
         "one line truncated: cut to its box only"},
    };
    for (const Case& c : cases) {
        TextLayout layout(c.text, font, Color::black(), c.options);
        EXPECT_EQ(layout.text().size(), c.laidOut.size()) << c.what;
        EXPECT_TRUE(layout.text() == c.laidOut) << c.what;
    }
    // The signed address wraps over its lines as pango wraps it, whole.
    TextLayout wrapped(signedAddress, font, Color::black(), notice);
    EXPECT_GE(wrapped.lineCount(), 2);
    EXPECT_FALSE(pango_layout_is_ellipsized(wrapped.pangoLayout()));

    // An attributed text cut to its box (in its middle) and its word to
    // four lines keeps each run's colour on what is left of it.
    AttributedString text;
    text.append(longest, AttributedString::Attributes::of(font, Color{1, 0, 0, 1}));
    text.append(" 后", AttributedString::Attributes::of(font, Color{0, 0, 1, 1}));
    TextLayout layout(
        text, TextLayout::Options::box({260, 1000}, 0, TextAlignment::Left, LineBreakMode::MiddleTruncation));
    const std::string laidOut = longest.substr(0, kept) + mark + longest.substr(0, kept) + mark + " 后";
    ASSERT_EQ(layout.text().size(), laidOut.size());
    ASSERT_TRUE(layout.text() == laidOut) << "each side of the box's mark a word";
    std::vector<std::pair<int, int>> red, blue;
    PangoAttrIterator* it = pango_attr_list_get_iterator(pango_layout_get_attributes(layout.pangoLayout()));
    do {
        int from = 0, to = 0;
        pango_attr_iterator_range(it, &from, &to);
        const auto* fg =
            reinterpret_cast<const PangoAttrColor*>(pango_attr_iterator_get(it, PANGO_ATTR_FOREGROUND));
        if (fg != nullptr && fg->color.red > 0) red.emplace_back(from, to);
        if (fg != nullptr && fg->color.blue > 0) blue.emplace_back(from, to);
    } while (pango_attr_iterator_next(it));
    pango_attr_iterator_destroy(it);
    const int word1 = static_cast<int>(kept), word2 = word1 + static_cast<int>(mark.size()),
              blueStart = word2 + word1 + static_cast<int>(mark.size());
    EXPECT_EQ(red, (std::vector<std::pair<int, int>>{{0, word1}, {word2, word2 + word1}}));
    EXPECT_EQ(blue, (std::vector<std::pair<int, int>>{{blueStart, blueStart + 4}}));
}

// What a box lays out stays within what it shows at most, every mark
// included, however many cuts its text takes: words each just past the
// longest run laid out whole fill a notice's paragraph, and the largest box
// (a one-point font in a narrow column, 64 KiB); a real paragraph as long
// is laid out whole.
TEST(TextLayoutTest, CutsStayWithinTheBoxsBytesMarksIncluded) {
    struct Box {
        TextLayout::Options options;
        double fontSize;
        std::size_t bound;
        const char* what;
    } boxes[] = {
        {TextLayout::Options::box({260, 1000}, 0, TextAlignment::Left, LineBreakMode::TailTruncation), 12,
         16150, "a notice's paragraph"},
        {TextLayout::Options::box({20, -1}, 0, TextAlignment::Left, LineBreakMode::WordWrap), 1,
         TextLayout::kMaxBytes, "a one-point font in a column of 20 points"},
    };
    for (const Box& box : boxes) {
        const std::size_t bound = TextLayout::maxBytesShown(box.options, box.fontSize);
        ASSERT_EQ(bound, box.bound) << box.what;
        const std::string word(TextLayout::maxBytesInRun(box.options, box.fontSize) + 1, 'w');
        std::string words; // just past the bound
        while (words.size() <= bound)
            words += word + " ";
        TextLayout::resetForTests();
        TextLayout cut(words, {"ArialMT", box.fontSize}, Color::black(), box.options);
        EXPECT_LE(cut.text().size(), bound) << box.what;
        EXPECT_LE(TextLayout::mostBytesLaidOut(), bound) << box.what;
        // A real text of the bound's bytes is laid out whole.
        std::string real;
        while (real.size() + 13 <= bound)
            real += "Visit today! ";
        EXPECT_EQ(TextLayout(real, {"ArialMT", box.fontSize}, Color::black(), box.options).text(), real)
            << box.what;
    }
}

// A paragraph of any shape comes in blocks that hold the lines one layout
// of the whole text makes, one below the other, each as high as its lines
// and no more than a label of its size shows whole, unless a single line
// holds more than that (the paragraph is then cut); it is laid out in
// pieces of a few KiB, the same on a thread's own context, and stops
// between two pieces when asked.
TEST(TextLayoutTest, BlocksHoldTheLinesOfTheWholeTextLaidOutInPieces) {
    const Font font{"ArialRoundedMTBold", 12};
    const double width = 260, height = 1000;
    auto repeated = [](const std::string& unit, std::size_t bytes) {
        std::string text;
        while (text.size() + unit.size() <= bytes)
            text += unit;
        return text;
    };
    const std::size_t runBytes = TextLayout::maxBytesInRun(
        TextLayout::Options::box({width, -1}, 0, TextAlignment::Left, LineBreakMode::WordWrap), font.size);
    struct Shape {
        const char* what;
        std::string text;
        bool cut;
    } shapes[] = {
        {"one-character lines", repeated("a\n", 6000), false},
        {"a list of 24 characters a line", repeated("No.0042  tower_player 998\n", 6000), false},
        {"words just within the longest run", repeated(std::string(runBytes - 10, 'w') + " ", 6000), false},
        {"letters under three accents", repeated(repeated("e\u0301\u0302\u0303", 70) + " ", 6000), false},
        {"Chinese with no line end", repeated("新楼层开放，欢迎入住云塔。", 6000), false},
        {"line ends of every kind", repeated("一\r\n二\r三\u2028四\u2029五\n\n", 6000), false},
        // Drawn within their lines: no line ends at them.
        {"vertical tabs", repeated("a\v", 6000), false},
        {"form feeds and next-lines", repeated("a\fb\u0085", 6000), false},
        {"a short paragraph", "本周末全楼商铺营业额翻倍，快去看看你的店铺吧！", false},
        {"letters under sixty accents", repeated("a" + repeated("\u0301", 120) + " ", 6000), true},
        {"words, and a skin tone after a letter at the end",
         repeated("tower floors ", 5000) + "a\U0001F3FD\u200D\U0001F468", false},
    };
    for (const Shape& shape : shapes) {
        SCOPED_TRACE(shape.what);
        TextLayout::resetForTests();
        bool cut = false;
        const std::vector<TextLayout::Block> blocks =
            TextLayout::blocks(shape.text, font, width, height, &cut);
        EXPECT_LE(TextLayout::mostBytesLaidOut(), TextLayout::kPieceBytes);
        EXPECT_EQ(cut, shape.cut);
        ASSERT_FALSE(blocks.empty());
        for (const TextLayout::Block& block : blocks) {
            EXPECT_LE(block.text.size(), TextLayout::kBlockBytes);
            if (!shape.cut) {
                EXPECT_LE(block.text.size(),
                          TextLayout::maxBytesShown(TextLayout::Options::box({width, block.height}, 0,
                                                                             TextAlignment::Left,
                                                                             LineBreakMode::TailTruncation),
                                                    font.size));
            }
        }
        // The same on a context of another thread's own.
        std::vector<TextLayout::Block> there =
            std::async(std::launch::async, [&] {
                TextLayout::Context context;
                return TextLayout::blocks(shape.text, font, width, height, nullptr, &context);
            }).get();
        ASSERT_EQ(there.size(), blocks.size());
        for (std::size_t i = 0; i < blocks.size(); ++i) {
            EXPECT_EQ(there[i].text, blocks[i].text) << "block " << i;
            EXPECT_EQ(there[i].height, blocks[i].height) << "block " << i;
        }
        if (shape.cut) continue;

        // The whole text in one layout: where its lines start and their tops.
        TextLayout whole(
            shape.text, font, Color::black(),
            TextLayout::Options::box({width, -1}, 0, TextAlignment::Left, LineBreakMode::WordWrap));
        ASSERT_EQ(whole.text(), shape.text);
        std::map<std::size_t, double> tops;
        PangoLayoutIter* it = pango_layout_get_iter(whole.pangoLayout());
        do {
            PangoRectangle logical;
            pango_layout_iter_get_line_extents(it, nullptr, &logical);
            tops[static_cast<std::size_t>(pango_layout_iter_get_line_readonly(it)->start_index)] =
                static_cast<double>(logical.y) / PANGO_SCALE;
        } while (pango_layout_iter_next_line(it));
        pango_layout_iter_free(it);
        // Each block starts where a line starts and reaches the next block's
        // top (the text's bottom); a line end between two is left out.
        std::size_t at = 0;
        for (std::size_t i = 0; i < blocks.size(); ++i) {
            const TextLayout::Block& block = blocks[i];
            ASSERT_EQ(shape.text.compare(at, block.text.size(), block.text), 0) << "block " << i;
            ASSERT_EQ(tops.count(at), 1u) << "block " << i << " at " << at;
            const double top = tops[at];
            at += block.text.size();
            if (i + 1 < blocks.size())
                for (const char* end : {"\r\n", "\n", "\r", "\u2029"})
                    if (shape.text.compare(at, std::strlen(end), end) == 0) {
                        at += std::strlen(end);
                        break;
                    }
            const double bottom = i + 1 < blocks.size() ? tops[at] : whole.size().height;
            EXPECT_EQ(block.height, std::ceil(bottom - top - 1e-6)) << "block " << i;
            EXPECT_LE(block.height, height) << "block " << i;
        }
        EXPECT_EQ(at, shape.text.size());
    }

    // Asked to stop after its first piece: what it made, and cut.
    const std::string lines = repeated("a\n", 6000);
    int asked = 0;
    bool cut = false;
    const std::vector<TextLayout::Block> first =
        TextLayout::blocks(lines, font, width, height, &cut, nullptr, [&asked] { return ++asked > 1; });
    EXPECT_TRUE(cut);
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(first[0].text,
              repeated("a\n", 2 * TextLayout::kPieceLines).substr(0, 2 * TextLayout::kPieceLines - 1));
}

// A label given a megabyte keeps its two ends and lays out what its
// bounds can show: the start of the text and the mark (its end, or both,
// under head or middle truncation), as the whole text laid out in its
// bounds would be; no layout of it, its measures included, takes more.
TEST(TextLayoutTest, ALabelLaysOutOnlyWhatItsBoundsShow) {
    TextLayout::resetForTests();
    std::string text;
    for (int i = 0; text.size() < (1u << 20); ++i)
        text += std::to_string(i) + kLong;
    auto label = make<Label>(Rect(0, 0, 220, 50));
    label->setFont(kBold);
    label->setNumberOfLines(0);
    label->setText(text);
    EXPECT_LE(label->text().size(), 2 * TextLayout::kMaxBytes + TextLayout::kCutMark.size());
    EXPECT_TRUE(text.starts_with(label->text().substr(0, TextLayout::kMaxBytes / 2)));
    EXPECT_TRUE(text.ends_with(label->text().substr(label->text().size() - TextLayout::kMaxBytes / 2)));
    for (LineBreakMode lineBreak :
         {LineBreakMode::TailTruncation, LineBreakMode::HeadTruncation, LineBreakMode::MiddleTruncation}) {
        label->setLineBreakMode(lineBreak);
        const TextLayout::Options box =
            TextLayout::Options::box({220, 50}, 0, TextAlignment::Left, lineBreak);
        const std::size_t bound = TextLayout::maxBytesShown(box, kBold.size);
        EXPECT_LT(bound, 4096u);
        EXPECT_NE(label->laidOutText().find(TextLayout::kCutMark), std::string_view::npos);
        EXPECT_LE(label->laidOutText().size(), bound);
        EXPECT_EQ(label->laidOutText(), TextLayout(text, kBold, Color::black(), box).text());
    }
    label->setLineBreakMode(LineBreakMode::TailTruncation);
    EXPECT_EQ(label->sizeThatFits({220, 50}).height, 50); // measured within its box too
    TextLayout::sizeWithFont(text, kBold, {});            // one unbounded line
    EXPECT_LE(TextLayout::mostBytesLaidOut(), TextLayout::kMaxBytes);
    // A text within what the box shows is laid out whole.
    label->setText(kLong);
    EXPECT_EQ(label->laidOutText(), kLong);
}

// Pango finds the places to break a line and the grapheme clusters by
// rules of its own: a skin tone after a letter (no hand it tones) is a
// place to break a line inside a cluster. Before a joiner and another
// character, wrapped in a box narrower than them (at 12 points from 0 to
// 8 wide, at 17 from 0 to 13; with U+FFFD for the letter up to 16), pango
// aborted, and the game with it. Such a text is laid out whole in every
// box, by both constructors, in every mode that wraps and in blocks, its
// lines starting between clusters, and so is a box full of them; a text
// with no such place, a toned hand among them, wraps its words as before.
TEST(TextLayoutTest, ASkinToneAfterALetterInANarrowBoxIsLaidOut) {
    const std::string tone = "\xf0\x9f\x8f\xbd", joiner = "\xe2\x80\x8d", man = "\xf0\x9f\x91\xa8";
    const std::string replacement = "\xef\xbf\xbd", hand = "\xf0\x9f\x91\x8d";
    const std::string texts[] = {
        "a" + tone + joiner + man,         // 12 bytes
        replacement + tone + joiner + man, // the letter lost to a bad byte
        "ab" + tone + joiner + man,        // a word before the tone
        "塔" + tone + joiner + man,        // a Chinese character
        "a" + tone + joiner + "塔",        // joined to no emoji
        "12 ab a" + tone + joiner + man    // after words
    };
    auto linesStartBetweenClusters = [](const TextLayout& layout) {
        PangoLayout* pango = layout.pangoLayout();
        int count = 0;
        const PangoLogAttr* attrs = pango_layout_get_log_attrs_readonly(pango, &count);
        const char* text = pango_layout_get_text(pango);
        for (GSList* l = pango_layout_get_lines_readonly(pango); l != nullptr; l = l->next) {
            const auto* line = static_cast<const PangoLayoutLine*>(l->data);
            if (!attrs[g_utf8_pointer_to_offset(text, text + line->start_index)].is_cursor_position)
                return false;
        }
        return true;
    };
    for (const std::string& text : texts)
        for (double size : {12.0, 17.0})
            for (int width = 0; width <= 20; ++width) {
                const Font font{"ArialMT", size};
                const std::string what =
                    text + " at " + std::to_string(size) + " in " + std::to_string(width);
                for (auto [lineBreak, lines] : {std::pair{LineBreakMode::WordWrap, 0},
                                                {LineBreakMode::Clip, 0},
                                                {LineBreakMode::TailTruncation, 2}}) {
                    const auto box = TextLayout::Options::box({static_cast<double>(width), 100}, lines,
                                                              TextAlignment::Left, lineBreak);
                    TextLayout plain(text, font, Color::black(), box);
                    TextLayout attributed(
                        AttributedString(text, AttributedString::Attributes::of(font, Color::black())), box);
                    for (const TextLayout* layout : {&plain, &attributed}) {
                        EXPECT_EQ(layout->text(), text) << what;
                        EXPECT_TRUE(linesStartBetweenClusters(*layout)) << what;
                    }
                }
                std::string joined;
                for (const TextLayout::Block& block : TextLayout::blocks(text, font, width, 1000))
                    joined += block.text;
                EXPECT_EQ(joined, text) << what;
            }
    // A box full of them, more than each marked alone costs little, wraps
    // between clusters throughout (at 40 and 260 wide), a few as one.
    std::string many;
    while (many.size() < 30000)
        many += "a" + tone + joiner + man + " ";
    for (auto [width, wrap] :
         {std::pair{8.0, PANGO_WRAP_WORD_CHAR}, {40.0, PANGO_WRAP_CHAR}, {260.0, PANGO_WRAP_CHAR}}) {
        TextLayout layout(
            many, kBold, Color::black(),
            TextLayout::Options::box({width, -1}, 0, TextAlignment::Left, LineBreakMode::WordWrap));
        EXPECT_EQ(pango_layout_get_wrap(layout.pangoLayout()), wrap) << width;
        EXPECT_GT(layout.lineCount(), 100) << width;
        EXPECT_TRUE(linesStartBetweenClusters(layout)) << width;
    }
    // A hand with its tone, joined into a family or not, wraps its words.
    for (const std::string& text : {hand + tone + " ok", hand + tone + joiner + man + " ok", kLong}) {
        TextLayout layout(
            text, kBold, Color::black(),
            TextLayout::Options::box({10, 100}, 0, TextAlignment::Left, LineBreakMode::WordWrap));
        EXPECT_EQ(pango_layout_get_wrap(layout.pangoLayout()), PANGO_WRAP_WORD_CHAR) << text;
    }
}

namespace {

// Where each line of a layout starts, in bytes of its text.
std::vector<int> lineStarts(const TextLayout& layout) {
    std::vector<int> starts;
    for (GSList* l = pango_layout_get_lines_readonly(layout.pangoLayout()); l != nullptr; l = l->next)
        starts.push_back(static_cast<const PangoLayoutLine*>(l->data)->start_index);
    return starts;
}

} // namespace

// One cluster with a place to break a line inside it (a toned letter, an
// accent after a space: a decorated name in a winners' list) leaves the
// rest of the text wrapping its words: 150 sentences with one at their end
// break into the lines they make without it, none inside a word, in a
// label of either kind and in a notice's blocks.
TEST(TextLayoutTest, AnOddClusterLeavesTheWordsAroundItWrapped) {
    const char* const sentences[] = {
        "The tower opens a new floor every week.",
        "Residents move in once the lifts are running again.",
        "Visit the shops on the ground floor for seasonal rewards.",
        "Winners of the spring contest are listed below, congratulations!",
        "Maintenance will finish before midnight tonight.",
    };
    std::string base;
    for (int i = 0; i < 150; ++i)
        base += std::string(sentences[i % 5]) + " ";
    const Font font{"ArialRoundedMTBold", 12};
    const auto box = TextLayout::Options::box({260, -1}, 0, TextAlignment::Left, LineBreakMode::WordWrap);
    const std::vector<int> baseStarts = lineStarts(TextLayout(base, font, Color::black(), box));
    const std::vector<TextLayout::Block> baseBlocks = TextLayout::blocks(base, font, 260, 1000);
    for (const std::string odd : {"a\U0001F3FD", " \u0301"}) {
        SCOPED_TRACE(odd);
        const std::string text = base + odd;
        TextLayout plain(text, font, Color::black(), box);
        TextLayout attributed(AttributedString(text, AttributedString::Attributes::of(font, Color::black())),
                              box);
        for (const TextLayout* layout : {&plain, &attributed}) {
            ASSERT_EQ(layout->text(), text);
            std::vector<int> starts = lineStarts(*layout);
            if (starts.size() > baseStarts.size()) starts.pop_back(); // the cluster on a line of its own
            EXPECT_EQ(starts, baseStarts);
            const auto insideWords = std::count_if(starts.begin(), starts.end(), [&](int start) {
                return start > 0 && text[static_cast<std::size_t>(start) - 1] != ' ';
            });
            EXPECT_EQ(insideWords, 0) << "of " << starts.size() << " lines";
        }
        const std::vector<TextLayout::Block> blocks = TextLayout::blocks(text, font, 260, 1000);
        ASSERT_EQ(blocks.size(), baseBlocks.size());
        for (std::size_t i = 0; i + 1 < blocks.size(); ++i)
            EXPECT_EQ(blocks[i].text, baseBlocks[i].text) << "block " << i;
        EXPECT_EQ(blocks.back().text, baseBlocks.back().text + odd);
    }
}

namespace {

// What pango does to read the marks that keep clusters whole in a layout
// (its allow-breaks attributes), once for each paragraph of the text: the
// bytes it counts from the paragraph's start to the start of each mark at
// or after it, and to the end of each mark that ends before the
// paragraph's end (back, before its start).
std::uint64_t marksWork(const TextLayout& layout) {
    PangoLayout* pango = layout.pangoLayout();
    const std::string_view text = pango_layout_get_text(pango);
    std::vector<std::pair<std::size_t, std::size_t>> marks;
    GSList* attrs = pango_attr_list_get_attributes(pango_layout_get_attributes(pango));
    for (GSList* l = attrs; l != nullptr; l = l->next) {
        auto* attr = static_cast<PangoAttribute*>(l->data);
        if (attr->klass->type == PANGO_ATTR_ALLOW_BREAKS)
            marks.emplace_back(attr->start_index, attr->end_index);
        pango_attribute_destroy(attr);
    }
    g_slist_free(attrs);
    std::uint64_t work = 0;
    for (std::size_t start = 0;;) {
        const std::size_t end = text.find_first_of("\r\n", start);
        const std::size_t next =
            end == std::string_view::npos ? text.size() : end + (text.compare(end, 2, "\r\n") == 0 ? 2 : 1);
        for (const auto& [from, to] : marks) {
            if (from >= start) work += from - start;
            if (to < next) work += to > start ? to - start : start - to;
        }
        if (end == std::string_view::npos) break;
        start = next;
    }
    return work;
}

} // namespace

// Pango reads every mark that keeps a cluster whole again for each
// paragraph of a text: 2 KiB of lines with a toned letter on each cost it a
// third of a second. Whatever its paragraphs, no text's marks cost pango
// more than those of one paragraph of 2 KiB of toned letters, each marked
// (which wraps its words): a list with one toned name in it keeps its mark
// and its words wrapped; lines each with a toned letter or an accent after
// a space, in a label of either kind, wrap between their clusters instead.
TEST(TextLayoutTest, MarksCostPangoNoMoreThanOneParagraphsWhateverTheParagraphs) {
    const Font font{"ArialRoundedMTBold", 12};
    const auto box = TextLayout::Options::box({260, -1}, 0, TextAlignment::Left, LineBreakMode::WordWrap);
    auto repeated = [](const std::string& unit, std::size_t bytes) {
        std::string text;
        while (text.size() + unit.size() <= bytes)
            text += unit;
        return text;
    };
    const std::string toned = "a\U0001F3FD";
    const TextLayout paragraph(repeated(toned + " ", TextLayout::kBlockBytes), font, Color::black(), box);
    ASSERT_EQ(pango_layout_get_wrap(paragraph.pangoLayout()), PANGO_WRAP_WORD_CHAR);
    const std::uint64_t most = marksWork(paragraph);
    ASSERT_GT(most, 0u);
    std::string list;
    for (int i = 0; i < 60; ++i)
        list += "No." + std::to_string(1000 + i) + "  tower_player " + (i == 30 ? toned : "b") + " 998\n";
    struct Case {
        const char* what;
        std::string text;
        bool marked;
    } cases[] = {
        {"a list with one toned name", list, true},
        {"a toned letter on every line", repeated(toned + "\n", TextLayout::kBlockBytes), false},
        {"an accent after a space on every line", repeated("ab \u0301\n", TextLayout::kBlockBytes), false},
        {"toned letters on lines of CR LF", repeated(toned + "\r\n", TextLayout::kBlockBytes), false},
        {"64 KiB of lines with a toned letter", repeated("tower " + toned + "\n", 64 * 1024), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const TextLayout plain(c.text, font, Color::black(), box);
        const TextLayout attributed(
            AttributedString(c.text, AttributedString::Attributes::of(font, Color::black())), box);
        for (const TextLayout* layout : {&plain, &attributed}) {
            EXPECT_LE(marksWork(*layout), most);
            EXPECT_EQ(pango_layout_get_wrap(layout->pangoLayout()),
                      c.marked ? PANGO_WRAP_WORD_CHAR : PANGO_WRAP_CHAR);
        }
    }
}

// A NUL shows as U+FFFD, with the text after it: pango took it for the
// text's end, and "abc", with no mark, was all that showed. In an
// attributed text, a run over it or after it covers the same characters.
TEST(TextLayoutTest, ANulShowsAsAReplacementCharacter) {
    using namespace std::string_literals;
    const std::string text = "abc\0def"s, shown = "abc\uFFFDdef";
    const auto box = TextLayout::Options::box({200, 100}, 0, TextAlignment::Left, LineBreakMode::WordWrap);
    TextLayout plain(text, kBold, Color::black(), box);
    EXPECT_EQ(plain.text(), shown);
    EXPECT_GT(plain.size().width, TextLayout("abc", kBold, Color::black(), box).size().width * 2);

    AttributedString attributed(text, AttributedString::Attributes::of(kBold, Color::black()));
    attributed.addAttributes(3, 2, {std::nullopt, 30.0, std::nullopt});              // the NUL and "d"
    attributed.addAttributes(6, 1, {std::nullopt, std::nullopt, Color{1, 0, 0, 1}}); // "f"
    TextLayout runs(attributed, box);
    ASSERT_EQ(runs.text(), shown);
    // Where the size and the colour given fall in the text laid out.
    std::vector<std::pair<guint, guint>> large, red;
    GSList* attrs = pango_attr_list_get_attributes(pango_layout_get_attributes(runs.pangoLayout()));
    for (GSList* l = attrs; l != nullptr; l = l->next) {
        auto* attr = static_cast<PangoAttribute*>(l->data);
        if (attr->klass->type == PANGO_ATTR_ABSOLUTE_SIZE &&
            reinterpret_cast<PangoAttrSize*>(attr)->size == 30 * PANGO_SCALE)
            large.emplace_back(attr->start_index, attr->end_index);
        if (attr->klass->type == PANGO_ATTR_FOREGROUND &&
            reinterpret_cast<PangoAttrColor*>(attr)->color.red == 65535)
            red.emplace_back(attr->start_index, attr->end_index);
        pango_attribute_destroy(attr);
    }
    g_slist_free(attrs);
    EXPECT_EQ(large, (std::vector<std::pair<guint, guint>>{{3, 7}}));
    EXPECT_EQ(red, (std::vector<std::pair<guint, guint>>{{8, 9}}));

    // A notice's paragraph shows it so too.
    const std::vector<TextLayout::Block> blocks = TextLayout::blocks(text, kBold, 200, 1000);
    ASSERT_EQ(blocks.size(), 1u);
    EXPECT_EQ(blocks[0].text, shown);

    // Each U+FFFD counts its three bytes toward what a box lays out, in a
    // label and in a layout of either kind: a text of NULs lays out no more
    // than its box shows, as a text of U+FFFD does.
    const std::size_t bound = TextLayout::maxBytesShown(box, kBold.size);
    for (const std::string& many :
         {std::string(3 * bound, '\0'), std::string(3 * bound / 2, '\0') + "tail"}) {
        SCOPED_TRACE(many.size());
        TextLayout nuls(many, kBold, Color::black(), box);
        EXPECT_LE(nuls.text().size(), bound);
        EXPECT_TRUE(nuls.text().starts_with("\uFFFD\uFFFD"));
        TextLayout attributedNuls(
            AttributedString(many, AttributedString::Attributes::of(kBold, Color::black())), box);
        EXPECT_LE(attributedNuls.text().size(), bound);
        auto label = make<Label>(Rect(0, 0, 200, 100));
        label->setFont(kBold);
        label->setNumberOfLines(0);
        label->setText(many);
        EXPECT_LE(label->laidOutText().size(), bound);
    }
}

// Each line of a notice's paragraph, laid out alone in its label, draws
// what the paragraph drew of it: a line wrapped after a form feed, which the
// paragraph draws nothing for, shows no box for it. The other characters a
// line wraps after (a vertical tab and a next-line, which the paragraph
// draws as boxes, a line separator, a space, a tab) draw as the paragraph
// drew them.
TEST(TextLayoutTest, ALabelsLinesDrawWhatTheParagraphDrewOfThem) {
    const Font font{"ArialRoundedMTBold", 12};
    for (const std::string end : {"\f", "\v", "\u0085", "\u2028", " ", "\t"}) {
        SCOPED_TRACE(testing::PrintToString(end));
        std::string text;
        for (int i = 0; i < 40; ++i)
            text += "tower" + end;
        const std::vector<TextLayout::Block> blocks = TextLayout::blocks(text, font, 100, 1000);
        ASSERT_EQ(blocks.size(), 1u);
        const TextLayout::Block& block = blocks[0];
        ASSERT_GT(block.lines.size(), 5u);
        auto label = make<BlockLabel>(Rect(0, 0, 100, block.height), block, font, Color::black());
        const ImagePtr drawn =
            Image::draw(label->frame().size, 2, [&label](Canvas& canvas) { label->drawRect(canvas); });
        // Each line's ink, in the band of its glyphs (12 points a line, 16 apart).
        for (std::size_t i = 0; i < block.lines.size(); ++i) {
            const TextLayout::Line& line = block.lines[i];
            ImagePtr band = drawn->cropped(Rect(0, std::round((line.baseline - 12) * 2), 200, 32));
            ASSERT_NE(band, nullptr);
            const Image::PixelBox ink = band->inkBox();
            EXPECT_NEAR(ink.x, line.ink.minX() * 2, 2) << "line " << i;
            EXPECT_NEAR(ink.x + ink.width, line.ink.maxX() * 2, 2) << "line " << i;
        }
    }
}

// A run of an attributed text whose ends fall inside a character (bytes
// counted into a text with bad bytes in it, say) starts and ends with that
// character: pango, given a size that changes inside a character, wrote
// past the end of its own records of the text, and the game crashed later.
TEST(TextLayoutTest, ARunEndingInsideACharacterTakesItWhole) {
    const std::string text = "塔楼\xf0\x9f\x87\xa8\xf0\x9f\x87\xb3\xe0\xb8\x81\xe0\xb8\xb3 ok";
    AttributedString attributed(text, AttributedString::Attributes::of(kBold, Color::black()));
    attributed.addAttributes(1, 9, {std::nullopt, 30.0, Color{1, 0, 0, 1}}); // inside 塔 to inside a flag
    attributed.addAttributes(17, 1, {std::nullopt, 20.0, std::nullopt});     // inside a Thai vowel
    TextLayout layout(attributed, {});
    std::set<int> starts;
    PangoLayoutIter* it = pango_layout_get_iter(layout.pangoLayout());
    do {
        if (const PangoLayoutRun* run = pango_layout_iter_get_run_readonly(it)) {
            starts.insert(run->item->offset);
            EXPECT_NE(static_cast<unsigned char>(text[static_cast<std::size_t>(run->item->offset)]) & 0xC0,
                      0x80)
                << "a run from byte " << run->item->offset;
        }
    } while (pango_layout_iter_next_run(it));
    pango_layout_iter_free(it);
    EXPECT_TRUE(starts.contains(17) && starts.contains(20)) << "the vowel whole at its own size";
}

// Text shows as sent: where a line breaks a word too long for it (a signed
// address's token, a word in a narrow box), no hyphen is added to the
// line, which holds its own characters, one glyph each, and nothing more;
// the attributed text's runs too.
TEST(TextLayoutTest, AWordBrokenOverLinesGainsNoHyphen) {
    std::string token; // 64 hex digits
    for (int i = 0; token.size() < 64; ++i)
        token += "0123456789abcdef"[(i * 7 + 3) % 16];
    struct Case {
        std::string text;
        double width;
        const char* what;
    } cases[] = {
        {"https://dl.example.com/tower.apk?expires=1767225600&sign=" + token, 260, "a signed address"},
        {"Save the tower", 18, "a word in a narrow box"},
    };
    const Font font{"ArialMT", 12};
    for (const Case& c : cases) {
        const auto box =
            TextLayout::Options::box({c.width, 1000}, 0, TextAlignment::Left, LineBreakMode::WordWrap);
        TextLayout plain(c.text, font, Color::black(), box);
        TextLayout attributed(
            AttributedString(c.text, AttributedString::Attributes::of(font, Color{1, 0, 0, 1})), box);
        for (const TextLayout* layout : {&plain, &attributed}) {
            int brokenWords = 0;
            for (GSList* l = pango_layout_get_lines_readonly(layout->pangoLayout()); l != nullptr;
                 l = l->next) {
                const auto* line = static_cast<const PangoLayoutLine*>(l->data);
                const int end = line->start_index + line->length;
                if (end > 0 && end < static_cast<int>(c.text.size()) &&
                    std::isalnum(static_cast<unsigned char>(c.text[end - 1])) &&
                    std::isalnum(static_cast<unsigned char>(c.text[end])))
                    ++brokenWords;
                for (GSList* r = line->runs; r != nullptr; r = r->next) {
                    const auto* run = static_cast<const PangoGlyphItem*>(r->data);
                    EXPECT_EQ(run->glyphs->num_glyphs, run->item->num_chars)
                        << c.what << ": "
                        << std::string_view(c.text).substr(static_cast<std::size_t>(run->item->offset),
                                                           static_cast<std::size_t>(run->item->length));
                }
            }
            EXPECT_GT(brokenWords, 0) << c.what;
        }
    }
}

namespace {

struct TextRenderTest : uitest::UiTest {
    ViewPtr root = make<View>(window().bounds());
    TextRenderTest() {
        root->setBackgroundColor(Color::white());
        window().addSubview(root);
    }
    // Rows (window points) that hold dark or coloured pixels between x0 and x1.
    std::pair<int, int> inkRows(int x0, int x1) {
        host->render();
        int first = -1, last = -1;
        for (int y = 0; y < 480; ++y) {
            for (int x = x0; x < x1; ++x) {
                Color c = compositor().pixel(x, y);
                if (c.r + c.g + c.b < 2.4) {
                    if (first < 0) first = y;
                    last = y;
                    break;
                }
            }
        }
        return {first, last};
    }
};

struct RunsView : View {
    AttributedString text;
    bool drawsContent() const override { return true; }
    void drawRect(Canvas& c) override {
        TextLayout layout(text, {});
        c.drawLayout(layout, {0, 0});
    }
};

} // namespace

TEST_F(TextRenderTest, LabelCentresItsLinesVertically) {
    auto label = make<Label>(Rect(0, 100, 320, 200));
    label->setFont(kBold);
    label->setText("金币");
    root->addSubview(label);
    auto [top, bottom] = inkRows(0, 320);
    EXPECT_NEAR((top + bottom) / 2.0, 200, 3);

    label->setNumberOfLines(0);
    label->setFrame({0, 100, 100, 200});
    label->setText(kLong);
    auto [top2, bottom2] = inkRows(0, 320);
    EXPECT_GT(bottom2 - top2, 3 * 14);
    EXPECT_NEAR((top2 + bottom2) / 2.0, 200, 4);
}

TEST_F(TextRenderTest, SizeToFitWrapsToTheText) {
    auto label = make<Label>(Rect(10, 10, 0, 0));
    label->setFont(kBold);
    label->setText("+ 1,200");
    label->sizeToFit();
    Size s = TextLayout::sizeWithFont("+ 1,200", kBold, {1e6, 1e6});
    EXPECT_EQ(label->frame(), Rect(10, 10, s.width, s.height));
    label->setText("");
    label->sizeToFit();
    EXPECT_EQ(label->frame().size, (Size{0, 0}));
}

TEST_F(TextRenderTest, RunsDrawInTheirOwnColours) {
    auto view = make<RunsView>(Rect(0, 0, 200, 60));
    view->text =
        AttributedString("金币", AttributedString::Attributes::of({"Arial-BoldMT", 40}, Color{1, 0, 0, 1}));
    view->text.addAttributes(3, 3, {std::nullopt, std::nullopt, Color{0, 0, 1, 1}});
    root->addSubview(view);
    host->render();
    int red = 0, blue = 0;
    for (int y = 0; y < 60; ++y) {
        for (int x = 0; x < 200; ++x) {
            Color c = compositor().pixel(x, y);
            if (c.r > 0.8 && c.g < 0.2 && c.b < 0.2) red += x < 40 ? 1 : -1000;
            if (c.b > 0.8 && c.r < 0.2 && c.g < 0.2) blue += x >= 40 ? 1 : -1000;
        }
    }
    EXPECT_GT(red, 20);
    EXPECT_GT(blue, 20);
}

// A light green stands out from no light board: it is drawn on a dark rim
// (a grey is not), and the rim counts in what the label draws, also where
// the text runs out of its bounds, so a redraw covers it.
TEST_F(TextRenderTest, LightBrightTextStandsOnADarkRimWithinWhatTheLabelDraws) {
    auto label = make<Label>(Rect(20, 20, 10, 30));
    label->setFont(kBold);
    label->setText("金币 120");
    root->addSubview(label);
    auto darkPixels = [&](int* outside) {
        Rect drawn = label->drawingBounds();
        drawn.origin = {drawn.origin.x + 20, drawn.origin.y + 20};
        host->render();
        int dark = 0;
        for (int y = 0; y < 80; ++y)
            for (int x = 0; x < 200; ++x) {
                Color c = compositor().pixel(x, y);
                if (c.r + c.g + c.b > 0.6) continue;
                ++dark;
                if (!drawn.contains({x + 0.5, y + 0.5})) ++*outside;
            }
        return dark;
    };
    int outside = 0;
    label->setTextColor(Color{170 / 255.0, 170 / 255.0, 170 / 255.0, 1});
    EXPECT_EQ(darkPixels(&outside), 0);
    label->setTextColor(Color{46 / 255.0, 183 / 255.0, 119 / 255.0, 1});
    EXPECT_GT(darkPixels(&outside), 20);
    EXPECT_EQ(outside, 0);
    label->setText("");
    EXPECT_EQ(darkPixels(&outside), 0);
}

// A see-through rim is laid once: where it goes round a glyph from several
// sides it is no darker than where it goes once.
TEST_F(TextRenderTest, ASeeThroughRimIsNoDarkerWhereItOverlaps) {
    const Color green{46 / 255.0, 183 / 255.0, 119 / 255.0, 0.6};
    ASSERT_TRUE(TextLayout::hasRim(green));
    auto label = make<Label>(Rect(20, 20, 200, 40));
    label->setFont(kBold);
    label->setText("金币 120");
    label->setTextColor(green);
    root->addSubview(label);
    host->render();
    const Color rim = TextLayout::rimColor(green);
    // The rim once over white, channel by channel.
    const double once = 3 - rim.a * ((1 - rim.r) + (1 - rim.g) + (1 - rim.b));
    double darkest = 3;
    for (int y = 10; y < 70; ++y)
        for (int x = 10; x < 230; ++x) {
            Color c = compositor().pixel(x, y);
            darkest = std::min(darkest, c.r + c.g + c.b);
        }
    EXPECT_GT(darkest, once - 0.1); // twice would be far darker
    EXPECT_LT(darkest, once + 0.1); // the rim is there
}

// Wherever a box cuts a long text, it shows what it shows of the whole
// text: the same pixels, whatever the box, its truncation or its lines, for
// Chinese text and for the narrowest letters (a text at the bytes the box
// shows at most, laid out whole, beside a far longer one, laid out cut).
TEST_F(TextRenderTest, ACutTextShowsWhatTheWholeTextShows) {
    struct Box {
        Size size;
        int lines;
        LineBreakMode lineBreak;
        double fontSize;
        const char* what;
    } boxes[] = {
        {{200, 20}, 1, LineBreakMode::TailTruncation, 14, "one truncated line"},
        {{200, 20}, 1, LineBreakMode::HeadTruncation, 14, "one line truncated at its head"},
        {{200, 40}, 2, LineBreakMode::MiddleTruncation, 14, "two lines truncated in the middle"},
        {{200, 20}, 1, LineBreakMode::Clip, 14, "one clipped line"},
        {{220, 50}, 0, LineBreakMode::TailTruncation, 14, "a notification's lines"},
        {{260, 300}, 0, LineBreakMode::WordWrap, 12, "wrapped lines, clipped at the bottom"},
        {{260, 1000}, 0, LineBreakMode::TailTruncation, 12, "a notice's paragraph"},
        {{60, 300}, 0, LineBreakMode::CharacterWrap, 9, "a narrow column"},
    };
    // The narrowest letters as one word, and as words; a box that wraps
    // its lines cuts a word longer than a line (another test), so the one
    // word goes in the boxes of one line only.
    const std::string word = "iiiiiiiiil";
    const std::string units[] = {"新楼层开放，欢迎入住云塔。", word, "iiiiiiiil ", "i.i,i'i l|i"};
    for (const Box& box : boxes) {
        for (const std::string& unit : units) {
            if (unit == word && box.lines != 1) continue;
            const Font font{"ArialMT", box.fontSize};
            const TextLayout::Options options =
                TextLayout::Options::box(box.size, box.lines, TextAlignment::Left, box.lineBreak);
            const std::size_t bytes = TextLayout::maxBytesShown(options, box.fontSize);
            std::string whole;
            while (whole.size() + unit.size() <= bytes)
                whole += unit;
            std::string filler; // more of the same text: a megabyte
            while (filler.size() < (1u << 20))
                filler += unit;
            const std::size_t half = whole.size() / unit.size() / 2 * unit.size();
            std::string longer = box.lineBreak == LineBreakMode::HeadTruncation ? filler + whole
                                 : box.lineBreak == LineBreakMode::MiddleTruncation
                                     ? whole.substr(0, half) + filler + whole.substr(half)
                                     : whole + filler;
            auto picture = [&](const std::string& text, std::string* laidOut) {
                ImagePtr image = Image::draw(box.size, 2, [&](Canvas& c) {
                    c.drawText(text, Rect({0, 0}, box.size), font, Color::black(), TextAlignment::Left,
                               box.lineBreak, box.lines);
                });
                *laidOut = TextLayout(text, font, Color::black(), options).text();
                return image->pngData().value_or("");
            };
            std::string laidOutWhole, laidOutLonger;
            const std::string shown = picture(whole, &laidOutWhole);
            EXPECT_EQ(laidOutWhole, whole) << box.what << ", " << unit;
            EXPECT_TRUE(picture(longer, &laidOutLonger) == shown) << box.what << ", " << unit;
            EXPECT_NE(laidOutLonger.find(TextLayout::kCutMark), std::string::npos)
                << box.what << ", " << unit;
        }
    }
}

namespace {

// A view that draws one layout, kept with its picture, at its top left.
struct KeptTextView : View {
    std::shared_ptr<const TextLayout> layout;
    bool drawsContent() const override { return true; }
    void drawRect(Canvas& c) override { c.drawLayout(*layout, {0, 0}); }
};

struct TallTextTest : uitest::UiTest {
    TallTextTest() : UiTest({{320, 480}, 2}) {}
};

// Draws a layout whole at (10, 10) on a picture of its own at scale 2, as
// a list draws it at whole device pixels; the layout keeps what it drew.
void drawWholeAtScale2(const TextLayout& layout, int width, int height) {
    cairo_surface_t* target = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    {
        CairoCanvas canvas(target);
        canvas.scale(2, 2);
        canvas.drawLayout(layout, {10, 10});
    }
    cairo_surface_destroy(target);
}

} // namespace

// A rimmed text far taller than the list that shows it (a long notice)
// draws the rows of its picture the list shows, and the others as they
// scroll into view, each once: what a frame costs is what it shows. Drawn
// in parts, the picture holds the same pixels as the text drawn whole.
TEST_F(TallTextTest, ATallTextDrawsTheRowsItShowsAsTheWholeTextDrawsThem) {
    std::string text;
    for (int i = 0; text.size() < 4000; ++i)
        text += std::to_string(i) + kLong;
    const Font font{"ArialRoundedMTBold", 12};
    const Color pink{239 / 255.0, 100 / 255.0, 152 / 255.0, 1};
    ASSERT_TRUE(TextLayout::hasRim(pink));
    const TextLayout::Options options =
        TextLayout::Options::box({260, -1}, 0, TextAlignment::Left, LineBreakMode::WordWrap);
    // Its glyphs drawn once before: after many other texts (as the tests
    // run before leave the font library's caches) the first drawing of a
    // font's glyphs can differ by a shade from every later one, which is the
    // library's and not what this test is about.
    drawWholeAtScale2(TextLayout(text, font, pink, options), 600, 200);
    auto list = make<ScrollView>(Rect(0, 40, 320, 200));
    auto view = make<KeptTextView>(Rect(10, 0, 260, 0));
    view->layout = std::make_shared<const TextLayout>(text, font, pink, options);
    // Whole points, so that the text stays on whole device pixels as it scrolls.
    const double height = std::ceil(view->layout->size().height);
    ASSERT_GT(height, 4 * 200);
    view->setFrame({10, 0, 260, height});
    list->setContentSize({320, height});
    list->addSubview(view);
    window().addSubview(list);

    host->render();
    const TextLayout::Picture* picture = view->layout->keptPicture().get();
    ASSERT_NE(picture, nullptr);
    ASSERT_NE(picture->surface, nullptr);
    const int rows = cairo_image_surface_get_height(picture->surface);
    EXPECT_GT(picture->drawnBottom - picture->drawnTop, 0);
    EXPECT_LE(picture->drawnBottom - picture->drawnTop, 2 * 200) << "the rows the list shows, of " << rows;
    for (double y = 150; y < height; y += 150) {
        list->setContentOffset({0, std::min(y, height - 200)});
        host->render();
        ASSERT_EQ(view->layout->keptPicture().get(), picture) << "one picture, drawn on as it scrolls";
        EXPECT_LE(picture->drawnBottom - picture->drawnTop, 2 * (y + 200)) << y;
    }
    // All but the rim's reach past the view's top and bottom, which the list clips.
    ASSERT_LE(picture->drawnTop, 2 * (TextLayout::kRimWidth + 1));
    ASSERT_GE(picture->drawnBottom, rows - 2 * (TextLayout::kRimWidth + 1));

    // The same text drawn whole at the same placement: at whole device pixels, scale 2.
    const TextLayout whole(text, font, pink, options);
    const int width = cairo_image_surface_get_width(picture->surface);
    drawWholeAtScale2(whole, width + 40, rows + 40);
    const TextLayout::Picture* drawnWhole = whole.keptPicture().get();
    ASSERT_NE(drawnWhole, nullptr);
    ASSERT_EQ(cairo_image_surface_get_width(drawnWhole->surface), width);
    ASSERT_EQ(cairo_image_surface_get_height(drawnWhole->surface), rows);
    ASSERT_EQ(drawnWhole->drawnBottom - drawnWhole->drawnTop, rows);
    cairo_surface_flush(picture->surface);
    int differing = 0;
    for (int row = picture->drawnTop; row < picture->drawnBottom; ++row)
        differing += std::memcmp(cairo_image_surface_get_data(picture->surface) +
                                     row * cairo_image_surface_get_stride(picture->surface),
                                 cairo_image_surface_get_data(drawnWhole->surface) +
                                     row * cairo_image_surface_get_stride(drawnWhole->surface),
                                 static_cast<std::size_t>(width) * 4) != 0;
    EXPECT_EQ(differing, 0) << "rows of " << rows;
}
