#include "controller/ServerSave.h"

#include "controller/AnswerLists.h"
#include "controller/JsonData.h"
#include "controller/ServerActions.h"

#include "platform/Log.h"

#include <optional>
#include <string>
#include <utility>

using platform::Value;

namespace ServerSave {

namespace {

// What the error line calls the save of an action; none for an action that carries no save.
const char* saveOf(int action) {
    switch (action) {
    case ActionGetServerSave:
    case ActionGetRestoreSave:
        return "game server: the server's copy of the save";
    case ActionVisitTower:
        return "game server: the visited tower's save";
    default:
        return nullptr;
    }
}

} // namespace

Value read(Value gameData, std::string_view what, const std::function<bool()>& stopped) {
    auto refuse = [what](const std::string& why) {
        platform::Log::error(std::string(what) + " " + why + "; it is refused");
        return Value();
    };
    Value save;
    if (gameData.isString()) {
        const std::string text = gameData.stringValue();
        if (text.empty()) return gameData; // no copy
        gameData = Value();
        if (text.size() > kMostBytes)
            return refuse("is " + std::to_string(text.size()) + " bytes of text, more than " +
                          std::to_string(kMostBytes));
        std::string error;
        std::optional<Value> parsed = Value::fromJson(text, &error, stopped, kMostValues);
        if (!parsed) return stopped && stopped() ? Value() : refuse("cannot be read (" + error + ")");
        save = std::move(*parsed);
    } else {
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

void readIn(Value& answer, const std::function<bool()>& stopped) {
    Value::Array* elements = answer.mutableArray();
    if (elements == nullptr) return;
    for (Value& element : *elements) {
        const char* what = saveOf(element["action"].intValue());
        Value* data = what != nullptr ? element.find("data") : nullptr;
        Value* gameData = data != nullptr ? data->find("game_data") : nullptr;
        if (gameData == nullptr || gameData->isNull()) continue;
        *gameData = read(std::move(*gameData), what, stopped);
        if (stopped && stopped()) return;
    }
}

} // namespace ServerSave
