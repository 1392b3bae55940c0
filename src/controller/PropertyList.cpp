#include "controller/PropertyList.h"

#include <plist/plist.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <memory>

using platform::Value;

namespace {

struct PlistFree {
    void operator()(void* node) const { plist_free(static_cast<plist_t>(node)); }
};
using PlistPtr = std::unique_ptr<void, PlistFree>;

// A text libplist handed out, freed on the way out.
std::string takeText(char* text) {
    std::string out = text ? text : "";
    std::free(text);
    return out;
}

// The node of a value; null for a null (or a value a property list cannot hold).
plist_t toNode(const Value& value) {
    switch (value.type()) {
    case Value::Type::Bool:
        return plist_new_bool(value.boolValue() ? 1 : 0);
    case Value::Type::Integer:
        // Integers are kept as 64-bit two's complement: -5 reads back as -5.
        return plist_new_uint(static_cast<std::uint64_t>(value.longLongValue()));
    case Value::Type::Double:
        return plist_new_real(value.doubleValue());
    case Value::Type::String:
        return plist_new_string(value.stringValue().c_str());
    case Value::Type::Array: {
        plist_t array = plist_new_array();
        for (const Value& item : value.array())
            if (plist_t node = toNode(item)) plist_array_append_item(array, node);
        return array;
    }
    case Value::Type::Dictionary: {
        plist_t dict = plist_new_dict();
        for (const auto& [key, item] : value.dictionary())
            if (plist_t node = toNode(item)) plist_dict_set_item(dict, key.c_str(), node);
        return dict;
    }
    default:
        return nullptr;
    }
}

// The deepest nesting of arrays and dictionaries in the text of an XML
// property list; stops counting once past the limit. A tag inside a comment
// counts too, which can only refuse a file, never let one through.
int nestingDepth(std::string_view xml) {
    int depth = 0;
    int deepest = 0;
    for (std::size_t at = xml.find('<'); at != std::string_view::npos; at = xml.find('<', at + 1)) {
        std::string_view tag = xml.substr(at + 1);
        bool closing = tag.starts_with('/');
        if (closing) tag.remove_prefix(1);
        std::string_view name = tag.starts_with("array") ? "array" : tag.starts_with("dict") ? "dict" : "";
        if (name.empty() || tag.size() == name.size()) continue;
        char after = tag[name.size()];
        if (after != '>' && after != '/' && !std::isspace(static_cast<unsigned char>(after))) continue;
        std::size_t end = xml.find('>', at);
        if (closing) {
            --depth;
        } else if (end == std::string_view::npos || xml[end - 1] != '/') { // not an empty <array/>
            deepest = std::max(deepest, ++depth);
            if (deepest > Value::kMaxDepth) break;
        }
    }
    return deepest;
}

Value fromNode(plist_t node) {
    switch (plist_get_node_type(node)) {
    case PLIST_BOOLEAN: {
        std::uint8_t flag = 0;
        plist_get_bool_val(node, &flag);
        return Value(flag != 0);
    }
    case PLIST_UINT: {
        std::uint64_t number = 0;
        plist_get_uint_val(node, &number);
        return Value(static_cast<std::int64_t>(number));
    }
    case PLIST_REAL: {
        double number = 0;
        plist_get_real_val(node, &number);
        return Value(number);
    }
    case PLIST_STRING: {
        char* text = nullptr;
        plist_get_string_val(node, &text);
        return Value(takeText(text));
    }
    case PLIST_ARRAY: {
        Value::Array items;
        std::uint32_t count = plist_array_get_size(node);
        for (std::uint32_t i = 0; i < count; ++i)
            items.push_back(fromNode(plist_array_get_item(node, i)));
        return Value(std::move(items));
    }
    case PLIST_DICT: {
        Value::Dictionary entries;
        plist_dict_iter iter = nullptr;
        plist_dict_new_iter(node, &iter);
        for (;;) {
            char* key = nullptr;
            plist_t item = nullptr;
            plist_dict_next_item(node, iter, &key, &item);
            if (!item) {
                std::free(key);
                break;
            }
            entries.emplace_back(takeText(key), fromNode(item));
        }
        std::free(iter);
        return Value(std::move(entries));
    }
    default:
        // Dates, data and ids are not written by the game: read as null.
        return Value();
    }
}

} // namespace

namespace PropertyList {

std::string toXml(const Value& value) {
    PlistPtr root(toNode(value));
    if (!root) return {};
    char* xml = nullptr;
    std::uint32_t length = 0;
    plist_to_xml(static_cast<plist_t>(root.get()), &xml, &length);
    std::string out = xml ? std::string(xml, length) : std::string();
    plist_to_xml_free(xml);
    return out;
}

std::optional<Value> parse(std::string_view bytes) {
    if (bytes.empty() || bytes.size() > std::numeric_limits<std::uint32_t>::max()) return std::nullopt;
    // Reading, converting and freeing a property list each go one call deeper
    // per level (libplist's too): a damaged file nested thousands of levels
    // deep is refused before any of them.
    if (nestingDepth(bytes) > Value::kMaxDepth) return std::nullopt;
    plist_t root = nullptr;
    plist_from_xml(bytes.data(), static_cast<std::uint32_t>(bytes.size()), &root);
    if (!root) return std::nullopt;
    PlistPtr owned(root);
    return fromNode(root);
}

} // namespace PropertyList
