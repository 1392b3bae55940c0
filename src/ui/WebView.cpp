#include "ui/WebView.h"

#include "ui/Label.h"
#include "ui/ScrollView.h"

#include "platform/HttpClient.h"

#include <algorithm>
#include <cctype>
#include <memory>

namespace ui {

namespace {

constexpr double kInset = 8;
platform::HttpClient* httpClient = nullptr;

std::string lower(std::string text) {
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// Whether `text` is UTF-8 without NUL bytes (a page, not a picture or a file).
bool isText(const std::string& text) {
    std::size_t i = 0;
    while (i < text.size()) {
        auto byte = static_cast<unsigned char>(text[i]);
        if (byte == 0) return false;
        int more = byte < 0x80           ? 0
                   : (byte >> 5) == 0x6  ? 1
                   : (byte >> 4) == 0xE  ? 2
                   : (byte >> 3) == 0x1E ? 3
                                         : -1;
        if (more < 0 || i + static_cast<std::size_t>(more) >= text.size() + (more == 0 ? 1 : 0)) return false;
        for (int k = 1; k <= more; ++k)
            if ((static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]) & 0xC0) != 0x80)
                return false;
        i += static_cast<std::size_t>(more) + 1;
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
std::size_t decodeEntity(const std::string& text, std::size_t i, std::string& out) {
    std::size_t end = text.find(';', i);
    if (end == std::string::npos || end - i > 10) return 0;
    std::string name = text.substr(i + 1, end - i - 1);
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

bool isBlockTag(const std::string& name) {
    static const char* blocks[] = {"p",  "br", "div", "li", "tr",    "h1",    "h2",      "h3",     "h4",
                                   "h5", "h6", "ul",  "ol", "table", "title", "section", "article"};
    return std::any_of(std::begin(blocks), std::end(blocks), [&](const char* b) { return name == b; });
}

// Lines trimmed, runs of blanks as one space, no empty lines.
std::string tidy(const std::string& raw) {
    std::string out, line;
    auto endLine = [&] {
        while (!line.empty() && line.back() == ' ')
            line.pop_back();
        if (!line.empty()) out += line + '\n';
        line.clear();
    };
    for (char c : raw) {
        if (c == '\n') {
            endLine();
        } else if (c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v') {
            if (!line.empty() && line.back() != ' ') line += ' ';
        } else if (static_cast<unsigned char>(c) >= 0x20 || c < 0) {
            line += c;
        }
    }
    endLine();
    while (!out.empty() && out.back() == '\n')
        out.pop_back();
    return out;
}

} // namespace

WebView::WebView() = default;
WebView::~WebView() = default;

void WebView::init(const Rect& frame) {
    View::init(frame);
    setBackgroundColor(Color::white());
    setClipsToBounds(true);
    scrollView_ = make<ScrollView>(Rect({0, 0}, frame.size));
    addSubview(scrollView_);
    label_ = make<Label>();
    label_->setNumberOfLines(0);
    label_->setLineBreakMode(LineBreakMode::CharacterWrap);
    label_->setFont({"ArialMT", 14});
    scrollView_->addSubview(label_);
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
        view->loading_ = false;
        if (!result.succeeded()) {
            if (view->delegate_ != nullptr)
                view->delegate_->webViewDidFailLoad(
                    *view, result.error == platform::HttpClient::Error::None
                               ? "status " + std::to_string(result.status)
                               : std::string(platform::HttpClient::errorName(result.error)));
            return;
        }
        view->showText(textOfPage(result.body));
        if (view->delegate_ != nullptr) view->delegate_->webViewDidFinishLoad(*view);
    });
}

void WebView::stopLoading() {
    ++generation_;
    loading_ = false;
}

void WebView::showText(const std::string& text) {
    pageText_ = text;
    label_->setText(text);
    Size size = frame().size;
    double width = std::max(0.0, size.width - 2 * kInset);
    double height = label_->sizeThatFits({width, 1e7}).height;
    label_->setFrame(Rect(kInset, kInset, width, height));
    scrollView_->setFrame(Rect({0, 0}, size));
    scrollView_->setContentSize({size.width, height + 2 * kInset});
    scrollView_->setContentOffset({0, 0});
}

std::string WebView::textOfPage(const std::string& body) {
    if (!isText(body)) return {};
    std::string lowered = lower(body);
    std::string raw;
    std::size_t i = 0;
    while (i < body.size()) {
        char c = body[i];
        if (c == '<') {
            if (lowered.compare(i, 4, "<!--") == 0) {
                std::size_t end = lowered.find("-->", i + 4);
                i = end == std::string::npos ? body.size() : end + 3;
                continue;
            }
            std::size_t close = body.find('>', i);
            if (close == std::string::npos) break; // a cut-off tag: the rest is markup
            std::string tag = lowered.substr(i + 1, close - i - 1);
            bool closing = !tag.empty() && tag[0] == '/';
            std::size_t start = closing ? 1 : 0;
            std::size_t nameEnd = tag.find_first_of(" \t\r\n/>", start);
            std::string name =
                tag.substr(start, nameEnd == std::string::npos ? std::string::npos : nameEnd - start);
            i = close + 1;
            if (!closing && (name == "script" || name == "style" || name == "head")) {
                // Their content is never shown; a title inside the head is skipped with it.
                std::size_t end = lowered.find("</" + name, i);
                if (end == std::string::npos) break;
                std::size_t endClose = lowered.find('>', end);
                i = endClose == std::string::npos ? body.size() : endClose + 1;
                continue;
            }
            if (isBlockTag(name)) raw += '\n';
            continue;
        }
        if (c == '&') {
            std::size_t used = decodeEntity(body, i, raw);
            if (used > 0) {
                i += used;
                continue;
            }
        }
        raw += c;
        ++i;
    }
    return tidy(raw);
}

} // namespace ui
