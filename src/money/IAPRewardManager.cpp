/*
 * Keeps the discount offers, the running offer and its end, loading them once when getInstance
 * first builds the instance and keeping all three together as one JSON text. init moves whatever
 * older storage it finds into the file. addItem feeds the list, check starts the first offer whose
 * conditions hold, and remainTime ends an offer once its hour is over. isReward goes through
 * remainTime, so any test of whether an offer runs may cut a clock-skewed end or end the offer
 * first. keptText_ mirrors the last text handed to the file, so save queues a write only when the
 * text changed.
 */
#include "money/IAPRewardManager.h"

#include "controller/AnswerLists.h"
#include "controller/ControllerSetup.h"
#include "controller/FileWriteQueue.h"
#include "controller/LocalTime.h"

#include "model/General.h"

#include "platform/AtomicFile.h"
#include "platform/Clock.h"
#include "platform/Log.h"
#include "platform/UserDefaults.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <system_error>

using platform::Value;

namespace {

// Held by unique_ptr so that resetForTests can drop it, and the next getInstance builds and reads
// anew.
std::unique_ptr<IAPRewardManager>& instance() {
    static std::unique_ptr<IAPRewardManager> manager;
    return manager;
}

std::int64_t nowSeconds() {
    // Whole seconds, rounded down, so every end and difference here is an integer number of
    // seconds.
    return static_cast<std::int64_t>(std::floor(ControllerSetup::clock().now()));
}

std::shared_ptr<platform::UserDefaults> defaults() {
    return ControllerSetup::defaults();
}

} // namespace

IAPRewardManager& IAPRewardManager::getInstance() {
    auto& manager = instance();
    if (!manager) {
        manager.reset(new IAPRewardManager());
        // init runs before the reference is handed out, so no caller sees an instance that has not
        // read what is kept.
        manager->init();
    }
    return *manager;
}

void IAPRewardManager::resetForTests() {
    instance().reset();
}

std::filesystem::path IAPRewardManager::file() {
    std::filesystem::path documents = ControllerSetup::current().paths.documentsDir();
    // With no Documents folder the path is empty; every caller checks this and then reads and
    // writes nothing.
    return documents.empty() ? documents : documents / "reward_items.json";
}

namespace {

// The offers' text as kept: on its way to the file, else the file's; none
// when there is none or it is past the bytes kept (with a line).
std::optional<std::string> keptText() {
    const std::filesystem::path path = IAPRewardManager::file();
    if (path.empty()) return std::nullopt;
    // A queued write is newer than the file on disk, so it is read first; otherwise a read just
    // after save would see the older content.
    if (std::optional<std::string> coming = FileWriteQueue::getInstance().coming(path)) return coming;
    std::error_code missing;
    // The error_code form of file_size makes a missing file read as no text instead of throwing.
    const std::uintmax_t size = std::filesystem::file_size(path, missing);
    if (missing) return std::nullopt;
    // The size is checked before reading, so an oversized file is never loaded into memory.
    if (size > AnswerLists::kMostKeptBytes) {
        platform::Log::error("the kept discount offers are " + std::to_string(size) +
                             " bytes, more than the game keeps; starting with none");
        return std::nullopt;
    }
    return platform::AtomicFile::readFile(path);
}

Value parseKept(const std::optional<std::string>& text) {
    if (!text) return Value();
    std::optional<Value> value = Value::fromJson(*text, nullptr, {}, AnswerLists::kMostKeptValues);
    if (value) return std::move(*value);
    platform::Log::error("the kept discount offers are damaged; starting with none");
    return Value();
}

// The offers of a kept file: its "offers", or the whole of a file an
// earlier version wrote (the offers alone).
bool isWhole(const Value& kept) {
    // Offer keys are decimal ids, so a dictionary of offers alone never has an "offers" key; that
    // key alone tells the two layouts apart.
    return kept.isDictionary() && kept.contains(IAPRewardManager::kOffersField);
}

Value offersOf(const Value& kept) {
    return isWhole(kept) ? kept[IAPRewardManager::kOffersField] : kept;
}

Value archiveOf(const std::vector<std::pair<std::string, IAPRewardItem>>& items) {
    Value archived = Value::Dictionary{};
    for (const auto& [key, item] : items)
        archived.set(key, item.encodeWithCoder());
    return archived;
}

} // namespace

