#include "controller/PropertyList.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <utility>

using platform::Value;

namespace {

// The game's writer of an XML property list, in the form libplist writes:
// the same declaration, one element a line indented by tabs, "<dict/>" and
// "<array/>" when empty, a text up to its first zero byte with '&', '<' and
// '>' as entities, and reals as "%.17g" (zero as "0.0", "nan",
// "+infinity", "-infinity"). One pass into one text, escaped a run at a
// time, so that a text costs its length whatever it holds.
class XmlWriter {
  public:
    std::string document(const Value& value) {
        if (!writable(value)) return {};
        out_ += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
                "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
                "<plist version=\"1.0\">\n";
        element(value, 0);
        out_ += "</plist>\n";
        return std::move(out_);
    }

  private:
    // Whether the value is written at all: a null (or a value a property list cannot hold) is not.
    static bool writable(const Value& value) {
        switch (value.type()) {
        case Value::Type::Bool:
        case Value::Type::Integer:
        case Value::Type::Double:
        case Value::Type::String:
        case Value::Type::Array:
        case Value::Type::Dictionary:
            return true;
        default:
            return false;
        }
    }

    void indent(int depth) { out_.append(static_cast<std::size_t>(depth), '\t'); }

    // The text as far as its first zero byte, '&', '<' and '>' as entities.
    void escaped(const std::string& text) {
        const std::string_view whole(text.c_str());
        std::size_t at = 0;
        for (std::size_t special; (special = whole.find_first_of("&<>", at)) != std::string_view::npos;
             at = special + 1) {
            out_.append(whole.substr(at, special - at));
            out_ += whole[special] == '&' ? "&amp;" : whole[special] == '<' ? "&lt;" : "&gt;";
        }
        out_.append(whole.substr(at));
    }

    void tagged(const char* tag, const std::string& text, int depth) {
        indent(depth);
        out_ += '<';
        out_ += tag;
        out_ += '>';
        escaped(text);
        out_ += "</";
        out_ += tag;
        out_ += ">\n";
    }

    static std::string real(double number) {
        if (std::isnan(number)) return "nan";
        if (std::isinf(number)) return number > 0 ? "+infinity" : "-infinity";
        if (number == 0) return "0.0";
        char text[64];
        std::snprintf(text, sizeof text, "%.17g", number);
        std::string written = text;
        std::replace(written.begin(), written.end(), ',', '.'); // whatever the locale's decimal point
        return written;
    }

    void element(const Value& value, int depth) {
        switch (value.type()) {
        case Value::Type::Bool:
            indent(depth);
            out_ += value.boolValue() ? "<true/>\n" : "<false/>\n";
            break;
        case Value::Type::Integer:
            // As 64-bit two's complement: -5 reads back as -5.
            tagged("integer", std::to_string(value.longLongValue()), depth);
            break;
        case Value::Type::Double:
            tagged("real", real(value.doubleValue()), depth);
            break;
        case Value::Type::String:
            tagged("string", value.stringValue(), depth);
            break;
        case Value::Type::Array:
            container("array", depth, [&] {
                for (const Value& item : value.array())
                    if (writable(item)) element(item, depth + 1);
            });
            break;
        case Value::Type::Dictionary:
            container("dict", depth, [&] {
                for (const auto& [key, item] : value.dictionary())
                    if (writable(item)) {
                        tagged("key", key, depth + 1);
                        element(item, depth + 1);
                    }
            });
            break;
        default:
            break;
        }
    }

    // "<tag>", what `items` writes and "</tag>", each on its line; "<tag/>" when it writes nothing.
    template <typename Items> void container(const char* tag, int depth, const Items& items) {
        indent(depth);
        const std::size_t open = out_.size();
        out_ += '<';
        out_ += tag;
        out_ += ">\n";
        const std::size_t empty = out_.size();
        items();
        if (out_.size() == empty) {
            out_.resize(open);
            out_ += '<';
            out_ += tag;
            out_ += "/>\n";
            return;
        }
        indent(depth);
        out_ += "</";
        out_ += tag;
        out_ += ">\n";
    }

