#include "ui/TextLayout.h"

#include "platform/Utf8Text.h"

#include <pango/pangocairo.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <future>
#include <mutex>
#include <optional>
#include <vector>

namespace ui {

namespace {

// One context for every layout, with hinting off so that text measures the
// same at every screen scale, over a font map of its own (pango's default
// one belongs to the thread that asks for it). Made once, by the first
// layout or ahead of it on another thread (`prepareInBackground`); a layout
// made meanwhile waits for it.
std::once_flag contextMade;
PangoContext* context = nullptr;

// A context over a font map of its own, with the game's font options.
PangoContext* newContext() {
    PangoFontMap* map = pango_cairo_font_map_new();
    PangoContext* c = pango_font_map_create_context(map);
    g_object_unref(map); // the context keeps it
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
    pango_cairo_context_set_font_options(c, options);
    cairo_font_options_destroy(options);
    return c;
}

void makeContext() {
    context = newContext();
}

PangoContext* sharedContext() {
    std::call_once(contextMade, makeContext);
    return context;
}

// The bytes of the character at the start of `text` when pango never puts
// it in one grapheme cluster with another that has a place to break a line
// between them (ASCII, a carriage return before a line feed included;
// Latin-1; the Chinese ideographs; the Chinese punctuation of U+3000 to
// U+3029 and of U+2010 to U+2027; the fullwidth forms of ASCII); 0 for any
// other character.
std::size_t aloneCharacterBytes(std::string_view text) {
    const auto byte = [&](std::size_t i) {
        return i < text.size() ? static_cast<unsigned char>(text[i]) : 0u;
    };
    const unsigned lead = byte(0), second = byte(1), third = byte(2);
    if (lead < 0x80) return 1;
    if ((second & 0xC0) != 0x80) return 0;
    if (lead == 0xC2 || lead == 0xC3) return 2; // U+0080 to U+00FF
    if ((third & 0xC0) != 0x80) return 0;
    if (lead >= 0xE4 && lead <= 0xE9) return 3;                                          // U+4000 to U+9FFF
    if (lead == 0xE3 && second == 0x80 && third <= 0xA9) return 3;                       // U+3000 to U+3029
    if (lead == 0xE2 && second == 0x80 && third >= 0x90 && third <= 0xA7) return 3;      // U+2010 to U+2027
    if (lead == 0xEF && (second == 0xBC || (second == 0xBD && third <= 0x9E))) return 3; // U+FF00 to U+FF5E
    return 0;
}

// Pango reads the marks of the clusters kept whole (below) once for each
// paragraph of a layout, every mark of the text each time, counting the
// characters from the paragraph's start to each end of the mark that
// falls before the paragraph's end (back, for a mark before it); and it
// copies and steps over every mark for each paragraph too. A text of many
// short paragraphs, a mark in each (a list with a toned letter on every
// line), cost it the square of its marks times their distance: a third of a
// second for 2 KiB. The marks of a text are made when that count in all
// (`marksCost`, bytes counted and kMarkCopyBytes for each mark a paragraph
// copies) stays within kMarkedBytes: as much as one paragraph of
// kBlockBytes (a notice's label, a piece measured for it) with each of its
// clusters marked costs (a few milliseconds at most), or a long text with a
// few marks far into it. A text that needs more wraps between its clusters
// throughout (a box full of toned letters: 64 KiB of them took seconds).
constexpr std::size_t kMarkedBytes = TextLayout::kBlockBytes * TextLayout::kBlockBytes / 2;
constexpr std::size_t kMarkCopyBytes = 64;

// The bytes of the paragraph end at `at` as pango ends its paragraphs (LF,
// CR, CR LF, PS); 0 when none is there.
std::size_t paragraphEndAt(std::string_view text, std::size_t at) {
    switch (static_cast<unsigned char>(text[at])) {
    case '\n':
        return 1;
    case '\r':
        return at + 1 < text.size() && text[at + 1] == '\n' ? 2 : 1;
    case 0xE2:
        return text.substr(at, 3) == "\u2029" ? 3 : 0;
    default:
        return 0;
    }
}

// What pango's reading of `marks` (the byte ranges of the clusters kept
// whole, in order) costs over the paragraphs of `text`, as above: for each
// paragraph, the bytes from its start to the start of each mark at or
// after it, and to the end of each mark ending before its end (back, before
// it), and kMarkCopyBytes for each mark. Counts past `most` stop early.
std::uint64_t marksCost(std::string_view text,
                        const std::vector<std::pair<std::uint32_t, std::uint32_t>>& marks,
                        std::uint64_t most) {
    if (marks.empty()) return 0;
    // The marks' starts and ends summed up to each mark.
    std::vector<std::uint64_t> starts(marks.size() + 1), ends(marks.size() + 1);
    for (std::size_t k = 0; k < marks.size(); ++k) {
        starts[k + 1] = starts[k] + marks[k].first;
        ends[k + 1] = ends[k] + marks[k].second;
    }
    const std::uint64_t count = marks.size();
    const auto firstStartingFrom = [&](std::size_t at) {
        return static_cast<std::size_t>(
            std::lower_bound(marks.begin(), marks.end(), at,
                             [](const auto& m, std::size_t a) { return m.first < a; }) -
            marks.begin());
    };
    const auto firstEndingFrom = [&](std::size_t at) {
        return static_cast<std::size_t>(
            std::lower_bound(marks.begin(), marks.end(), at,
                             [](const auto& m, std::size_t a) { return m.second < a; }) -
            marks.begin());
    };
    std::uint64_t cost = 0;
    for (std::size_t start = 0;;) {
        std::size_t end = start, delimiter = 0;
        while (end < text.size() && (delimiter = paragraphEndAt(text, end)) == 0)
            ++end;
        const std::size_t next = end + delimiter; // the paragraph with its end
        const std::uint64_t from = start;
        const std::size_t after = firstStartingFrom(start);
        cost += (starts[count] - starts[after]) - (count - after) * from;
        const std::size_t within = firstEndingFrom(start), past = firstEndingFrom(next);
        cost += within * from - ends[within];
        cost += (ends[past] - ends[within]) - (past - within) * from;
        cost += count * kMarkCopyBytes;
        if (cost > most || delimiter == 0) break; // the text's last paragraph
        start = next;
    }
    return cost;
}

// Marks in `list` each grapheme cluster of `text` (a layout's own copy of
// its text) inside which pango's rules put a place to break a line as one
// with no place to break inside it, between its characters neither; false
// when the marks would cost pango more than kMarkedBytes (`marksCost`),
// and none are made. Pango
// finds the places to break a line and the clusters by rules of their own,
// and those for lines leave places inside some clusters: between a letter,
// or a space, and a skin tone or an accent after it. Wrapping words, and a
// word too wide for its line between its clusters, pango counts such a
// place as one to end a line at; when what follows does not fit, it backs
// up to it, finds no cluster to end the line at there and aborts, and the
// game with it (a letter, a skin tone, a joiner and a man, 12 bytes, in a
// box narrower than them). Only such a cluster loses its places: the rest
// of the text wraps its words as before (a winner's name with an accent
// after a space leaves the lines of the list around it as they were). Only
// these general rules make such places: a script's own rules add a place
// to break a line only where a cluster ends too, or take both away. A text
// whose every character stands alone (`aloneCharacterBytes`: Chinese and
// ASCII, say) has none and is only read; any other takes pango's pass of
// the rules over it, a millisecond or two for 64 KiB.
bool keepClustersWhole(PangoAttrList* list, std::string_view text) {
    std::size_t alone = 0;
    for (std::size_t bytes = 0; alone < text.size() && (bytes = aloneCharacterBytes(text.substr(alone))) > 0;)
        alone += bytes;
    if (alone >= text.size()) return true;
    const char* const start = text.data();
    const auto chars = static_cast<std::size_t>(g_utf8_strlen(start, static_cast<gssize>(text.size())));
    std::vector<PangoLogAttr> attrs(chars + 1);
    pango_default_break(start, static_cast<int>(text.size()), nullptr, attrs.data(),
                        static_cast<int>(attrs.size()));
    // Where each character starts.
    std::vector<std::uint32_t> at(chars + 1);
    for (std::size_t i = 0; i < chars; ++i)
        at[i + 1] = static_cast<std::uint32_t>(g_utf8_next_char(start + at[i]) - start);
    std::vector<std::pair<std::uint32_t, std::uint32_t>> clusters;
    std::size_t cluster = 0; // the character the cluster of character i starts with
    for (std::size_t i = 1; i < chars; ++i) {
        if (attrs[i].is_char_break) {
            cluster = i;
            continue;
        }
        if (!attrs[i].is_line_break) continue;
        std::size_t end = i + 1;
        while (end < chars && !attrs[end].is_char_break)
            ++end;
        clusters.emplace_back(at[cluster], at[end]);
        i = end - 1;
    }
    if (marksCost(text, clusters, kMarkedBytes) > kMarkedBytes) return false;
    for (const auto& [from, to] : clusters) {
        // Pango takes away the places after the mark's first character and
        // before its end.
        PangoAttribute* whole = pango_attr_allow_breaks_new(FALSE);
        whole->start_index = from;
        whole->end_index = to;
        pango_attr_list_insert(list, whole);
    }
    return true;
}

constexpr std::string_view kReplacementCharacter = "\uFFFD";

// `text` with each NUL in it as U+FFFD (`storage` holds that copy when it
// needs one): pango takes a NUL for the end of the text, which showed cut
// there with nothing to say so.
std::string_view withoutNuls(std::string_view text, std::string& storage) {
    if (text.find('\0') == std::string_view::npos) return text;
    storage.clear();
    for (const char c : text) {
        if (c == '\0')
            storage += kReplacementCharacter;
        else
            storage += c;
    }
    return storage;
}

// Every pango layout of the game is made here, in `context`: `text` in
// `font` with the runs of `attrs` (none: plain; their indices into
// `text`), wrapped at `width` points (below 0: not wrapped) as `wrap`
// says, and what every text needs:
// - A NUL shows as U+FFFD, and the text goes on after it: the layouts'
//   texts come with each NUL replaced (`withoutNuls`), before they are cut
//   to what their box shows, so that U+FFFD counts its bytes there.
// - Text shows as sent: where a line breaks a word, no hyphen is added
//   (an address read off the screen would be wrong).
// - A grapheme cluster inside which pango's rules put a place to break a
//   line has none (`keepClustersWhole`), and never ends the game; the text
//   around it wraps as asked. A text with too many of them to mark wraps
//   between its clusters throughout, which pango does safely.
PangoLayout* makeLayout(PangoContext* context, std::string_view text, const PangoFontDescription* font,
                        PangoAttrList* attrs, double width, PangoWrapMode wrap) {
    PangoLayout* layout = pango_layout_new(context);
    pango_layout_set_text(layout, text.data(), static_cast<int>(text.size()));
    pango_layout_set_font_description(layout, font);
    PangoAttrList* all = attrs == nullptr ? pango_attr_list_new() : pango_attr_list_ref(attrs);
    pango_attr_list_insert(all, pango_attr_insert_hyphens_new(FALSE)); // the whole text
    if (width >= 0) {
        if (!keepClustersWhole(all, pango_layout_get_text(layout))) wrap = PANGO_WRAP_CHAR;
        pango_layout_set_width(layout, static_cast<int>(width * PANGO_SCALE));
        pango_layout_set_wrap(layout, wrap);
    }
    pango_layout_set_attributes(layout, all);
    pango_attr_list_unref(all);
    return layout;
}

guint16 channel(double v) {
    return static_cast<guint16>(std::lround(std::clamp(v, 0.0, 1.0) * 65535));
}

void insertColor(PangoAttrList* list, const Color& c, guint start, guint end) {
    PangoAttribute* fg = pango_attr_foreground_new(channel(c.r), channel(c.g), channel(c.b));
    PangoAttribute* alpha = pango_attr_foreground_alpha_new(std::max<guint16>(1, channel(c.a)));
    fg->start_index = alpha->start_index = start;
    fg->end_index = alpha->end_index = end;
    pango_attr_list_insert(list, fg);
    pango_attr_list_insert(list, alpha);
}

std::atomic<std::size_t> mostLaidOut{0};
std::atomic<std::size_t> allLaidOut{0};

// A text as given to pango, cut: each part of it holds the bytes [from, to)
// of the text it was cut from, at `at`; kCutMark stands where a cut left
// bytes out.
struct CutText {
    struct Part {
        std::size_t from = 0, to = 0, at = 0;
    };
    std::string text;
    std::vector<Part> parts;