Value IAPRewardManager::kept() {
    return offersOf(parseKept(keptText()));
}

std::string IAPRewardManager::textToKeep() const {
    Value kept = Value::Dictionary{};
    kept.set(kOffersField, archiveOf(items_));
    // The id is stored as a string because the offer keys are strings, and init matches it with
    // stringValue.
    if (current_) kept.set(kCurrentField, std::to_string(current_->iapID));
    // The end is written even when no offer runs, because the day rule counts from the previous
    // offer's end.
    kept.set(kFinishedField, finishTime_);
    return kept.toJson();
}

void IAPRewardManager::init() {
    current_.reset();
    finishTime_ = 0;
    keptText_.clear();
    auto store = defaults();
    // Where an earlier version kept what the file holds now: the offers in
    // the user defaults, or in the file alone with the running offer in the
    // user defaults.
    Value oldItems = store ? store->get(kItemsKey) : Value();
    Value kept;
    // The file is read only when the defaults carry no offers; offers still in the defaults win
    // over the file.
    if (oldItems.isNull()) {
        std::optional<std::string> text = keptText();
        kept = parseKept(text);
        // keptText_ starts as the file's text, so a save that changes nothing writes nothing.
        if (text) keptText_ = std::move(*text);
    }
    Value currentId;
    // Only the whole layout carries the running offer and its end; with the older layout, or with
    // no file, they come from the defaults.
    if (isWhole(kept)) {
        currentId = kept[kCurrentField];
        finishTime_ = kept[kFinishedField].longLongValue();
    } else if (store) {
        currentId = store->get(kCurrentKey);
        finishTime_ = store->get(kFinishedKey).longLongValue();
    }
    // An end before 1970, which no clock gives, is over.
    finishTime_ = std::max<std::int64_t>(finishTime_, 0);
    items_ = itemsOf(oldItems.isNull() ? offersOf(kept) : oldItems);
    // The running offer is the list entry with that key; an id that matches no entry leaves no
    // offer running.
    if (!currentId.isNull()) {
        for (const auto& [key, item] : items_)
            if (key == currentId.stringValue()) current_ = item;
    }
    // Without defaults or without a file there is nowhere to move anything, so any old keys stay
    // where they are.
    if (!store || file().empty()) return;
    const bool inDefaults =
        !oldItems.isNull() || !store->get(kCurrentKey).isNull() || !store->get(kFinishedKey).isNull();
    if (!inDefaults) return;
    // When the file already has the whole layout, anything left in the defaults is removed without
    // being read.
    if (!isWhole(kept)) {
        // Moved to the file at once, the one time, then taken out of the defaults.
        std::string text = textToKeep();
        FileWriteQueue& writer = FileWriteQueue::getInstance();
        // Writing directly while a queued write is pending would let that older write land later
        // and overwrite this text.
        if (writer.coming(file())) {
            // A write of the file on its way would land after this one.
            writer.write(file(), text, FileWriteQueue::AtTheEnd::Written);
        } else {
            std::error_code ignored;
            platform::AtomicFile::createFolders(file().parent_path(), ignored);
            std::string error;
            if (!platform::AtomicFile::writeFileAtomically(file(), text, &error)) {
                platform::Log::error("could not write " + file().filename().string() + ": " + error +
                                     "; the discount offers stay in the user defaults");
                // Returning before the keys are removed leaves them in the defaults, so the next
                // start tries the move again.
                return;
            }
        }
        keptText_ = std::move(text);
    }
    for (const char* key : {kItemsKey, kCurrentKey, kFinishedKey})
        store->remove(key);
}

std::vector<std::pair<std::string, IAPRewardItem>> IAPRewardManager::allLocalItems() {
    // This reads what is kept afresh, not items_, so it shows only what has reached the file or is
    // queued for it.
    return itemsOf(kept());
}

std::vector<std::pair<std::string, IAPRewardItem>> IAPRewardManager::itemsOf(const Value& stored) {
    std::vector<std::pair<std::string, IAPRewardItem>> out;
    if (stored.isNull()) return out;
    if (!stored.isDictionary()) {
        platform::Log::error("the stored discount offers are not a dictionary; starting with none");
        return out;
    }
    // A record that cannot be read is skipped and the rest are still loaded.
    for (const auto& [key, archive] : stored.dictionary()) {
        std::optional<IAPRewardItem> item = IAPRewardItem::initWithCoder(archive);
        if (!item) {
            platform::Log::error("an unreadable stored discount offer " + key + " was dropped");
            continue;
        }
        out.emplace_back(key, *item);
    }
    return out;
}