    std::string out_;
};

bool isSpace(char ch) {
    return ch == ' ' || ch == '\t' || ch == '\n' || ch == '\r';
}

// The UTF-8 bytes of a code point; false for one no text may hold.
bool appendUtf8(std::string& out, std::uint32_t point) {
    if (point == 0 || point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF)) return false;
    if (point < 0x80) {
        out += static_cast<char>(point);
    } else if (point < 0x800) {
        out += static_cast<char>(0xC0 | (point >> 6));
        out += static_cast<char>(0x80 | (point & 0x3F));
    } else if (point < 0x10000) {
        out += static_cast<char>(0xE0 | (point >> 12));
        out += static_cast<char>(0x80 | ((point >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (point & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (point >> 18));
        out += static_cast<char>(0x80 | ((point >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((point >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (point & 0x3F));
    }
    return true;
}

// The game's reader of an XML property list: one pass over the text, one
// call deeper per array or dictionary. It reads what libplist writes and
// what it reads (comments, processing instructions and the document type
// between elements, entities and CDATA sections in texts, attributes,
// empty elements, an integer in any base strtoull takes); a list nested
// deeper than Value::kMaxDepth is refused where the reading reaches that
// depth, so nothing is ever nested deeper, whatever the text hides in its
// comments. Dates, data and unknown values of libplist's read as null.
class XmlReader {
  public:
    explicit XmlReader(std::string_view text) : text_(text) {}

    // The value of the document; none when it is not a property list.
    std::optional<Value> document() {
        if (text_.starts_with("\xEF\xBB\xBF")) at_ = 3;
        if (!skipMisc()) return std::nullopt;
        std::size_t start = at_;
        std::optional<Tag> root = openTag();
        if (!root) return std::nullopt;
        if (root->name != "plist") {
            at_ = start; // a value on its own, as libplist reads it
        } else if (root->empty) {
            return std::nullopt;
        }
        // What follows the value is not read, as libplist leaves it.
        return value(0);
    }

  private:
    struct Tag {
        std::string_view name;
        bool empty = false; // <name/>
    };

    bool startsWith(std::string_view prefix) const { return text_.substr(at_).starts_with(prefix); }

    // Moves past `end`, searched from here; false when the text has none.
    bool skipPast(std::string_view end) {
        std::size_t found = text_.find(end, at_);
        if (found == std::string_view::npos) return false;
        at_ = found + end.size();
        return true;
    }

    // Moves past white space, comments, processing instructions and a
    // document type; false when one of them does not end.
    bool skipMisc() {
        for (;;) {
            while (at_ < text_.size() && isSpace(text_[at_]))
                ++at_;
            if (startsWith("<!--")) {
                if (!skipPast("-->")) return false;
            } else if (startsWith("<?")) {
                if (!skipPast("?>")) return false;
            } else if (startsWith("<!DOCTYPE")) {
                if (!skipDeclaration()) return false;
            } else {
                return true;
            }
        }
    }

    // Past the '>' that ends a declaration, over quoted texts and an internal subset in brackets.
    bool skipDeclaration() {
        int brackets = 0;
        for (++at_; at_ < text_.size(); ++at_) {
            char ch = text_[at_];
            if (ch == '"' || ch == '\'') {
                std::size_t close = text_.find(ch, at_ + 1);
                if (close == std::string_view::npos) return false;
                at_ = close;
            } else if (ch == '[') {
                ++brackets;
            } else if (ch == ']') {
                --brackets;
            } else if (ch == '>' && brackets <= 0) {
                ++at_;
                return true;
            }
        }
        return false;
    }

    // A start tag here (its attributes passed over); none when there is none.
    std::optional<Tag> openTag() {
        if (!startsWith("<")) return std::nullopt;
        std::size_t start = ++at_;
        while (at_ < text_.size() &&
               (std::isalnum(static_cast<unsigned char>(text_[at_])) || text_[at_] == '_' ||
                text_[at_] == ':' || text_[at_] == '-' || text_[at_] == '.'))
            ++at_;
        Tag tag{text_.substr(start, at_ - start)};
        if (tag.name.empty()) return std::nullopt;
        for (; at_ < text_.size(); ++at_) {
            char ch = text_[at_];
            if (ch == '"' || ch == '\'') {
                std::size_t close = text_.find(ch, at_ + 1);
                if (close == std::string_view::npos) return std::nullopt;
                at_ = close;
            } else if (ch == '>') {
                tag.empty = text_[at_ - 1] == '/';
                ++at_;
                return tag;
            }
        }
        return std::nullopt;
    }

    // The end tag of `name` here.
    bool closeTag(std::string_view name) {
        if (!startsWith("</") || !text_.substr(at_ + 2).starts_with(name)) return false;
        at_ += 2 + name.size();
        while (at_ < text_.size() && isSpace(text_[at_]))
            ++at_;
        if (!startsWith(">")) return false;
        ++at_;
        return true;
    }

    // The text of the element `name` up to its end tag, entities and CDATA
    // sections read, comments left out; none when an element stands in it.
    std::optional<std::string> content(const Tag& tag) {
        std::string out;
        if (tag.empty) return out;
        for (;;) {
            std::size_t next = text_.find_first_of("<&", at_);
            if (next == std::string_view::npos) return std::nullopt;
            out.append(text_.substr(at_, next - at_));
            at_ = next;
            if (text_[at_] == '&') {
                if (!entity(out)) return std::nullopt;
            } else if (startsWith("<![CDATA[")) {
                std::size_t start = at_ + 9;
                if (!skipPast("]]>")) return std::nullopt;
                out.append(text_.substr(start, at_ - 3 - start));
            } else if (startsWith("<!--")) {
                if (!skipPast("-->")) return std::nullopt;
            } else if (startsWith("<?")) {
                if (!skipPast("?>")) return std::nullopt;
            } else {
                if (!closeTag(tag.name)) return std::nullopt;
                return out;
            }
        }
    }

    // The entity here ("&amp;", "&#65;", "&#x42;"…) added to `out`.
    bool entity(std::string& out) {
        // No entity is longer than "&#x10FFFF;": the search stops there.
        std::size_t length = text_.substr(at_, 12).find(';');
        if (length == std::string_view::npos) return false;
        std::string_view name = text_.substr(at_ + 1, length - 1);
        at_ += length + 1;
        static constexpr std::pair<std::string_view, char> kNamed[] = {
            {"amp", '&'}, {"lt", '<'}, {"gt", '>'}, {"quot", '"'}, {"apos", '\''}};
        for (const auto& [known, ch] : kNamed)
            if (name == known) {
                out += ch;
                return true;
            }
        if (!name.starts_with('#') || name.size() < 2) return false;
        bool hex = name[1] == 'x' || name[1] == 'X';
        std::string_view digits = name.substr(hex ? 2 : 1);
        if (digits.empty()) return false;
        std::uint32_t point = 0;
        for (char ch : digits) {
            int digit = std::isdigit(static_cast<unsigned char>(ch)) ? ch - '0'
                        : hex && std::isxdigit(static_cast<unsigned char>(ch))
                            ? std::tolower(static_cast<unsigned char>(ch)) - 'a' + 10
                            : -1;
            if (digit < 0) return false;
            point = point * (hex ? 16 : 10) + static_cast<std::uint32_t>(digit);
            if (point > 0x10FFFF) return false;
        }
        return appendUtf8(out, point);
    }

    static std::string trimmed(const std::string& text) {
        std::size_t first = 0;
        std::size_t last = text.size();
        while (first < last && isSpace(text[first]))
            ++first;
        while (last > first && isSpace(text[last - 1]))
            --last;
        return text.substr(first, last - first);
    }

    // The value here, inside `depth` arrays and dictionaries.
    std::optional<Value> value(int depth) {
        if (!skipMisc()) return std::nullopt;
        std::optional<Tag> tag = openTag();
        if (!tag) return std::nullopt;
        std::string_view name = tag->name;
        if (name == "array" || name == "dict") {
            if (depth + 1 > Value::kMaxDepth) return std::nullopt;
            return name == "array" ? array(*tag, depth + 1) : dictionary(*tag, depth + 1);
        }
        if (name == "string" || name == "key") {
            std::optional<std::string> text = content(*tag);
            if (!text) return std::nullopt;
            return Value(std::move(*text));
        }
        if (name == "integer" || name == "real") {
            std::optional<std::string> text = content(*tag);
            if (!text) return std::nullopt;
            std::string number = trimmed(*text);
            if (name == "real") return Value(std::strtod(number.c_str(), nullptr));
            // Kept as 64-bit two's complement: a large unsigned number reads as negative.
            if (number.starts_with('-'))
                return Value(static_cast<std::int64_t>(std::strtoll(number.c_str(), nullptr, 0)));
            return Value(static_cast<std::int64_t>(std::strtoull(number.c_str(), nullptr, 0)));
        }
        if (name == "true" || name == "false" || name == "date" || name == "data") {
            if (!content(*tag)) return std::nullopt;
            return name == "true" ? Value(true) : name == "false" ? Value(false) : Value();
        }
        return std::nullopt;
    }

    std::optional<Value> array(const Tag& tag, int depth) {
        Value::Array items;
        if (tag.empty) return Value(std::move(items));
        for (;;) {
            if (!skipMisc()) return std::nullopt;
            if (startsWith("</")) {
                if (!closeTag("array")) return std::nullopt;
                return Value(std::move(items));
            }
            std::optional<Value> item = value(depth);
            if (!item) return std::nullopt;
            items.push_back(std::move(*item));
        }
    }

    // Keys in the order they first come; a key given twice keeps its place
    // and takes the later value; a key without a value is passed over.
    std::optional<Value> dictionary(const Tag& tag, int depth) {
        Value entries = Value::Dictionary{};
        if (tag.empty) return entries;
        for (;;) {
            if (!skipMisc()) return std::nullopt;
            if (startsWith("</")) {
                if (!closeTag("dict")) return std::nullopt;
                return entries;
            }
            std::optional<Tag> keyTag = openTag();
            if (!keyTag || keyTag->name != "key" || keyTag->empty) return std::nullopt;
            std::optional<std::string> key = content(*keyTag);
            if (!key || !skipMisc()) return std::nullopt;
            if (startsWith("</")) continue;
            std::optional<Value> item = value(depth);
            if (!item) return std::nullopt;
            entries.set(*key, std::move(*item));
        }
    }

    std::string_view text_;
    std::size_t at_ = 0;
};

} // namespace

namespace PropertyList {

std::string toXml(const Value& value) {
    return XmlWriter().document(value);
}

std::optional<Value> parse(std::string_view bytes) {
    if (bytes.empty()) return std::nullopt;
    return XmlReader(bytes).document();
}

} // namespace PropertyList
