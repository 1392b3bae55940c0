/*
 * Takes one "game_data" value, as text or as an already parsed value, checks it against size and
 * value-count bounds and the save shape, and returns the save or null. Each refusal logs one error
 * line naming `what`.
 */
#include "controller/ServerSave.h"

#include "controller/AnswerLists.h"
#include "controller/JsonData.h"

#include "platform/Log.h"

#include <optional>
#include <string>
#include <utility>

using platform::Value;

namespace ServerSave {

Value read(Value gameData, std::string_view what, const std::function<bool()>& stopped) {
    auto refuse = [what](const std::string& why) {
        platform::Log::error(std::string(what) + " " + why + "; it is refused");
        return Value();
    };
    Value save;
    if (std::string* given = gameData.mutableString()) {
        // An empty text comes back as it is, not as a refusal.
        if (given->empty()) return gameData;
        const std::string text = std::move(*given);
        gameData = Value();
        // Size is checked before parsing, so oversized text is never parsed.
        if (text.size() > kMostBytes)
            return refuse("is " + std::to_string(text.size()) + " bytes of text, more than " +
                          std::to_string(kMostBytes));
        std::string error;
        std::optional<Value> parsed = Value::fromJson(text, &error, stopped, kMostValues);
        // A stop gives null without an error line; only a real parse failure is logged.
        if (!parsed) return stopped && stopped() ? Value() : refuse("cannot be read (" + error + ")");
        save = std::move(*parsed);
    } else {
        // Values are counted up to the bound first, then text bytes, then the serialized size,
        // each against its limit.
        if (AnswerLists::valuesIn(gameData, kMostValues) > kMostValues)
            return refuse("holds more than " + std::to_string(kMostValues) + " values");
        if (AnswerLists::textBytesIn(gameData, kMostBytes) > kMostBytes ||
            gameData.toJson().size() > kMostBytes)
            return refuse("is more than " + std::to_string(kMostBytes) + " bytes of text");
        save = std::move(gameData);
    }
    if (!JsonData::isSaveData(save)) return refuse("is no save");
    return save;
}

} // namespace ServerSave
