#include "GallerySupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

namespace {

using gallery::Screen;

// Every class the scene can open has its pictures on both phones.
TEST(Gallery, ShowsEveryRegisteredClassOnBothScreens) {
    const std::vector<Screen>& shots = gallery::screens();
    std::ifstream in(gallery::galleryDir() + "/index.html");
    std::string page((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_FALSE(gallery::registeredNames().empty());
    for (const std::string& name : gallery::registeredNames()) {
        SCOPED_TRACE(name);
        for (int height : {480, 568}) {
            std::string file = name + "-" + std::to_string(height) + ".png";
            EXPECT_NE(page.find(file), std::string::npos);
            EXPECT_TRUE(std::filesystem::exists(gallery::galleryDir() + "/" + file));
        }
    }
    // Each screen but the bare scene opened something.
    for (const Screen& shot : shots)
        if (shot.name.rfind("Scene", 0) != 0) {
            EXPECT_FALSE(shot.shown.empty()) << shot.file << " opened nothing";
        }
}

// The mean brightness (0..255) of a band of the screen, in points.
double meanBrightness(const Screen& screen, const ui::Rect& band) {
    double scale = screen.pixelWidth / 320.0, sum = 0;
    int count = 0;
    for (int y = static_cast<int>(band.origin.y * scale); y < (band.origin.y + band.size.height) * scale; ++y)
        for (int x = static_cast<int>(band.origin.x * scale); x < (band.origin.x + band.size.width) * scale;
             ++x) {
            std::uint32_t p = screen.pixels[static_cast<size_t>(y) * screen.pixelWidth + x];
            sum += (((p >> 16) & 255) + ((p >> 8) & 255) + (p & 255)) / 3.0;
            ++count;
        }
    return count > 0 ? sum / count : 0;
}

const Screen* findScreen(const std::string& name, int height) {
    for (const Screen& shot : gallery::screens())
        if (shot.name == name && shot.height == height) return &shot;
    return nullptr;
}

// Character creation stands over the scene dimmed by black at 0.4: the
// band between its title and its board shows the scene at 0.6 of its light.
TEST(Gallery, CharacterCreationDimsTheSceneBehindIt) {
    for (int height : {480, 568}) {
        const Screen* scene = findScreen("Scene", height);
        const Screen* creation = findScreen("CharacterCreationView", height);
        ASSERT_TRUE(scene && creation);
        ui::Rect band(0, 99, 320, 16);
        double ratio = meanBrightness(*creation, band) / meanBrightness(*scene, band);
        EXPECT_NEAR(ratio, 0.6, 0.08) << creation->file;
    }
}

// The bottom bar's coins and gems stand clear of the green "+" of their
// charge pictures: no pixel of that green within the counts' ink.
TEST(Gallery, TheBarsCountsStandClearOfTheirChargeButtons) {
    for (int height : {480, 568}) {
        const Screen* scene = findScreen("Scene", height);
        ASSERT_TRUE(scene);
        int counts = 0;
        for (const gallery::TextRecord& text : scene->texts) {
            if (text.text != "1,234" && text.text != "17") continue;
            ++counts;
            double scale = scene->pixelWidth / 320.0;
            int green = 0;
            for (int y = static_cast<int>(text.inked.origin.y * scale);
                 y < (text.inked.origin.y + text.inked.size.height) * scale; ++y)
                for (int x = static_cast<int>(text.inked.origin.x * scale);
                     x < (text.inked.origin.x + text.inked.size.width) * scale; ++x) {
                    std::uint32_t p = scene->pixels[static_cast<size_t>(y) * scene->pixelWidth + x];
                    int r = (p >> 16) & 255, g = (p >> 8) & 255, b = p & 255;
                    green += std::abs(r - 90) + std::abs(g - 190) + std::abs(b - 80) < 40;
                }
            EXPECT_EQ(green, 0) << scene->file << ": \"" << text.text << "\"";
        }
        EXPECT_EQ(counts, 2) << scene->file;
    }
}

} // namespace

namespace {

using gallery::TextRecord;

std::string where(const Screen& screen, const TextRecord& text) {
    std::ostringstream out;
    out << screen.file << ": \"" << text.text << "\" of " << text.owner << " at (" << text.inked.origin.x
        << ", " << text.inked.origin.y << ", " << text.inked.size.width << " x " << text.inked.size.height
        << ")";
    return out.str();
}

bool overlaps(const ui::Rect& a, const ui::Rect& b, double margin = 1) {
    return a.origin.x + margin < b.origin.x + b.size.width &&
           b.origin.x + margin < a.origin.x + a.size.width &&
           a.origin.y + margin < b.origin.y + b.size.height &&
           b.origin.y + margin < a.origin.y + a.size.height;
}

// The texts a screen is about: what it opened, or on the scene alone everything.
std::vector<const TextRecord*> subject(const Screen& screen) {
    std::vector<const TextRecord*> out;
    bool any = std::any_of(screen.texts.begin(), screen.texts.end(),
                           [](const TextRecord& t) { return t.opened && !t.readOnly; });
    for (const TextRecord& text : screen.texts)
        if ((!any || text.opened) && !text.readOnly) out.push_back(&text);
    return out;
}

TEST(Layout, EveryTextFitsItsBounds) {
    for (const Screen& screen : gallery::screens())
        for (const TextRecord* text : subject(screen))
            if (!text->clipped) {
                EXPECT_TRUE(text->fits) << where(screen, *text) << " does not fit its bounds";
            }
}

// Texts drawn over one another on purpose: a guide hint's bubble points at
// what it lies over.
bool deliberateOverlap(const TextRecord& a, const TextRecord& b) {
    return a.hint != b.hint;
}

TEST(Layout, NoTwoTextsOfAScreenOverlap) {
    for (const Screen& screen : gallery::screens()) {
        std::vector<const TextRecord*> texts = subject(screen);
        for (size_t i = 0; i < texts.size(); ++i)
            for (size_t j = i + 1; j < texts.size(); ++j)
                if (overlaps(texts[i]->inked, texts[j]->inked) && !deliberateOverlap(*texts[i], *texts[j]))
                    ADD_FAILURE() << where(screen, *texts[i]) << " overlaps \"" << texts[j]->text << "\" of "
                                  << texts[j]->owner;
    }
}

TEST(Layout, TextsStayOnTheScreenAndClearOfTheSideButtons) {
    for (const Screen& screen : gallery::screens()) {
        ui::Rect phone(0, 0, 320, screen.height);
        for (const TextRecord* text : subject(screen)) {
            for (const gallery::SideButton& button : screen.sideButtons)
                if (button.overBars && button.order > text->order && overlaps(text->inked, button.frame))
                    ADD_FAILURE() << where(screen, *text) << " lies under the to-do button";
            // The tower and the lists scroll: their rows pass out of the
            // screen and under the side buttons, which stand still.
            if (text->scrolls) continue;
            const ui::Rect& r = text->inked;
            EXPECT_TRUE(r.origin.x >= -0.5 && r.origin.y >= -0.5 && r.origin.x + r.size.width <= 320.5 &&
                        r.origin.y + r.size.height <= screen.height + 0.5)
                << where(screen, *text) << " lies outside the screen";
            for (const gallery::SideButton& button : screen.sideButtons)
                if (!button.overBars && button.order > text->order && overlaps(r, button.frame))
                    ADD_FAILURE() << where(screen, *text) << " lies under a side button";
        }
        for (const ui::Rect& shown : screen.shown)
            for (const gallery::SideButton& button : screen.sideButtons)
                if (overlaps(shown, button.frame) && shown.size.width < 300)
                    ADD_FAILURE() << screen.file << ": a view opened at (" << shown.origin.x << ", "
                                  << shown.origin.y << ") slides under a side button";
    }
}

// Wherever the tower rests with its roof in view (a low tower), the roof's
// caption and price stand clear of the goods bar over them.
TEST(Layout, TheRoofsTextsStandClearOfTheGoodsBar) {
    for (const Screen& screen : gallery::screens()) {
        const gallery::SideButton& bar = screen.goodsBar;
        if (bar.frame.size.width <= 0) continue;
        for (const TextRecord* text : subject(screen))
            if (text->roof && bar.order > text->order && overlaps(text->inked, bar.frame))
                ADD_FAILURE() << where(screen, *text) << " lies under the goods bar";
    }
}

std::string hex(const ui::Color& c) {
    char out[8];
    auto byte = [](double v) { return static_cast<int>(std::lround(std::clamp(v, 0.0, 1.0) * 255)); };
    std::snprintf(out, sizeof out, "#%02x%02x%02x", byte(c.r), byte(c.g), byte(c.b));
    return out;
}

double luminance(double r, double g, double b) {
    return ui::relativeLuminance({r, g, b, 1});
}

// A few texts are faint on purpose, in the exact greys the game gives them:
// they say that something is not there, not open or not ready yet.
bool deliberatelyFaint(const Screen& screen, const TextRecord& text) {
    static const struct {
        const char* screen;
        const char* colour;
        const char* why;
    } kFaint[] = {
        {"LocalMarkView", "#a5a098", "\"未登录\": a sign-in day not reached stands greyed"},
        {"RecruitmentView", "#aaaaaa", "a friends' row whose network is not logged in is greyed"},
        {"CharacterCreationView", "#b2b2b2", "the name's length hint and the typed name's grey"},
        {"CharacterCreationView", "#b3b3b3", "the name field's placeholder"},
        {"QuestionView", "#999999", "the submit button's title greys while there is nothing to send"},
    };
    return std::any_of(std::begin(kFaint), std::end(kFaint), [&](const auto& faint) {
        return screen.name == faint.screen && hex(text.color) == faint.colour;
    });
}

// What a reader tells a glyph from is what touches it: the pixels just past
// its antialiased edge. A median over the whole text box would count the
// board far from any stroke (a short word in a wide box, an icon beside it)
// and miss a plate or a rim that hugs the glyphs. So the text's solid ink is
// found (pixels of its own colour), and what is measured is the ring one
// point out from it, past the edge pixels that blend the two.
TEST(Layout, EveryTextIsReadableOnWhatIsDrawnUnderIt) {
    for (const Screen& screen : gallery::screens()) {
        const int ring = static_cast<int>(std::lround(screen.pixelWidth / 320.0)); // one point
        for (const TextRecord& text : screen.texts) {
            // The scene's own texts are read on the scene's screen: behind a
            // view opened over them they are covered or dimmed on purpose.
            if (screen.name != "Scene" && !text.opened) continue;
            // At scale 1 a point is one pixel, the blend at the glyphs' edge:
            // no ring of what lies under a text is left to measure.
            if (screen.scale != 2) continue;
            if (text.clipped || deliberatelyFaint(screen, text)) continue;
            double scale = screen.pixelWidth / 320.0;
            int x0 = std::max(0, static_cast<int>(text.inked.origin.x * scale) - ring);
            int y0 = std::max(0, static_cast<int>(text.inked.origin.y * scale) - ring);
            int x1 = std::min(screen.pixelWidth,
                              static_cast<int>((text.inked.origin.x + text.inked.size.width) * scale) + ring);
            int y1 =
                std::min(screen.pixelHeight,
                         static_cast<int>((text.inked.origin.y + text.inked.size.height) * scale) + ring);
            if (x1 <= x0 || y1 <= y0) continue;
            const ui::Color& c = text.color;
            const int w = x1 - x0, h = y1 - y0;
            std::vector<double> distance(static_cast<size_t>(w) * h), light(distance.size());
            std::vector<char> ink(distance.size());
            int inked = 0;
            for (int y = y0; y < y1; ++y)
                for (int x = x0; x < x1; ++x) {
                    std::uint32_t p = screen.pixels[static_cast<size_t>(y) * screen.pixelWidth + x];
                    double r = ((p >> 16) & 255) / 255.0, g = ((p >> 8) & 255) / 255.0, b = (p & 255) / 255.0;
                    size_t at = static_cast<size_t>(y - y0) * w + (x - x0);
                    distance[at] = std::abs(r - c.r) + std::abs(g - c.g) + std::abs(b - c.b);
                    light[at] = luminance(r, g, b);
                    ink[at] = distance[at] < 0.12;
                    inked += ink[at];
                }
            // The nearest solid ink within `reach` pixels (Chebyshev).
            auto nearInk = [&](int x, int y, int reach) {
                for (int v = std::max(0, y - reach); v <= std::min(h - 1, y + reach); ++v)
                    for (int u = std::max(0, x - reach); u <= std::min(w - 1, x + reach); ++u)
                        if (ink[static_cast<size_t>(v) * w + u]) return true;
                return false;
            };
            std::vector<double> back;
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) {
                    size_t at = static_cast<size_t>(y) * w + x;
                    if (distance[at] > 0.45 && nearInk(x, y, ring) && !nearInk(x, y, ring - 1))
                        back.push_back(light[at]);
                }
            // A text whose colour is nowhere in its box is covered by something else.
            if (inked < 4 || back.empty()) continue;
            std::nth_element(back.begin(), back.begin() + back.size() / 2, back.end());
            double under = back[back.size() / 2];
            double own = luminance(c.r, c.g, c.b);
            double ratio = (std::max(own, under) + 0.05) / (std::min(own, under) + 0.05);
            EXPECT_GE(ratio, 3.0) << where(screen, text) << " is hard to read: " << hex(c) << " on luminance "
                                  << under << " (" << ratio << ":1)";
        }
    }
}

} // namespace

namespace {

using gallery::Piece;
using gallery::TextRecord;

std::string at(const ui::Rect& r) {
    std::ostringstream out;
    out << "(" << r.origin.x << ", " << r.origin.y << ", " << r.size.width << " x " << r.size.height << ")";
    return out.str();
}

std::string textAt(const Screen& screen, const TextRecord& text) {
    return screen.file + ": \"" + text.text + "\" of " + text.owner + " at " + at(text.inked);
}

// A thin line (a separator, a strike) drawn across the middle of a text
// strikes it through.
bool strikes(const Piece& line, const TextRecord& text) {
    const ui::Rect &l = line.ink, &t = text.inked;
    bool thin = line.picture && l.size.height <= 3 && l.size.width >= 4 * l.size.height;
    double middle = l.origin.y + l.size.height / 2;
    return thin && line.order > text.order && overlaps(l, t, 0) && middle > t.origin.y + t.size.height / 4 &&
           middle < t.origin.y + t.size.height * 3 / 4;
}

bool isNumber(const std::string& text) {
    return std::any_of(text.begin(), text.end(),
                       [](char c) { return std::isdigit(static_cast<unsigned char>(c)); }) &&
           std::all_of(text.begin(), text.end(), [](char c) {
               return std::isdigit(static_cast<unsigned char>(c)) || std::strchr(",.%/:+- ", c) != nullptr;
           });
}

// Texts covered on purpose.
bool deliberatelyCovered(const Screen& screen, const TextRecord& text) {
    static const struct {
        const char* screen;
        const char* why;
    } kCovered[] = {
        {"DailyAttendanceView", "a signed day's tick is stamped over its number"},
    };
    return isNumber(text.text) &&
           std::any_of(std::begin(kCovered), std::end(kCovered),
                       [&](const auto& covered) { return screen.name == covered.screen; });
}

// What a screen opened hides none of its own texts: no picture or colour
// of it drawn after a text puts ink on that text's ink. (A shadow or a dim
// lets the text through, a strike line is looked at below; the guide's hint
// stands beside what it points at, over no text.)
// On the scene's own screens the same
// holds for the tower: what a floor draws hides none of the floors' texts
// (the elevator's car stops in front of the numbers on its shaft).
TEST(Layout, NoTextLiesUnderWhatIsDrawnAfterIt) {
    for (const Screen& screen : gallery::screens()) {
        bool scene = screen.name.rfind("Scene", 0) == 0;
        for (const TextRecord& text : screen.texts) {
            bool tower = scene && !text.opened && text.scrolls;
            if (!(text.opened || tower) || text.clipped || text.hint || deliberatelyCovered(screen, text))
                continue;
            for (const Piece& piece : screen.pieces)
                if ((text.opened ? piece.view >= 0 : piece.view < 0 && piece.scrolls && !piece.elevator) &&
                    piece.order > text.order && !piece.translucent &&
                    !strikes(piece, text) && overlaps(text.inked, piece.ink))
                    ADD_FAILURE() << textAt(screen, text) << " lies under a "
                                  << (piece.picture ? "picture" : "colour") << " of " << piece.owner << " at "
                                  << at(piece.ink);
        }
    }
}

// Nor does the guide's hint, bubble or arrow, stand over a resident's
// figure (a shop's staff beside the empty place it points at).
TEST(Layout, AHintCoversNoResident) {
    int hints = 0;
    for (const Screen& screen : gallery::screens())
        for (const Piece& hint : screen.pieces) {
            if (!hint.hint) continue;
            ++hints;
            for (const Piece& piece : screen.pieces)
                if (!piece.hint && piece.owner == "CitizenView" && overlaps(piece.ink, hint.ink))
                    ADD_FAILURE() << screen.file << ": a hint's picture at " << at(hint.ink)
                                  << " covers a resident's figure at " << at(piece.ink);
        }
    EXPECT_GT(hints, 0) << "the gallery shows the guide's hints";
}

// The guide's hints at a shop's empty staff places, on both screens and
// at both scales: each shows, and its arrow comes down onto the empty
// place, within its place's 70 points around the caption, past the
// caption's top.
TEST(Layout, TheShopsStaffHintsPointAtTheEmptyPlace) {
    const std::pair<std::string, std::string> kHints[] = {
        {"ShopView-无店长", "店长"}, {"ShopView-无采购员", "采购员"}, {"ShopView-无销售员", "销售员"}};
    int screens = 0;
    for (const Screen& screen : gallery::screens())
        for (const auto& [name, place] : kHints) {
            if (screen.name != name) continue;
            ++screens;
            auto caption = std::find_if(screen.texts.begin(), screen.texts.end(),
                                        [&](const TextRecord& text) { return !text.hint && text.text == place; });
            auto said = std::find_if(screen.texts.begin(), screen.texts.end(), [&](const TextRecord& text) {
                return text.hint && text.text.rfind("还没有" + place, 0) == 0;
            });
            ASSERT_NE(caption, screen.texts.end()) << screen.file;
            EXPECT_NE(said, screen.texts.end()) << screen.file << ": no hint of the empty " << place;
            const Piece* arrow = nullptr; // the hint's lowest picture
            for (const Piece& piece : screen.pieces)
                if (piece.hint && (!arrow || piece.ink.origin.y + piece.ink.size.height >
                                                 arrow->ink.origin.y + arrow->ink.size.height))
                    arrow = &piece;
            ASSERT_NE(arrow, nullptr) << screen.file;
            double middle = caption->inked.origin.x + caption->inked.size.width / 2;
            double tip = arrow->ink.origin.x + arrow->ink.size.width / 2;
            EXPECT_LT(std::abs(tip - middle), 35) << screen.file << ": the arrow at " << at(arrow->ink);
            EXPECT_GT(arrow->ink.origin.y + arrow->ink.size.height, caption->inked.origin.y)
                << screen.file << ": the arrow at " << at(arrow->ink);
        }
    EXPECT_EQ(screens, 12) << "three hints, two screens, two scales";
}

// A line drawn through a text (an old price struck out) strikes that text
// only: it starts and ends within a few points of the text's ends.
TEST(Layout, AStrikeLineCrossesOnlyTheTextItStrikes) {
    constexpr double kReach = 4;
    int struck = 0;
    for (const Screen& screen : gallery::screens())
        for (const TextRecord& text : screen.texts) {
            if (!text.opened || text.clipped) continue;
            for (const Piece& piece : screen.pieces)
                if (strikes(piece, text)) {
                    ++struck;
                    const ui::Rect &l = piece.ink, &t = text.inked;
                    EXPECT_TRUE(l.origin.x >= t.origin.x - kReach &&
                                l.origin.x + l.size.width <= t.origin.x + t.size.width + kReach)
                        << textAt(screen, text) << " is struck by a line of " << piece.owner << " from x "
                        << l.origin.x << " to " << l.origin.x + l.size.width;
                }
        }
    EXPECT_GT(struck, 0) << "the gallery shows a struck price";
}

// Numbers side by side on one line (a resident's three skills) stand a
// space apart, so that they read as numbers of their own: the gap between
// their inks is at least half their height.
TEST(Layout, NumbersSideBySideStandApart) {
    for (const Screen& screen : gallery::screens()) {
        std::vector<const TextRecord*> numbers;
        for (const TextRecord* text : subject(screen))
            if (isNumber(text->text) && !text->clipped) numbers.push_back(text);
        for (const TextRecord* a : numbers)
            for (const TextRecord* b : numbers) {
                const ui::Rect &l = a->inked, &r = b->inked;
                double gap = r.origin.x - (l.origin.x + l.size.width);
                double shared = std::min(l.origin.y + l.size.height, r.origin.y + r.size.height) -
                                std::max(l.origin.y, r.origin.y);
                double height = std::min(l.size.height, r.size.height);
                if (a != b && gap >= 0 && shared > height / 2 && gap < height / 2)
                    ADD_FAILURE() << textAt(screen, *a) << " and \"" << b->text << "\" at " << at(r)
                                  << " run together (" << gap << " points apart)";
            }
    }
}

// A translucent shape that a panel draws (a board's shadow on the floor)
// lies under what casts it: a picture or colour of the same panel drawn
// after it covers part of it. Drawn over everything, it greys the board's
// bottom and runs out to the panel's frame. (Shades of a gradient, as the
// lists' haze, and a figure's small details are not shadows of anything.)
TEST(Layout, AShadowLiesUnderWhatCastsIt) {
    int shadows = 0;
    for (const Screen& screen : gallery::screens())
        for (const Piece& shadow : screen.pieces) {
            if (!shadow.picture || !shadow.translucent || !shadow.evenTint || shadow.view < 0 ||
                shadow.ink.size.width < 40)
                continue;
            ++shadows;
            bool cast = std::any_of(screen.pieces.begin(), screen.pieces.end(), [&](const Piece& piece) {
                return piece.view == shadow.view && piece.order > shadow.order && !piece.translucent &&
                       overlaps(piece.ink, shadow.ink);
            });
            EXPECT_TRUE(cast) << screen.file << ": a translucent shape of " << shadow.owner << " at "
                              << at(shadow.ink) << " lies over what should cast it";
        }
    EXPECT_GT(shadows, 0) << "the gallery shows panels' shadows";
}

} // namespace
