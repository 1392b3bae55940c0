/*
 * Finds the floor and resident art the art cache lacks, fetches it name by name on a serial
 * background queue, and reports progress through the shell's progress view on the main run loop.
 * downloadResource builds the missing lists, resets the counters and posts one task per name. Each
 * task's result comes back on the run loop to finished, which raises done_ or lowers total_ and
 * relabels the view. Each pass has its own shared cancellation flag, so after a stop, queued tasks
 * skip the fetch and late results are ignored. When done meets total, or on a stop, removeLater
 * takes the view away.
 */
#include "controller/ResourceDownloader.h"

#include "controller/AppShellInterface.h"
#include "controller/ArtInterface.h"
#include "controller/ControllerSetup.h"

#include "model/XMLInfo.h"

#include "platform/RunLoop.h"
#include "platform/SerialQueue.h"
#include "platform/Value.h"

#include <cstdio>
#include <set>
#include <sstream>

namespace {

// The run-loop name of the delayed removal, used both to schedule and to cancel it, so a newer
// removal replaces an older one.
constexpr const char* kRemoveName = "removeResourceProcessView";
// Inclusive range of citizen table ids whose part art is fetched; rows outside it add no names.
constexpr int kFirstCitizenArt = 60000;
constexpr int kLastCitizenArt = 79999;

// snprintf truncates to the 64-byte buffer rather than overrunning it; done 3 of total 10 ends the
// label with " 3/10".
std::string progressText(int done, int total) {
    char text[64];
    std::snprintf(text, sizeof text, "资源更新中 %d/%d", done, total);
    return text;
}

// The names the art cache does not know, each once, in order.
std::vector<std::string> missing(const std::vector<std::string>& names) {
    // The set keeps only the first occurrence, so a part id shared by several residents is checked
    // and fetched once, in the order first seen.
    ArtInterface& art = ControllerSetup::artInterface();
    std::set<std::string> seen;
    std::vector<std::string> result;
    for (const std::string& name : names)
        if (seen.insert(name).second && !art.isExist(name)) result.push_back(name);
    return result;
}

} // namespace

ResourceDownloader& ResourceDownloader::getInstance() {
    static ResourceDownloader downloader;
    return downloader;
}

ResourceDownloader::~ResourceDownloader() = default;

// The flag is raised before waiting, so tasks still queued skip their fetch; then the run loop
// drops what it holds for this downloader, including a pending removal, before the counters are
// zeroed.
void ResourceDownloader::resetForTests() {
    ResourceDownloader& downloader = getInstance();
    if (downloader.cancelled_) *downloader.cancelled_ = true;
    downloader.waitForQueue();
    if (platform::RunLoop* loop = ControllerSetup::current().runLoop) loop->cancelAll(&downloader);
    downloader.cancelled_.reset();
    downloader.outstanding_ = downloader.done_ = downloader.total_ = 0;
    downloader.viewShown_ = false;
}

void ResourceDownloader::waitForQueue() {
    if (queue_) queue_->waitIdle();
}

std::vector<std::string> ResourceDownloader::partNames(const std::string& decoration) {
    // One row per position of the part list, each with up to two name formats; a null slot adds
    // nothing.
    static const char* const kForms[8][2] = {
        {"%d.png", nullptr}, {"%d.png", nullptr},      {"%d_o.png", nullptr},    {"%d_o.png", nullptr},
        {"%d.png", nullptr}, {"%d_l.png", "%d_r.png"}, {"%d_l.png", "%d_r.png"}, {"%d.png", nullptr}};
    std::vector<std::string> names;
    std::stringstream parts(decoration);
    std::string part;
    // Reads at most 8 comma-separated parts; "101,0,305" gives "101.png" and "305_o.png", while a
    // 12 in position 5 gives "12_l.png" and "12_r.png".
    for (int position = 0; position < 8 && std::getline(parts, part, ','); ++position) {
        int id = platform::Value(part).intValue();
        if (id == 0) continue;
        for (const char* form : kForms[position]) {
            if (form == nullptr) continue;
            // Names longer than the 32-byte buffer are truncated by snprintf.
            char name[32];
            std::snprintf(name, sizeof name, form, id);
            names.push_back(name);
        }
    }
    return names;
}

// One name per key of the floor table, such as "<key>_f.png", before the cache filter.
std::vector<std::string> ResourceDownloader::missingFloorArt() {
    std::vector<std::string> names;
    for (const auto& entry : XMLInfo::floors())
        names.push_back(std::to_string(entry.first) + "_f.png");
    return missing(names);
}