    void keep(std::string_view whole, std::size_t from, std::size_t to) {
        if (to > from) parts.push_back({from, to, text.size()});
        text.append(whole.substr(from, to - from));
    }
    // Where the bytes [start, end) of the text cut went: the parts of them kept.
    template <typename Out> void place(std::size_t start, std::size_t end, Out out) const {
        for (const Part& part : parts) {
            const std::size_t from = std::max(start, part.from), to = std::min(end, part.to);
            if (from < to) out(part.at + (from - part.from), part.at + (to - part.from));
        }
    }
};

// The text as pango takes it: each byte that is not UTF-8 (a zero too) a
// character of its own, 0xFF, which g_utf8_next_char steps over alone;
// `storage` holds that copy when the text needs one.
std::string_view asPangoTakesIt(std::string_view text, std::string& storage) {
    if (g_utf8_validate(text.data(), static_cast<gssize>(text.size()), nullptr)) return text;
    storage = text;
    for (const char *at = storage.data(), *end = storage.data() + storage.size(); at < end;) {
        const char* bad = nullptr;
        if (g_utf8_validate(at, end - at, &bad)) break;
        storage[static_cast<std::size_t>(bad - storage.data())] = static_cast<char>(0xFF);
        at = bad + 1;
    }
    return storage;
}

bool isContinuation(char byte) {
    return (static_cast<unsigned char>(byte) & 0xC0) == 0x80;
}

// A regional indicator (half a flag) ends at `at`.
bool flagHalfBefore(std::string_view text, std::size_t at) {
    if (at < 4) return false;
    const auto* b = reinterpret_cast<const unsigned char*>(text.data() + at - 4);
    return b[0] == 0xF0 && b[1] == 0x9F && b[2] == 0x87 && b[3] >= 0xA6 && b[3] <= 0xBF;
}

// Where a cut near `at` falls: the last place between two grapheme clusters
// at or before it (`back`), else the first at or after it. Pango finds the
// clusters in TextLayout::kClusterWindow bytes each side of `at`, from a
// character's start and before the flags that end there (they pair from
// their first); a place within a cluster longer than that is between two
// characters.
std::size_t clusterCut(std::string_view text, std::size_t at, bool back) {
    if (at == 0 || at >= text.size()) return std::min(at, text.size());
    const std::size_t window = TextLayout::kClusterWindow;
    std::size_t from = at > window ? at - window : 0;
    for (int i = 0; i < 3 && from > 0 && isContinuation(text[from]); ++i)
        --from;
    for (const std::size_t most = from > window ? from - window : 0;
         from >= most + 4 && flagHalfBefore(text, from);)
        from -= 4;
    const std::size_t to = std::min(text.size(), at + window);
    std::string storage;
    const std::string_view scanned = asPangoTakesIt(text.substr(from, to - from), storage);
    const auto chars =
        static_cast<std::size_t>(g_utf8_strlen(scanned.data(), static_cast<gssize>(scanned.size())));
    std::vector<PangoLogAttr> attrs(chars + 1);
    pango_get_log_attrs(scanned.data(), static_cast<int>(scanned.size()), -1, pango_language_get_default(),
                        attrs.data(), static_cast<int>(attrs.size()));
    std::size_t found = std::string_view::npos;
    std::size_t offset = 0;
    for (std::size_t i = 0; i <= chars; ++i) {
        const std::size_t place = from + offset;
        // The window's own ends are no places unless the text's.
        const bool inside = (i > 0 || from == 0) && (i < chars || to == text.size());
        if (inside && attrs[i].is_cursor_position) {
            if (back && place > at) break;
            if (back) found = place;
            if (!back && place >= at) {
                found = place;
                break;
            }
        }
        if (i < chars)
            offset = static_cast<std::size_t>(g_utf8_next_char(scanned.data() + offset) - scanned.data());
    }
    if (found != std::string_view::npos) return found;
    std::size_t place = at;
    for (int i = 0; i < 3 && place > 0 && place < text.size() && isContinuation(text[place]); ++i)
        back ? --place : ++place;
    return place;
}

// None when the box shows `text` whole. What is kept and the mark take
// `maxBytes` at most. Head truncation shows the end: of the start it keeps
// the first cluster alone, whose language sets how the truncation's own
// mark looks.
std::optional<CutText> cutToPlace(std::string_view text, std::size_t maxBytes, LineBreakMode lineBreak) {
    if (text.size() <= maxBytes) return std::nullopt;
    CutText cut;
    const std::size_t mark = TextLayout::kCutMark.size();
    if (maxBytes < mark) return cut;
    const std::size_t room = maxBytes - mark;
    std::size_t head = 0;
    if (lineBreak == LineBreakMode::HeadTruncation) {
        head = clusterCut(text, 1, false);
        if (head > room) head = 0;
    } else {
        head = clusterCut(text, lineBreak == LineBreakMode::MiddleTruncation ? room / 2 : room, true);
    }
    cut.keep(text, 0, head);
    cut.text += TextLayout::kCutMark;
    if (lineBreak == LineBreakMode::HeadTruncation || lineBreak == LineBreakMode::MiddleTruncation)
        cut.keep(text, clusterCut(text, text.size() - (room - head), false), text.size());
    return cut;
}

// A run of a text with no place to break a line in it (one word, a row of
// marks) longer than kRunLines lines can show makes pango try its
// characters one after another at each line it fills, at a cost growing
// with the square of its length: a word of 16 KB takes a third of a second.
// Each such run keeps what `runBytes` hold with the mark, cut between two
// clusters, then kCutMark, and the text goes on where the run ends: the
// lines it fills show as before, up to the mark. None when every run is
// within `runBytes`.
std::optional<CutText> cutLongRuns(std::string_view text, std::size_t runBytes) {
    if (text.size() <= runBytes) return std::nullopt;
    // The places to break as pango finds them, over the text as pango takes it.
    std::string storage;
    const std::string_view scanned = asPangoTakesIt(text, storage);
    const char* const start = scanned.data();
    const auto chars = static_cast<std::size_t>(g_utf8_strlen(start, static_cast<gssize>(scanned.size())));
    std::vector<PangoLogAttr> attrs(chars + 1);
    pango_get_log_attrs(start, static_cast<int>(scanned.size()), -1, pango_language_get_default(),
                        attrs.data(), static_cast<int>(attrs.size()));
    // Where each character starts.
    std::vector<std::uint32_t> at(chars + 1);
    for (std::size_t i = 0; i < chars; ++i)
        at[i + 1] = static_cast<std::uint32_t>(g_utf8_next_char(start + at[i]) - start);
    const std::size_t room =
        runBytes > TextLayout::kCutMark.size() ? runBytes - TextLayout::kCutMark.size() : 0;
    CutText cut;
    std::size_t kept = 0; // the text is kept from here on
    // The characters [from, to): past runBytes, the clusters that room holds, then the mark.
    auto cutPiece = [&](std::size_t from, std::size_t to) {
        if (at[to] - at[from] <= runBytes) return;
        std::size_t end = from, character = from;
        for (std::size_t i = from + 1; i < to && at[i] - at[from] <= room; ++i) {
            character = i;
            if (attrs[i].is_cursor_position) end = i;
        }
        if (end == from) end = character; // one cluster longer than the room
        cut.keep(text, kept, at[end]);
        cut.text += TextLayout::kCutMark;
        kept = at[to];
    };
    // A run goes from one place to break to the next: a word, and the white
    // space after it, each cut on its own.
    std::size_t runStart = 0, wordEnd = 0;
    for (std::size_t i = 0; i <= chars; ++i) {
        if (i == chars || (i > 0 && (attrs[i].is_line_break || attrs[i].is_mandatory_break))) {
            cutPiece(runStart, wordEnd);
            cutPiece(wordEnd, i);
            runStart = wordEnd = i;
        }
        if (i < chars && !attrs[i].is_white) wordEnd = i + 1;
    }
    if (kept == 0) return std::nullopt; // nothing cut
    cut.keep(text, kept, text.size());
    return cut;
}

// What pango lays out of `text`: cut to what its box shows, and in a box
// that wraps its lines, each run with no place to break a line in it cut to
// what kRunLines lines show. None when that is the whole text.
std::optional<CutText> cutToShow(std::string_view text, const TextLayout::Options& options, double fontSize) {
    std::optional<CutText> placed =
        cutToPlace(text, TextLayout::maxBytesShown(options, fontSize), options.lineBreak);
    // One line is not wrapped: pango puts the text on it whole.
    if (options.width < 0 || options.numberOfLines == 1) return placed;
    std::optional<CutText> runs = cutLongRuns(placed ? std::string_view(placed->text) : text,
                                              TextLayout::maxBytesInRun(options, fontSize));
    if (!runs || !placed) return runs ? runs : placed;
    // The runs' parts, of the text placed, as parts of the text.
    CutText both;
    both.text = std::move(runs->text);
    for (const CutText::Part& part : runs->parts)
        for (const CutText::Part& of : placed->parts) {
            const std::size_t from = std::max(part.from, of.at),
                              to = std::min(part.to, of.at + (of.to - of.from));
            if (from < to)
                both.parts.push_back(
                    {of.from + (from - of.at), of.from + (to - of.at), part.at + (from - part.from)});
        }
    return both;
}

// Notes the text given to pango.
void laidOut(std::size_t bytes) {
    allLaidOut.fetch_add(bytes, std::memory_order_relaxed);
    std::size_t most = mostLaidOut.load(std::memory_order_relaxed);
    while (bytes > most && !mostLaidOut.compare_exchange_weak(most, bytes, std::memory_order_relaxed)) {
    }
}

// A layout of `text` in `font` that wraps its lines at `width` as a label
// does: every text that blocks() measures is laid out here.
PangoLayout* wrappedLayout(PangoContext* on, std::string_view text, const PangoFontDescription* font,
                           double width) {
    return makeLayout(on, text, font, nullptr, width, PANGO_WRAP_WORD_CHAR);
}

// The bytes of the line end that starts at `at`, of those pango ends a
// line at (LF, CR, CR LF together, LS, PS); 0 when none does. VT, FF and
// NEL end none: they are drawn within their line.
std::size_t lineEndAt(std::string_view text, std::size_t at) {
    const auto byte = [&](std::size_t i) {
        return i < text.size() ? static_cast<unsigned char>(text[i]) : 0;
    };
    switch (byte(at)) {
    case '\n':
        return 1;
    case '\r':
        return byte(at + 1) == '\n' ? 2 : 1;
    case 0xE2:
        return byte(at + 1) == 0x80 && (byte(at + 2) == 0xA8 || byte(at + 2) == 0xA9) ? 3 : 0;
    default:
        return 0;
    }
}

// Where the piece of `text` that starts at `from` ends: after its
// kPieceLines-th line end, else after the last line end within kPieceBytes,
// else, in a line longer than that, between two grapheme clusters within
// kPieceBytes; the text's end when it comes first. `atLineEnd` says whether
// the piece ends where a line of the text ends.
std::size_t pieceEnd(std::string_view text, std::size_t from, bool& atLineEnd) {
    atLineEnd = true;
    const std::size_t most = std::min(text.size(), from + TextLayout::kPieceBytes);
    std::size_t lines = 0, lastEnd = from;
    for (std::size_t i = from; i < most;) {
        const std::size_t end = lineEndAt(text, i);
        if (end == 0) {
            ++i;
            continue;
        }
        if (i + end > most) break;
        i += end;
        lastEnd = i;
        if (++lines == TextLayout::kPieceLines) return i;
    }
    if (most == text.size()) return most;
    if (lastEnd > from) return lastEnd;
    atLineEnd = false;
    std::size_t cut = clusterCut(text, most, true);
    if (cut > from) return cut;
    cut = most;
    for (int i = 0; i < 3 && cut > from + 1 && isContinuation(text[cut]); ++i)
        --cut;
    return cut;
}

} // namespace

std::size_t TextLayout::maxBytesInLine(const Options& o, double fontSize) {
    const double em = std::max(fontSize, 1.0);
    const double width = o.width >= 0 ? std::min(o.width, kUnboundedSide) : kUnboundedSide;
    return static_cast<std::size_t>(std::ceil(width / em * kBytesPerEm)) + kLineEndBytes;
}

std::size_t TextLayout::maxBytesShown(const Options& o, double fontSize) {
    const double em = std::max(fontSize, 1.0);
    const double height = o.height >= 0 ? std::min(o.height, kUnboundedSide) : kUnboundedSide;
    double lines = std::floor(height / em) + 1;
    if (o.numberOfLines > 0) lines = std::min(lines, static_cast<double>(o.numberOfLines));
    lines += 1;
    const auto lineBytes = static_cast<double>(maxBytesInLine(o, fontSize));
    return static_cast<std::size_t>(std::min(lines * lineBytes, static_cast<double>(kMaxBytes)));
}

std::size_t TextLayout::maxBytesInRun(const Options& o, double fontSize) {
    return kRunLines * maxBytesInLine(o, fontSize);
}

std::string TextLayout::cut(std::string_view text, std::size_t maxBytes, LineBreakMode lineBreak) {
    std::optional<CutText> cut = cutToPlace(text, maxBytes, lineBreak);
    return cut ? std::move(cut->text) : std::string(text);
}

std::string_view TextLayout::startWithin(std::string_view text, std::size_t maxBytes) {
    return text.substr(0, clusterCut(text, maxBytes, true));
}

TextLayout::Context::Context() : context_(newContext()) {}

TextLayout::Context::~Context() {
    g_object_unref(context_);
}

std::vector<TextLayout::Block> TextLayout::blocks(std::string_view given, const Font& font, double width,
                                                  double height, bool* cut, Context* on,
                                                  const std::function<bool()>& stop) {
    // Each NUL as a layout shows it, so that the lines' places in the text
    // are pango's.
    std::string storage;
    const std::string_view whole = withoutNuls(given, storage);
    // Laid out as a box of that width, of no height, which lays out kMaxBytes.
    std::optional<CutText> placed = cutToPlace(whole, kMaxBytes, LineBreakMode::WordWrap);
    const std::string_view shown = placed ? std::string_view(placed->text) : whole;
    std::optional<CutText> runs = cutLongRuns(
        shown,
        maxBytesInRun(Options::box({width, -1}, 0, TextAlignment::Left, LineBreakMode::WordWrap), font.size));
    const std::string_view text = runs ? std::string_view(runs->text) : shown;
    bool anyCut = placed || runs;
    PangoContext* const pango = on != nullptr ? on->context_ : sharedContext();
    const Font::Description description = font.description();
    const auto points = [](std::int64_t units) { return static_cast<double>(units) / PANGO_SCALE; };
    // Whether a label of the block's width and of `rise` points shows `bytes` of its text whole.
    const auto showsWhole = [&](std::size_t bytes, double rise) {
        const Options box =
            Options::box({width, std::ceil(rise - 1e-6)}, 0, TextAlignment::Left, LineBreakMode::WordWrap);
        return bytes <= kBlockBytes && bytes <= maxBytesShown(box, font.size);
    };
    std::vector<Block> blocks;
    struct PieceLine {
        std::size_t start, end; // in the piece, then in the text
        std::int64_t top, bottom, baseline;
        PangoRectangle logical, ink;
        bool rightToLeft;
        std::size_t drawnEnd = 0; // where what it draws ends
    };
    // The block being made: from its first line's start and top to its last
    // line's end and bottom (pango units from the text's top), and its lines.
    std::size_t start = 0, end = 0;
    std::int64_t top = 0, bottom = 0;
    std::vector<PieceLine> blockLines;
    bool open = false;
    auto close = [&] {
        Block block{
            std::string(text.substr(start, end - start)), std::ceil(points(bottom) - points(top) - 1e-6), {}};
        // The lines centred in the block's height, as a label centres its text.
        const double down = (block.height - (points(bottom) - points(top))) / 2;
        block.lines.reserve(blockLines.size());
        for (const PieceLine& line : blockLines) {
            block.lines.push_back({line.start - start, line.drawnEnd - start, points(line.logical.x),
                                   points(line.baseline - top) + down, line.rightToLeft,
                                   Rect(points(line.ink.x), points(line.top - top + line.ink.y) + down,
                                        points(line.ink.width), points(line.ink.height))});
        }
        blocks.push_back(std::move(block));
        blockLines.clear();
    };
    auto addLine = [&](const PieceLine& line) {
        if (open && (points(line.bottom) - points(top) > height ||
                     !showsWhole(line.end - start, points(line.bottom) - points(top)))) {
            close();
            open = false;
        }
        if (!open) {
            open = true;
            start = line.start;
            top = line.top;
            if (!showsWhole(line.end - line.start, points(line.bottom) - points(line.top))) anyCut = true;
        }
        end = line.end;
        bottom = line.bottom;
        blockLines.push_back(line);
    };
    std::vector<PieceLine> lines;
    std::size_t from = 0; // the piece's start in the text
    std::int64_t y = 0;   // and its top
    do {
        if (stop && stop()) {
            anyCut = true;
            break;
        }
        bool atLineEnd = true;
        const std::size_t to = pieceEnd(text, from, atLineEnd);
        const std::string_view piece = text.substr(from, to - from);
        laidOut(piece.size());
        PangoLayout* layout = wrappedLayout(pango, piece, description.get(), width);
        lines.clear();
        PangoLayoutIter* it = pango_layout_get_iter(layout);
        do {
            const PangoLayoutLine* line = pango_layout_iter_get_line_readonly(it);
            PangoRectangle logical, ink;
            pango_layout_iter_get_line_extents(it, &ink, &logical);
            // The line's ink from its own top.
            ink.y -= logical.y;
            lines.push_back({static_cast<std::size_t>(line->start_index),
                             static_cast<std::size_t>(line->start_index + line->length), logical.y,
                             static_cast<std::int64_t>(logical.y) + logical.height,
                             pango_layout_iter_get_baseline(it), logical, ink,
                             line->resolved_dir == PANGO_DIRECTION_RTL});
        } while (pango_layout_iter_next_line(it));
        pango_layout_iter_free(it);
        g_object_unref(layout);
        // The last line of a piece that ends before the text's is laid out
        // again at the start of the next, which may add to it; one line
        // alone is all there is of it.
        const bool last = to == text.size();
        const std::size_t kept = last || lines.size() < 2 ? lines.size() : lines.size() - 1;
        for (std::size_t i = 0; i < kept; ++i) {
            PieceLine line = lines[i];
            // A line wrapped after a form feed does not draw it (pango
            // empties a white character that ends a wrapped line); laid out
            // alone, it would show as a box.
            const bool wrapped = i + 1 < lines.size() && lines[i + 1].start == line.end;
            line.drawnEnd =
                wrapped && line.end > line.start && piece[line.end - 1] == '\f' ? line.end - 1 : line.end;
            line.start += from;
            line.end += from;
            line.drawnEnd += from;
            line.top += y;
            line.bottom += y;
            line.baseline += y;
            addLine(line);
        }
        if (last) break;
        if (kept < lines.size()) {
            from += lines.back().start;
            y += lines.back().top;
        } else {
            // One line holds more than a piece (and more than a label of
            // one line shows): the text goes on where the piece ends.
            if (!atLineEnd) anyCut = true;
            from = to;
            y += lines.back().bottom;
        }
    } while (from < text.size());
    if (open) close();
    if (cut != nullptr) *cut = anyCut;
    return blocks;
}

std::string_view TextLayout::text() const {
    return pango_layout_get_text(layout_);
}

std::size_t TextLayout::mostBytesLaidOut() {
    return mostLaidOut.load();
}

std::size_t TextLayout::bytesLaidOut() {
    return allLaidOut.load();
}

void TextLayout::resetForTests() {
    mostLaidOut.store(0);
    allLaidOut.store(0);
}

TextLayout::TextLayout(const std::string& given, const Font& font, const Color& color,
                       const Options& options) {
    // Each NUL as the U+FFFD it shows as, counted as such toward what the box lays out.
    std::string storage;
    const std::string_view whole = withoutNuls(given, storage);
    std::optional<CutText> cut = cutToShow(whole, options, font.size);
    const std::string_view text = cut ? std::string_view(cut->text) : whole;
    laidOut(text.size());
    PangoAttrList* attrs = pango_attr_list_new();
    insertColor(attrs, color, 0, static_cast<guint>(text.size()));
    rimmed_ = hasRim(color);
    layOut(text, font.description().get(), attrs, options, std::nullopt);
    pango_attr_list_unref(attrs);
}

TextLayout::TextLayout(const AttributedString& text, const Options& options) {
    double smallest = Font{}.size;
    for (const AttributedString::Run& run : text.runs())
        if (run.attributes.fontSize) smallest = std::min(smallest, *run.attributes.fontSize);
    // Each NUL as the U+FFFD it shows as, counted as such toward what the
    // box lays out; the runs' bytes move with them.
    std::string nulsReplaced;
    const std::string_view whole = withoutNuls(text.text(), nulsReplaced);
    std::vector<std::size_t> nuls;
    if (whole.size() != text.text().size())
        for (std::size_t i = text.text().find('\0'); i != std::string::npos;
             i = text.text().find('\0', i + 1))
            nuls.push_back(i);
    const auto inWhole = [&nuls](std::size_t index) {
        const auto before =
            static_cast<std::size_t>(std::lower_bound(nuls.begin(), nuls.end(), index) - nuls.begin());
        return index + before * (kReplacementCharacter.size() - 1);
    };
    std::optional<CutText> cut = cutToShow(whole, options, smallest);
    const std::string_view shown = cut ? std::string_view(cut->text) : whole;
    laidOut(shown.size());
    PangoAttrList* attrs = pango_attr_list_new();
    insertColor(attrs, Color::black(), 0, static_cast<guint>(shown.size()));
    rimmed_ = false;
    // A run's bytes in the text shown: the parts of them kept, each taking
    // whole the characters its ends fall in, as pango reads them (pango,
    // given a size that changes inside a character, writes past the end of
    // its own records of the text).
    std::string storage;
    const std::string_view characters = asPangoTakesIt(shown, storage);
    std::vector<std::pair<std::size_t, std::size_t>> ranges;
    auto keep = [&](std::size_t from, std::size_t to) {
        while (from > 0 && from < characters.size() && isContinuation(characters[from]))
            --from;
        while (to > 0 && to < characters.size() && isContinuation(characters[to]))
            ++to;
        ranges.emplace_back(from, to);
    };
    auto shownRanges = [&](std::size_t start, std::size_t end) {
        ranges.clear();
        if (!cut)
            keep(start, end);
        else
            cut->place(start, end, keep);
    };
    for (const AttributedString::Run& run : text.runs()) {
        const auto& a = run.attributes;
        shownRanges(inWhole(run.start), inWhole(run.start + run.length));
        for (auto [from, to] : ranges) {
            auto start = static_cast<guint>(from), end = static_cast<guint>(to);
            auto insert = [&](PangoAttribute* attr) {
                attr->start_index = start;
                attr->end_index = end;
                pango_attr_list_insert(attrs, attr);
            };
            if (a.fontName) {
                Font f{*a.fontName, 12};
                insert(pango_attr_weight_new(f.isBold() ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL));
            }
            if (a.fontSize) insert(pango_attr_size_new_absolute(static_cast<int>(*a.fontSize * PANGO_SCALE)));
            if (a.color) {
                insertColor(attrs, *a.color, start, end);
                rimmed_ = rimmed_ || hasRim(*a.color);
            }
        }
    }
    layOut(shown, Font{}.description().get(), attrs, options, text.alignment());
    pango_attr_list_unref(attrs);
}

TextLayout::Picture::~Picture() {
    if (surface != nullptr) cairo_surface_destroy(surface);
}

TextLayout::~TextLayout() {
    g_object_unref(layout_);
}

void TextLayout::layOut(std::string_view text, const PangoFontDescription* font, PangoAttrList* attrs,
                        const Options& o, const std::optional<TextAlignment>& textAlignment) {
    TextAlignment alignment = textAlignment.value_or(o.alignment);
    bool truncates = o.lineBreak == LineBreakMode::HeadTruncation ||
                     o.lineBreak == LineBreakMode::TailTruncation ||
                     o.lineBreak == LineBreakMode::MiddleTruncation;
    // A single line that clips instead of truncating is never wrapped.
    bool wraps = o.width >= 0 && (o.numberOfLines != 1 || truncates);
    layout_ =
        makeLayout(sharedContext(), text, font, attrs, wraps ? o.width : -1,
                   o.lineBreak == LineBreakMode::CharacterWrap ? PANGO_WRAP_CHAR : PANGO_WRAP_WORD_CHAR);
    if (wraps) {
        pango_layout_set_alignment(layout_, alignment == TextAlignment::Center  ? PANGO_ALIGN_CENTER
                                            : alignment == TextAlignment::Right ? PANGO_ALIGN_RIGHT
                                                                                : PANGO_ALIGN_LEFT);
    }
    if (truncates && wraps) {
        pango_layout_set_ellipsize(layout_,
                                   o.lineBreak == LineBreakMode::HeadTruncation     ? PANGO_ELLIPSIZE_START
                                   : o.lineBreak == LineBreakMode::MiddleTruncation ? PANGO_ELLIPSIZE_MIDDLE
                                                                                    : PANGO_ELLIPSIZE_END);
        if (o.numberOfLines > 0)
            pango_layout_set_height(layout_, -o.numberOfLines);
        else if (o.height >= 0)
            pango_layout_set_height(layout_, static_cast<int>(o.height * PANGO_SCALE));
    }

    // The lines shown: all, or as many as the line count and the box height allow.
    int count = pango_layout_get_line_count(layout_);
    double width = 0, bottom = 0;
    PangoLayoutIter* it = pango_layout_get_iter(layout_);
    int index = 0;
    do {
        PangoRectangle logical;
        pango_layout_iter_get_line_extents(it, nullptr, &logical);
        double lineBottom = static_cast<double>(logical.y + logical.height) / PANGO_SCALE;
        bool fits = (o.numberOfLines <= 0 || index < o.numberOfLines) &&
                    (o.height < 0 || lineBottom <= o.height + 0.5 || index == 0);
        if (!fits) break;
        width = std::max(width, static_cast<double>(logical.width) / PANGO_SCALE);
        bottom = lineBottom;
        ++index;
    } while (index < count && pango_layout_iter_next_line(it));
    pango_layout_iter_free(it);
    lines_ = index;
    dropsLines_ = index < count;
    size_ = {width, bottom};

    if (!wraps && o.width >= 0) {
        double k = alignment == TextAlignment::Center ? 0.5 : alignment == TextAlignment::Right ? 1 : 0;
        offsetX_ = (o.width - width) * k;
    }
}

Rect TextLayout::inkRect() const {
    PangoRectangle ink;
    pango_layout_get_extents(layout_, &ink, nullptr);
    double top = static_cast<double>(ink.y) / PANGO_SCALE;
    double bottom = static_cast<double>(ink.y + ink.height) / PANGO_SCALE;
    if (dropsLines_) bottom = std::min(bottom, size_.height); // drawing clips there
    Rect out{static_cast<double>(ink.x) / PANGO_SCALE, top, static_cast<double>(ink.width) / PANGO_SCALE,
             std::max(0.0, bottom - top)};
    if (rimmed_ && !out.isEmpty())
        out = {out.minX() - kRimWidth, out.minY() - kRimWidth, out.size.width + 2 * kRimWidth,
               out.size.height + 2 * kRimWidth};
    return out;
}

// Light enough that even white gives it less than 3.5:1, coloured (not a
// grey) and not so light that it is a highlight for dark bars (white, a pale
// yellow).
bool TextLayout::hasRim(const Color& color) {
    double l = relativeLuminance(color);
    double spread = std::max({color.r, color.g, color.b}) - std::min({color.r, color.g, color.b});
    return color.a > 0.5 && l > 0.25 && l < 0.6 && spread > 0.3;
}

Color TextLayout::rimColor(const Color& color) {
    return {color.r * 0.25, color.g * 0.25, color.b * 0.25, color.a};
}

Size TextLayout::sizeWithFont(const std::string& text, const Font& font, Size box, LineBreakMode lineBreak) {
    box = {box.width > 0 ? box.width : -1, box.height > 0 ? box.height : -1}; // 0: no limit
    TextLayout layout(text, font, Color::black(), Options::box(box, 0, TextAlignment::Left, lineBreak));
    return {std::ceil(layout.size().width - 1e-6), std::ceil(layout.size().height - 1e-6)};
}

namespace {
std::mutex preparingMutex;
std::future<void> preparing; // under preparingMutex
} // namespace

void TextLayout::prepareInBackground() {
    std::lock_guard lock(preparingMutex);
    if (preparing.valid()) return;
    preparing = std::async(std::launch::async, [] {
        std::call_once(contextMade, [] {
            makeContext();
            // The first text loads the font configuration and the font itself.
            PangoLayout* layout = makeLayout(context, "0123 塔楼", Font{}.description().get(), nullptr, -1,
                                             PANGO_WRAP_WORD_CHAR);
            int width = 0, height = 0;
            pango_layout_get_size(layout, &width, &height);
            g_object_unref(layout);
        });
    });
}

void TextLayout::finishPreparing() {
    std::lock_guard lock(preparingMutex);
    if (preparing.valid()) preparing.wait();
}

} // namespace ui
