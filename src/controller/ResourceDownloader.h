#pragma once

#include <atomic>
#include <memory>
#include <string>
#include <vector>

namespace platform {
class SerialQueue;
}

// The art pass: on Wi-Fi, the floor art ("<template>_f.png" of every floor
// kind, from the art folder "Floors") and the resident part art (of the
// resident templates 60000-79999, from "Citizens") that the device does not
// have are fetched one at a time on the art queue, with a small progress
// view on the window: "资源更新中 done/total", where a fetched picture
// raises done and a failed one lowers total; when they meet, "资源更新完成！"
// and the view goes 1.0 s later. One pass at a time. Main thread.
class ResourceDownloader {
  public:
    static constexpr double kRemoveDelay = 1.0;
    static constexpr const char* kDoneText = "资源更新完成！";
    static constexpr const char* kStoppedText = "停止下载!";

    static ResourceDownloader& getInstance();
    ~ResourceDownloader();

    // The art names of a resident's part list ("101,201,…" by position):
    // positions 0, 1, 4 and 7 give "<id>.png", 2 and 3 "<id>_o.png", 5 and 6
    // "<id>_l.png" and "<id>_r.png"; ids reading as 0 and positions above 7
    // are skipped.
    static std::vector<std::string> partNames(const std::string& decoration);
    // The floor art and the resident art of the loaded tables that the
    // device does not have, each name once.
    static std::vector<std::string> missingFloorArt();
    static std::vector<std::string> missingCitizenArt();

    // Starts a pass when on Wi-Fi and no pass runs; whether one started
    // (nothing missing starts none and shows nothing).
    bool downloadResource(bool onWifi);
    bool isRunning() const { return outstanding_ > 0; }
    // The progress view's label for done of total (shown when new).
    void showResourceProcess(int done, int total);
    void removeResourceProcessView();
    // Drops what is still queued, says "停止下载!" and removes the view 1.0 s later.
    void stopDownloadResource();

    // Waits until the art queue is idle (the results are then posted). For tests.
    void waitForQueue();
    // Stops any pass and forgets the view. For tests only.
    static void resetForTests();

  private:
    ResourceDownloader() = default;
    void finished(bool fetched, bool citizen, const std::string& name);
    void removeLater();

    std::unique_ptr<platform::SerialQueue> queue_;
    std::shared_ptr<std::atomic<bool>> cancelled_; // the running pass's
    int outstanding_ = 0;
    int done_ = 0;
    int total_ = 0;
    bool viewShown_ = false;
};
