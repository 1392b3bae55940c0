#pragma once

#include "platform/Value.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace platform {
class HttpClient;
class SerialQueue;
} // namespace platform

// Posts reports outside the numbered actions to the report endpoint of the
// game server (gameHost + "/weibo/dev/index.php"): type 6, the stored error
// lines, and type 7, a save that a restore replaced. The server confirms with
// the JSON object {"state": 1}; anything else (another answer, an HTTP error,
// a failed transfer) changes nothing and the data goes out with the next
// report of its type. Main thread; the answer comes back on the run loop.
class DataHttpEngine {
  public:
    static constexpr const char* kPath = "/weibo/dev/index.php";

    // The device facts every report carries.
    struct Device {
        std::string uid;         // "<device key>-brask"
        std::string version;     // the operating system's
        std::string model;       // the hardware's
        std::string gameVersion; // the game's
        bool jailbroken = false;
        std::optional<std::string> weiboId; // only while Sina Weibo is logged in
    };

    static DataHttpEngine& getInstance();
    ~DataHttpEngine();

    // One report, started on the main thread: what it sends is taken now
    // (type 6: the error store, when it holds lines), or read on the save's
    // queue and handed back on the run loop (type 7: "error.json", when
    // there is one); on the report queue, `reachable` is asked whether
    // the network can be reached (it may block there, until the game's end
    // stops it), and only then is the report posted (back on the main
    // thread). The confirmation removes exactly what was sent. Other types,
    // and types with nothing to send, send nothing.
    void sendReport(int type, const Device& device, std::function<bool()> reachable);
    // Waits until the report queue is idle. For tests.
    void waitForQueue();
    // The game's end, while the run loop is still there: the reports waiting
    // on the queue are dropped (their data stays for the next report), the
    // one under way ends (the game stops its reachability checks first, so
    // it does at once) and the client goes (a report on its way is
    // cancelled). Nothing of the engine reaches the run loop afterwards.
    void shutdown();

    // Posts a report of type 6 or 7 (others are ignored); `confirmed` runs
    // when the server confirms it.
    void sendRequest(const Device& device, int type, const std::string& data,
                     std::function<void()> confirmed);
    // Reports posted and not answered yet.
    int pendingCount() const { return pending_; }
    // Whether an answer (its body as read as JSON; none: not JSON) confirms a report.
    static bool isConfirmation(const std::optional<platform::Value>& answer);

    // Waits for the report queue and drops the HTTP client (what is running
    // is cancelled). For tests only.
    static void resetForTests();

  private:
    DataHttpEngine() = default;
    // Queues a report whose data is taken: the reachability check on the
    // report queue, then the post on the run loop.
    void queueReport(int type, const Device& device, std::function<bool()> reachable, std::string text,
                     std::function<void()> confirmed);

    std::unique_ptr<platform::HttpClient> client_;
    std::unique_ptr<platform::SerialQueue> queue_;
    int pending_ = 0;
    unsigned shutdowns_ = 0;
};
