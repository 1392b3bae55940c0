#include "controller/DataError.h"

#include "controller/ControllerSetup.h"
#include "controller/LocalTime.h"

#include "platform/AtomicFile.h"
#include "platform/Log.h"

#include <cstdio>
#include <system_error>

namespace fs = std::filesystem;
using platform::Log;
using platform::Value;

DataError& DataError::getInstance() {
    static DataError store;
    return store;
}

fs::path DataError::getFile() {
    fs::path documents = ControllerSetup::current().paths.documentsDir();
    return documents.empty() ? fs::path() : documents / kFileName;
}

Value DataError::getAllError() {
    fs::path file = getFile();
    std::error_code ec;
    if (file.empty() || !fs::exists(file, ec)) return Value();
    std::string error;
    std::optional<std::string> text = platform::AtomicFile::readFile(file, &error);
    if (!text) {
        Log::error("error store " + file.string() + " not read (" + error + "); read as empty");
        return Value();
    }
    if (text->empty()) return Value();
    std::optional<Value> store = Value::fromJson(*text, &error);
    if (!store || !store->isDictionary()) {
        fs::path aside = file;
        aside += ".corrupt";
        fs::rename(file, aside, ec);
        Log::error("error store " + file.string() + " is not a dictionary of lines" +
                   (ec ? "" : "; moved aside to " + aside.string()) + "; starting empty");
        return Value();
    }
    return *store;
}

std::string DataError::getCurrentHour() {
    return LocalTime::format("%Y%m%d%H");
}

Value DataError::getCurrentInfo() {
    Value current = getAllError()[getCurrentHour()];
    return current.isArray() ? current : Value();
}

void DataError::saveErrorInfo(const std::string& line) {
    Value store = getAllError();
    if (!store.isDictionary()) store = Value(Value::Dictionary{});
    std::string hour = getCurrentHour();
    Value lines = store[hour];
    if (!lines.isArray()) lines = Value(Value::Array{});
    lines.append(line);
    store.set(hour, std::move(lines));
    write(store);
}

void DataError::deleteAllError() {
    write(Value(Value::Dictionary{}));
}

DataError::Sent DataError::linesOf(const Value& store) {
    Sent sent;
    for (const auto& [hour, lines] : store.dictionary())
        sent[hour] = lines.count();
    return sent;
}

void DataError::deleteSent(const Sent& sent) {
    Value store = getAllError();
    if (!store.isDictionary()) return;
    Value kept(Value::Dictionary{});
    for (const auto& [hour, lines] : store.dictionary()) {
        auto it = sent.find(hour);
        std::size_t drop = it == sent.end() ? 0 : it->second;
        if (drop >= lines.count()) continue;
        Value rest(Value::Array{});
        for (std::size_t i = drop; i < lines.count(); ++i)
            rest.append(lines.at(i));
        kept.set(hour, std::move(rest));
    }
    write(kept);
}

bool DataError::write(const Value& store) {
    fs::path file = getFile();
    std::string error;
    if (file.empty() || !platform::AtomicFile::writeFileAtomically(file, store.toJson(), &error)) {
        Log::error("error store " + file.string() + " not written (" + error + "); kept as it was");
        return false;
    }
    return true;
}
