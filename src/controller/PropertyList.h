#pragma once

#include "platform/Value.h"

#include <optional>
#include <string>
#include <string_view>

// Values as XML property lists. Integers, doubles, booleans, texts, arrays
// and dictionaries (in their order) keep their kind; a null, which a
// property list cannot hold, is left out of its array or dictionary.
namespace PropertyList {

// The XML property list of the value ("" when the value itself is null).
std::string toXml(const platform::Value& value);
// The value of an XML property list (the form the game writes), read by the
// game's own reader; none when the bytes are not one, or nest arrays and
// dictionaries deeper than a JSON answer may (platform::Value::kMaxDepth).
std::optional<platform::Value> parse(std::string_view bytes);

} // namespace PropertyList