void IAPRewardManager::save() {
    // Off the main thread, and only when something changed; the game's end waits for it.
    std::string text = textToKeep();
    // keptText_ is updated before the queued write lands; readers in the meantime get the queued
    // text through keptText.
    if (text == keptText_ || file().empty()) return;
    keptText_ = text;
    FileWriteQueue::getInstance().write(file(), std::move(text), FileWriteQueue::AtTheEnd::Written);
}

void IAPRewardManager::addItem(const IAPRewardItem& item) {
    std::string key = std::to_string(item.iapID);
    bool replaced = false;
    // An offer with a known id is replaced where it stands, so it keeps its place in the order in
    // which offers are tried.
    for (auto& [k, stored] : items_)
        if (k == key) {
            stored = item;
            replaced = true;
        }
    if (!replaced) {
        // The cap applies to new ids only; replacing an offer is always allowed.
        if (items_.size() >= kMostOffers) {
            platform::Log::error("game server: " + std::to_string(kMostOffers) +
                                 " discount offers are kept already; a new one is refused");
            return;
        }
        items_.emplace_back(key, item);
    }
    save();
    // check may start this very offer, and startReward then saves a second time.
    check();
}

bool IAPRewardManager::conditionsHold(const IAPRewardItem& item) const {
    int hour = LocalTime::now().tm_hour;
    float start = item.startTime, end = item.endTime;
    // With 9 and 18 the hours 9 to 18 pass, both included; with 22 and 2 the window wraps past
    // midnight and 23 and 1 pass; equal hours never pass.
    bool inWindow = start < end   ? start <= hour && hour <= end
                    : start > end ? hour >= start || hour <= end
                                  : false;
    if (!inWindow) return false;
    if (static_cast<unsigned>(General::floorInfoMap.size()) < static_cast<unsigned>(item.floor)) return false;
    // totalPrice_ is 0 until setTotalPrice is called, so any positive condition price fails before
    // then.
    if (totalPrice_ < static_cast<float>(item.conditionPrice)) return false;
    const UserInfo& user = General::userInfo[0];
    if (user.boxShowCount < item.boxShowCount) return false;
    std::int64_t now = nowSeconds();
    // Calendar days since 1970 between now and the previous offer's start (its end minus an hour):
    // a start on day 19000 and now on day 19002 pass day 2 and fail day 3. With no offer ever run,
    // the end 0 gives a start of -3600, which divides to day 0.
    if (now / 86400 - (finishTime_ - kDuration) / 86400 < item.day) return false;
    return user.gems <= item.remainGems;
}

void IAPRewardManager::check() {
    // Only one offer runs at a time; isReward here may first end an offer whose hour is over.
    if (isReward() || items_.empty()) return;
    // Offers are tried in list order and the first one that qualifies is started; the rest wait
    // for a later check.
    for (const auto& [key, item] : items_) {
        if (!conditionsHold(item)) continue;
        startReward(kDuration, item);
        return;
    }
}

void IAPRewardManager::startReward(std::int64_t seconds, const IAPRewardItem& item) {
    if (isReward()) return;
    finishTime_ = nowSeconds() + seconds;
    current_ = item;
    save();
}

std::int64_t IAPRewardManager::remainTime() {
    std::int64_t now = nowSeconds();
    std::int64_t diff = finishTime_ - now;
    // When the clock is set back: an end at T+1800 read at T-7200 gives 9000 seconds, so the end
    // becomes one hour from now. This runs before the test for a running offer, so a finished
    // offer's end is cut too.
    if (diff > kDuration) {
        finishTime_ = now + kDuration;
        save();
        diff = kDuration;
    }
    if (!current_) return -1;
    // The offer ends, but the zero or negative difference is still returned; finishTime_ is kept
    // as the previous offer's end for the day rule.
    if (diff <= 0) finishReward();
    return diff;
}

void IAPRewardManager::finishReward() {
    if (current_) {
        std::string key = std::to_string(current_->iapID);
        // The offer leaves the list for good, so check can never start it again; its end stays in
        // finishTime_.
        std::erase_if(items_, [&](const auto& entry) { return entry.first == key; });
    }
    current_.reset();
    save();
}
