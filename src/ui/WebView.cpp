#include "ui/WebView.h"

#include "ui/Application.h"
#include "ui/Label.h"
#include "ui/ScrollView.h"
#include "ui/TextLayout.h"

#include "platform/HttpClient.h"
#include "platform/Log.h"
#include "platform/SerialQueue.h"

#include <glib.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <memory>
#include <utility>

namespace ui {

namespace {

constexpr double kInset = 8;
const Font kFont{"ArialMT", 14};
constexpr LineBreakMode kWrap = LineBreakMode::CharacterWrap;
platform::HttpClient* httpClient = nullptr;

std::string lower(std::string text) {
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// Asks a reader's `stop` once per kStopCheckBytes of a body read; once it
// answered true, the reading stays stopped.
class StopCheck {
  public:
    static constexpr std::size_t kStopCheckBytes = 64 * 1024;

    explicit StopCheck(const std::function<bool()>& stop) : stop_(stop) {}
    // Whether the reading ends, with `position` bytes of the body read.
    bool at(std::size_t position) {
        if (stopped_ || !stop_ || position < next_) return stopped_;
        next_ = position + kStopCheckBytes;
        stopped_ = stop_();
        return stopped_;
    }

  private:
    const std::function<bool()>& stop_;
    std::size_t next_ = 0;
    bool stopped_ = false;
};

// Whether `text` is well-formed UTF-8 without NUL bytes (a page, not a
// picture or a file): no character written longer than it needs, no
// UTF-16 surrogate, nothing past U+10FFFF (glib's check). Read a stretch
// at a time, each ending between two characters, for the stop check.
bool isText(std::string_view text, StopCheck& check) {
    std::size_t at = 0;
    while (at < text.size()) {
        if (check.at(at)) return false;
        std::size_t end = std::min(text.size(), at + StopCheck::kStopCheckBytes);
        // Back to the start of a character: at most three continuation bytes
        // (more cannot be UTF-8, and the next stretch's check says so).
        for (int back = 0; back < 3 && end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80;
             ++back)
            --end;
        if (!g_utf8_validate(text.data() + at, static_cast<gssize>(end - at), nullptr)) return false;
        at = end;
    }
    return true;
}

void appendCodePoint(std::string& out, unsigned long cp) {
    if (cp == 0 || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = 0xFFFD;
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// The entity at `text[i]` ('&') decoded into `out`; returns the length read (0: not an entity).
std::size_t decodeEntity(std::string_view text, std::size_t i, std::string& out) {
    // Looks no further than the longest entity: a page of '&' is read in one pass.
    std::size_t end = text.substr(i, 11).find(';');
    if (end == std::string_view::npos) return 0;
    end += i;
    std::string name(text.substr(i + 1, end - i - 1));
    static const std::pair<const char*, const char*> named[] = {{"amp", "&"},   {"lt", "<"},   {"gt", ">"},
                                                                {"quot", "\""}, {"apos", "'"}, {"nbsp", " "}};
    for (const auto& [n, value] : named) {
        if (name == n) {
            out += value;
            return end - i + 1;
        }
    }
    if (name.size() > 1 && name[0] == '#') {
        bool hex = name[1] == 'x' || name[1] == 'X';
        std::string digits = name.substr(hex ? 2 : 1);
        if (digits.empty() || digits.size() > 7) return 0;
        for (char c : digits)
            if (!(hex ? std::isxdigit(static_cast<unsigned char>(c))
                      : std::isdigit(static_cast<unsigned char>(c))))
                return 0;
        appendCodePoint(out, std::stoul(digits, nullptr, hex ? 16 : 10));
        return end - i + 1;
    }
    return 0;
}

bool isBlockTag(std::string_view name) {
    static constexpr std::string_view blocks[] = {"p",  "br",    "div",   "li",      "tr",     "h1",
                                                  "h2", "h3",    "h4",    "h5",      "h6",     "ul",
                                                  "ol", "table", "title", "section", "article"};
    return std::find(std::begin(blocks), std::end(blocks), name) != std::end(blocks);
}

// Where `lowerNeedle` (lower case, its first character no letter) starts in
// `text` at or after `from`, in any case; npos when nowhere.
std::size_t findNoCase(std::string_view text, std::string_view lowerNeedle, std::size_t from) {
    while (true) {
        std::size_t at = text.find(lowerNeedle[0], from);
        if (at == std::string_view::npos || text.size() - at < lowerNeedle.size())
            return std::string_view::npos;
        bool same = true;
        for (std::size_t k = 1; k < lowerNeedle.size() && same; ++k)
            same = std::tolower(static_cast<unsigned char>(text[at + k])) == lowerNeedle[k];
        if (same) return at;
        from = at + 1;
    }
}

// The text of a page as it is read: lines trimmed, runs of blanks as one
// space, no empty lines, control characters left out. Full once it holds
// more than its limit.
class TextCollector {
  public:
    explicit TextCollector(std::size_t limit) : limit_(limit) {}

    bool full() const { return full_; }
    void add(std::string_view text) {
        for (char c : text)
            add(c);
    }
    void add(char c) {
        if (full_) return;
        if (c == '\n') {
            endLine();
        } else if (c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v') {
            if (!line_.empty() && line_.back() != ' ') line_ += ' ';
        } else if (static_cast<unsigned char>(c) >= 0x20 || c < 0) {
            line_ += c;
            // What the text would be if it ended here.
            full_ = out_.size() + line_.size() > limit_;
        }
    }
    // The text, cut at the limit between two characters when it is full.
    WebView::PageText finish() {
        std::string text = std::move(out_);
        text += line_;
        if (full_) {
            std::size_t end = limit_;
            while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
                --end;
            text.resize(end);
        }
        while (!text.empty() && (text.back() == '\n' || text.back() == ' '))
            text.pop_back();
        return {std::move(text), full_};
    }

  private:
    void endLine() {
        while (!line_.empty() && line_.back() == ' ')
            line_.pop_back();
        if (!line_.empty()) out_ += line_ + '\n';
        line_.clear();
    }

    std::size_t limit_;
    std::string out_, line_;
    bool full_ = false;
};

} // namespace

WebView::WebView() = default;

WebView::~WebView() {
    dropped_->store(true);
}

void WebView::init(const Rect& frame) {
    View::init(frame);
    setBackgroundColor(Color::white());
    setClipsToBounds(true);
    scrollView_ = make<ScrollView>(Rect({0, 0}, frame.size));
    addSubview(scrollView_);
    std::weak_ptr<View> weak = weak_from_this();
    scrollView_->addOffsetObserver([weak](Point) {
        if (auto view = std::static_pointer_cast<WebView>(weak.lock())) view->showPiecesInSight();
    });
}

void WebView::setHttpClient(platform::HttpClient* client) {
    httpClient = client;
}

void WebView::loadRequest(const std::string& url) {
    stopLoading();
    url_ = url;
    std::string scheme = lower(url.substr(0, url.find(':')));
    if (url.find(':') == std::string::npos || (scheme != "http" && scheme != "https")) {
        if (delegate_ != nullptr) delegate_->webViewDidFailLoad(*this, "unsupported address");
        return;
    }
    if (httpClient == nullptr) {
        if (delegate_ != nullptr) delegate_->webViewDidFailLoad(*this, "no connection");
        return;
    }
    loading_ = true;
    std::uint64_t generation = generation_;
    std::weak_ptr<View> weak = weak_from_this();
    if (delegate_ != nullptr) delegate_->webViewDidStartLoad(*this);
    if (generation != generation_) return; // the delegate stopped it
    httpClient->get(url, [weak, generation](platform::HttpClient::Result result) {
        auto view = std::static_pointer_cast<WebView>(weak.lock());
        if (!view || generation != view->generation_ || !view->loading_) return;
        if (!result.succeeded()) {
            view->loading_ = false;
            if (view->delegate_ != nullptr)
                view->delegate_->webViewDidFailLoad(
                    *view, result.error == platform::HttpClient::Error::None
                               ? "status " + std::to_string(result.status)
                               : std::string(platform::HttpClient::errorName(result.error)));
            return;
        }
        view->readPage(std::move(result.body));
    });
}

// The page's markup is stripped on the page queue; the load goes on until its text is back.
void WebView::readPage(std::string body) {
    std::weak_ptr<View> weak = weak_from_this();
    std::uint64_t generation = generation_;
    std::shared_ptr<std::atomic<bool>> dropped = dropped_;
    pageQueue().async(
        [body = std::move(body), dropped] {
            return textOfPage(body, kMaxTextBytes, [&dropped] { return dropped->load(); });
        },
        Application::getInstance().runLoop(),
        [weak, generation](PageText page) {
            auto view = std::static_pointer_cast<WebView>(weak.lock());
            if (!view || generation != view->generation_ || !view->loading_) return;
            view->loading_ = false;
            if (page.cut) {
                platform::Log::warning("web page " + platform::HttpClient::redact(view->url_) +
                                       ": more than " + std::to_string(kMaxTextBytes / 1024) +
                                       " KiB of text; the rest is left out, with a line saying so");
                page.text += '\n';
                page.text += kCutLine;
            }
            view->showText(std::move(page.text));
            if (view->delegate_ != nullptr) view->delegate_->webViewDidFinishLoad(*view);
        });
}

void WebView::stopLoading() {
    ++generation_;
    loading_ = false;
    dropped_->store(true);
    dropped_ = std::make_shared<std::atomic<bool>>(false);
}

platform::SerialQueue& WebView::pageQueue() {
    static platform::SerialQueue queue("com.vant.pages");
    return queue;
}

void WebView::resetForTests() {
    pageQueue().waitIdle();
}

void WebView::showText(std::string text) {
    for (Piece& piece : pieces_)
        if (piece.label) piece.label->removeFromSuperview();
    pieces_.clear();
    laidOutBytes_ = 0;
    pageText_ = std::move(text);
    scrollView_->setFrame(Rect({0, 0}, frame().size));
    scrollView_->setContentOffset({0, 0});
    showPiecesInSight();
}

void WebView::layOutNextPiece(double width) {
    const std::string& text = pageText_;
    std::size_t at = laidOutBytes_;
    if (text[at] == '\n') ++at; // the line end between two pieces belongs to neither
    Piece piece;
    piece.start = at;
    piece.top = pieces_.empty() ? kInset : pieces_.back().top + pieces_.back().height;
    // Whole lines, as many as fit in kPieceBytes, and no more than kPieceLines.
    std::size_t end = at;
    for (std::size_t from = at, lines = 0; lines < kPieceLines; ++lines) {
        std::size_t lineEnd = std::min(text.find('\n', from), text.size());
        if (lineEnd - at > kPieceBytes) break;
        end = lineEnd;
        if (lineEnd == text.size()) break;
        from = lineEnd + 1;
    }
    if (end > at) {
        piece.length = end - at;
        piece.height =
            TextLayout::sizeWithFont(text.substr(at, piece.length), kFont, {width, 0}, kWrap).height;
    } else {
        // A longer line: its first kPieceBytes (cut between two characters)
        // laid out, less the last line they make, which the next piece
        // starts with. The line wraps as it would in one piece.
        end = at + kPieceBytes;
        while (end > at + 1 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
            --end;
        TextLayout layout(text.substr(at, end - at), kFont, Color::black(),
                          TextLayout::Options::box({width, -1}, 0, TextAlignment::Left, kWrap));
        double height = layout.size().height;
        if (layout.lineCount() > 1) {
            PangoLayoutIter* line = pango_layout_get_iter(layout.pangoLayout());
            while (pango_layout_iter_next_line(line) && !pango_layout_iter_at_last_line(line)) {
            }
            PangoRectangle logical;
            pango_layout_iter_get_line_extents(line, nullptr, &logical);
            end = at + static_cast<std::size_t>(pango_layout_iter_get_index(line));
            height = static_cast<double>(logical.y) / PANGO_SCALE;
            pango_layout_iter_free(line);
        }
        piece.length = end - at;
        piece.height = std::ceil(height - 1e-6);
    }
    laidOutBytes_ = end;
    pieces_.push_back(std::move(piece));
}

void WebView::showPiecesInSight() {
    Rect sight = scrollView_->bounds();
    double width = std::max(0.0, frame().size.width - 2 * kInset);
    // Lays out the text down to the bottom of the view, in order: every
    // piece above the view has its place.
    while (laidOutBytes_ < pageText_.size() &&
           (pieces_.empty() ? kInset : pieces_.back().top + pieces_.back().height) < sight.maxY())
        layOutNextPiece(width);
    for (Piece& piece : pieces_) {
        bool inSight = piece.top < sight.maxY() && piece.top + piece.height > sight.minY();
        if (inSight && !piece.label) {
            piece.label = make<Label>();
            piece.label->setNumberOfLines(0);
            piece.label->setLineBreakMode(kWrap);
            piece.label->setFont(kFont);
            piece.label->setText(pageText_.substr(piece.start, piece.length));
            piece.label->setFrame(Rect(kInset, piece.top, width, piece.height));
            scrollView_->addSubview(piece.label);
        } else if (!inSight && piece.label) {
            piece.label->removeFromSuperview();
            piece.label.reset();
        }
    }
    // The height of the text not laid out yet is guessed from what was.
    double height = 0;
    if (!pieces_.empty()) {
        height = pieces_.back().top + pieces_.back().height - kInset;
        height += height / static_cast<double>(laidOutBytes_) *
                  static_cast<double>(pageText_.size() - laidOutBytes_);
    }
    scrollView_->setContentSize({frame().size.width, height + 2 * kInset});
}

WebView::PageText WebView::textOfPage(std::string_view body, std::size_t maxBytes,
                                      const std::function<bool()>& stop) {
    StopCheck check(stop);
    if (!isText(body, check)) return {};
    TextCollector text(maxBytes);
    std::size_t i = 0;
    while (i < body.size() && !text.full()) {
        if (check.at(i)) return {};
        char c = body[i];
        if (c == '<') {
            if (body.compare(i, 4, "<!--") == 0) {
                std::size_t end = body.find("-->", i + 4);
                i = end == std::string_view::npos ? body.size() : end + 3;
                continue;
            }
            std::size_t close = body.find('>', i);
            if (close == std::string_view::npos) break; // a cut-off tag: the rest is markup
            bool closing = i + 1 < close && body[i + 1] == '/';
            std::size_t start = i + (closing ? 2 : 1);
            std::size_t nameEnd = std::min(close, body.find_first_of(" \t\r\n/>", start));
            // The name in lower case; only short names are ever looked at.
            char lowered[8];
            std::string_view name;
            if (nameEnd - start <= sizeof lowered) {
                for (std::size_t k = start; k < nameEnd; ++k)
                    lowered[k - start] = static_cast<char>(std::tolower(static_cast<unsigned char>(body[k])));
                name = {lowered, nameEnd - start};
            }
            i = close + 1;
            if (!closing && (name == "script" || name == "style" || name == "head")) {
                // Their content is never shown; a title inside the head is skipped with it.
                std::size_t end = findNoCase(body, "</" + std::string(name), i);
                if (end == std::string_view::npos) break;
                std::size_t endClose = body.find('>', end);
                i = endClose == std::string_view::npos ? body.size() : endClose + 1;
                continue;
            }
            if (isBlockTag(name)) text.add('\n');
            continue;
        }
        if (c == '&') {
            std::string decoded;
            std::size_t used = decodeEntity(body, i, decoded);
            if (used > 0) {
                text.add(decoded);
                i += used;
                continue;
            }
        }
        text.add(c);
        ++i;
    }
    return text.finish();
}

} // namespace ui
