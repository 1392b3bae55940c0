#include "platform/UserDefaults.h"

#include "platform/AtomicFile.h"
#include "platform/Log.h"
#include "platform/RunLoop.h"

#include <ctime>
#include <system_error>

namespace platform {

UserDefaults::UserDefaults(std::filesystem::path file)
    : file_(std::move(file)), values_(Value::Dictionary()) {
    load();
}

UserDefaults::~UserDefaults() {
    std::lock_guard lock(mutex_);
    if (dirty_) writeLocked();
}

void UserDefaults::writeOncePerTurn(RunLoop* loop) {
    std::lock_guard lock(mutex_);
    if (dirty_) writeLocked();
    loop_ = weak_from_this().expired() ? nullptr : loop;
    writePosted_ = false; // a write posted on the old loop finds nothing to do
}

void UserDefaults::load() {
    std::error_code ec;
    if (!std::filesystem::exists(std::filesystem::symlink_status(file_, ec))) return; // a fresh start
    std::string problem;
    std::optional<std::string> text = AtomicFile::readFile(file_, &problem);
    if (text) {
        std::optional<Value> root = Value::fromJson(*text, &problem);
        if (root && root->isDictionary()) {
            values_ = std::move(*root);
            return;
        }
        if (root) problem = "not a JSON object";
    }
    // Keep the bad file for a look later rather than writing over it.
    std::filesystem::path aside = file_;
    aside += ".corrupt-" + std::to_string(std::time(nullptr));
    for (int n = 1; std::filesystem::exists(std::filesystem::symlink_status(aside, ec)); ++n) {
        aside = file_;
        aside += ".corrupt-" + std::to_string(std::time(nullptr)) + "-" + std::to_string(n);
    }
    std::filesystem::rename(file_, aside, ec);
    if (ec) {
        writable_ = false;
        loadError_ = "user defaults " + file_.string() + " unreadable (" + problem +
                     ") and not moved aside (" + ec.message() + "); changes will not be saved";
    } else {
        loadError_ = "user defaults " + file_.string() + " unreadable (" + problem + "); kept as " +
                     aside.string() + ", starting empty";
    }
    Log::error(loadError_);
}

Value UserDefaults::get(std::string_view key) const {
    std::lock_guard lock(mutex_);
    return values_[key];
}

void UserDefaults::set(std::string_view key, Value value) {
    if (value.isNull()) {
        remove(key);
        return;
    }
    std::lock_guard lock(mutex_);
    if (values_.contains(key) && values_[key] == value) return; // nothing to write
    values_.set(key, std::move(value));
    changedLocked();
}

void UserDefaults::remove(std::string_view key) {
    std::lock_guard lock(mutex_);
    if (!values_.remove(key)) return;
    changedLocked();
}

void UserDefaults::changedLocked() {
    dirty_ = true;
    if (loop_ == nullptr) {
        writeLocked();
        return;
    }
    if (writePosted_) return;
    writePosted_ = true;
    loop_->post([weak = weak_from_this()] {
        if (auto self = weak.lock()) {
            std::lock_guard lock(self->mutex_);
            self->writePosted_ = false;
            if (self->dirty_) self->writeLocked();
        }
    });
}

bool UserDefaults::synchronize() {
    std::lock_guard lock(mutex_);
    return !dirty_ || writeLocked();
}

bool UserDefaults::writeLocked() {
    if (!writable_) return false;
    std::error_code ec;
    AtomicFile::createFolders(file_.parent_path(), ec);
    std::string error;
    // Sign-in tokens live here too: only the player may read the file.
    if (!AtomicFile::writeFileAtomically(file_, values_.toJson(), &error, 0600)) {
        Log::error("user defaults not saved: " + error);
        return false;
    }
    dirty_ = false;
    return true;
}

} // namespace platform