std::vector<std::string> ResourceDownloader::missingCitizenArt() {
    std::vector<std::string> names;
    // The names of all qualifying rows are gathered first, so missing() removes duplicates across
    // rows.
    for (const auto& [id, row] : XMLInfo::citizens()) {
        if (id < kFirstCitizenArt || id > kLastCitizenArt) continue;
        for (std::string& name : partNames(row.decoration))
            names.push_back(std::move(name));
    }
    return missing(names);
}

bool ResourceDownloader::downloadResource(bool onWifi) {
    platform::RunLoop* loop = ControllerSetup::current().runLoop;
    // A pass runs while outstanding_ is above zero; the lists are computed before any state
    // changes, so an empty result leaves the counters and the view untouched.
    if (!onWifi || isRunning() || loop == nullptr) return false;
    std::vector<std::string> floors = missingFloorArt();
    std::vector<std::string> citizens = missingCitizenArt();
    const int total = static_cast<int>(floors.size() + citizens.size());
    if (total == 0) return false;

    // Created once on first use and reused by later passes.
    if (!queue_) queue_ = std::make_unique<platform::SerialQueue>("art");
    // A fresh flag per pass: tasks of a stopped pass keep the old, raised flag while the new
    // pass's tasks see false.
    cancelled_ = std::make_shared<std::atomic<bool>>(false);
    loop->cancel(this, kRemoveName); // the view of the last pass stays for this one
    outstanding_ = total;
    done_ = 0;
    total_ = total;
    // The first call shows the view with 0/total.
    showResourceProcess(done_, total_);
    auto enqueue = [&](const std::vector<std::string>& names, const char* folder, bool citizen) {
        for (const std::string& name : names) {
            // Each task holds its own copy of the flag pointer, so the flag outlives a later pass
            // replacing cancelled_.
            auto cancelled = cancelled_;
            ArtInterface* art = &ControllerSetup::artInterface();
            // The background part checks the flag before fetching; the result runs on *loop and
            // checks again, because a stop may come after the fetch.
            queue_->async([art, cancelled, name,
                           folder] { return !*cancelled && art->downLoadImageFromNet(name, folder); },
                          *loop,
                          [this, cancelled, citizen, name](bool fetched) {
                              if (!*cancelled) finished(fetched, citizen, name);
                          });
        }
    };
    enqueue(floors, "Floors", false);
    enqueue(citizens, "Citizens", true);
    return true;
}

void ResourceDownloader::finished(bool fetched, bool citizen, const std::string& name) {
    // Worked example: total 10 with 9 fetched and 1 failed ends at done 9, total 9, so the last
    // call sees done == total.
    --outstanding_;
    if (fetched)
        ++done_;
    else
        --total_;
    showResourceProcess(done_, total_);
    if (citizen) ControllerSetup::artInterface().removeImageNamed(name);
}

// The first call only shows the label and marks the view shown; later calls relabel it and, once
// done equals total, show the done text and schedule removal.
void ResourceDownloader::showResourceProcess(int done, int total) {
    AppShellInterface& shell = ControllerSetup::shell();
    if (!viewShown_) {
        viewShown_ = true;
        shell.showResourceProcess(progressText(done, total));
        return;
    }
    shell.showResourceProcess(progressText(done, total));
    if (done == total) {
        shell.showResourceProcess(kDoneText);
        removeLater();
    }
}

void ResourceDownloader::removeResourceProcessView() {
    // Does nothing once the view is gone, so repeated or delayed removals are harmless.
    if (!viewShown_) return;
    viewShown_ = false;
    ControllerSetup::shell().removeResourceProcessView();
}

void ResourceDownloader::stopDownloadResource() {
    if (cancelled_) *cancelled_ = true;
    // Zeroing outstanding_ lets a new pass start at once; this pass's late results see the raised
    // flag and leave the counters alone.
    outstanding_ = 0;
    if (!viewShown_) return;
    ControllerSetup::shell().showResourceProcess(kStoppedText);
    removeLater();
}

void ResourceDownloader::removeLater() {
    platform::RunLoop* loop = ControllerSetup::current().runLoop;
    // Without a run loop the view goes at once; otherwise any pending removal is cancelled first,
    // so only the latest delay counts.
    if (loop == nullptr) {
        removeResourceProcessView();
        return;
    }
    loop->cancel(this, kRemoveName);
    loop->performAfter(kRemoveDelay, this, kRemoveName, [this] { removeResourceProcessView(); });
}
