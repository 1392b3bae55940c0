/*
 * Reads the scripted address book from a JSON file and answers access requests on a thread of
 * their own. allPeople checks that the file exists and how large it is, reads and parses it, then
 * builds a Person from each dictionary entry and loads each thumbnail relative to the file's
 * folder. Failures give an empty book or a person without a picture, plus an error line.
 * requestAccess joins the previous answer thread before starting another, and the destructor joins
 * the last, so at most one answer thread runs at a time.
 */
#include "services/AddressBook.h"

#include "platform/AtomicFile.h"
#include "platform/Log.h"
#include "platform/Value.h"

#include <filesystem>
#include <system_error>

namespace {

namespace fs = std::filesystem;

// A text field of the file: strings only, anything else counts as missing.
std::string textOf(const platform::Value& person, std::string_view key) {
    const platform::Value& value = person[key];
    return value.isString() ? value.stringValue() : std::string();
}

std::optional<std::string> readThumbnail(const fs::path& folder, const std::string& name) {
    if (name.empty()) return std::nullopt;
    // An absolute picture path is used as it is; a relative one is joined to the contacts file's
    // folder.
    fs::path path = fs::path(name).is_absolute() ? fs::path(name) : folder / name;
    std::error_code error;
    std::uintmax_t size = fs::file_size(path, error);
    // The size is checked before reading, so an oversized picture is never loaded. A missing file
    // shows up here as `error`.
    if (error || size > ScriptedAddressBook::kMaxThumbnailSize) {
        platform::Log::error("contact picture " + path.string() + " is missing or larger than 1 MiB; left out");
        return std::nullopt;
    }
    std::string readError;
    std::optional<std::string> bytes = platform::AtomicFile::readFile(path, &readError);
    if (!bytes) platform::Log::error("contact picture " + path.string() + " not read (" + readError + "); left out");
    return bytes;
}

} // namespace

ScriptedAddressBook::~ScriptedAddressBook() {
    if (answering_.joinable()) answering_.join();
}

void ScriptedAddressBook::requestAccess(AccessAnswer answer) {
    // One dialog at a time: the last one has answered before the next opens.
    if (answering_.joinable()) answering_.join();
    // The grant is copied when the request is made, so a later setGranted does not change an
    // answer still pending.
    bool granted = granted_;
    answering_ = std::thread([this, granted, answer = std::move(answer)] {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            // The id is written under the mutex because lastAnswerThread reads it from another
            // thread.
            answerThread_ = std::this_thread::get_id();
        }
        // With no callback the thread still records its id.
        if (answer) answer(granted);
    });
}

std::thread::id ScriptedAddressBook::lastAnswerThread() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return answerThread_;
}

std::vector<AddressBook::Person> ScriptedAddressBook::allPeople() {
    std::vector<Person> people;
    if (file_.empty()) return people;
    fs::path file(file_);
    std::error_code error;
    // A missing file, or one whose existence cannot be checked, is an empty book with no error
    // line.
    if (!fs::exists(file, error)) return people;
    std::uintmax_t size = fs::file_size(file, error);
    if (error || size > kMaxFileSize) {
        platform::Log::error("contacts file " + file.string() + " cannot be read or is larger than 4 MiB; no contacts");
        return people;
    }
    std::string readError;
    std::optional<std::string> text = platform::AtomicFile::readFile(file, &readError);
    if (!text) {
        platform::Log::error("contacts file " + file.string() + " not read (" + readError + "); no contacts");
        return people;
    }
    std::string parseError;
    std::optional<platform::Value> root = platform::Value::fromJson(*text, &parseError);
    // The error line says whether the text failed to parse or parsed to something other than an
    // array.
    if (!root || !root->isArray()) {
        platform::Log::error("contacts file " + file.string() + " is not a JSON array of people (" +
                             (root ? std::string("another kind") : parseError) + "); no contacts");
        return people;
    }
    for (const platform::Value& entry : root->array()) {
        // Entries that are not dictionaries are skipped, and so are phone entries that are not
        // dictionaries.
        if (!entry.isDictionary()) continue;
        Person person;
        person.recordId = entry["recordId"].intValue();
        person.firstName = textOf(entry, "firstName");
        person.lastName = textOf(entry, "lastName");
        for (const platform::Value& phone : entry["phones"].array())
            if (phone.isDictionary()) person.phones.push_back({textOf(phone, "label"), textOf(phone, "value")});
        person.thumbnail = readThumbnail(file.parent_path(), textOf(entry, "thumbnail"));
        people.push_back(std::move(person));
    }
    return people;
}
