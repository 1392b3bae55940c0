/*
 * Sends reports of types 6 and 7 to the game server through an HTTP client that is made on first
 * use, after a reachability check that runs on a serial queue. sendReport gathers the data: the
 * error store is taken at once, while the kept damaged save is read asynchronously. queueReport
 * runs `reachable` on the queue and hands its result to the run loop. sendRequest then posts the
 * form, and on a confirming answer runs the closure that deletes what was sent. shutdowns_ works
 * as a generation counter, so callbacks that captured an older value drop their report, and
 * pending_ counts posts still waiting for an answer.
 */
#include "controller/DataHttpEngine.h"

#include "controller/ControllerSetup.h"
#include "controller/DataError.h"
#include "controller/JsonData.h"

#include "platform/HttpClient.h"
#include "platform/Log.h"
#include "platform/RunLoop.h"
#include "platform/SerialQueue.h"
#include "platform/Value.h"

using platform::HttpClient;
using platform::Log;

// A function-local static, made on the first call and shared by every caller.
DataHttpEngine& DataHttpEngine::getInstance() {
    static DataHttpEngine engine;
    return engine;
}

DataHttpEngine::~DataHttpEngine() = default;

void DataHttpEngine::resetForTests() {
    DataHttpEngine& engine = getInstance();
    // Bumping the counter makes any save read still on its way see a newer generation at its check
    // and drop its report, just as shutdown does.
    ++engine.shutdowns_;
    engine.waitForQueue();
    engine.client_.reset();
    engine.pending_ = 0;
}

void DataHttpEngine::waitForQueue() {
    if (queue_) queue_->waitIdle();
}

void DataHttpEngine::shutdown() {
    ++shutdowns_; // a kept damaged save on its way from the disk is not reported
    if (queue_) {
        // cancel(this) drops the jobs queued with this engine as owner, and waitIdle then waits
        // for the one running; reachability checks still waiting would otherwise run and post to
        // the run loop.
        queue_->cancel(this);
        queue_->waitIdle();
    }
    // pending_ is reset along with the client, so pendingCount starts from 0 for any client made
    // later.
    client_.reset();
    pending_ = 0;
}

void DataHttpEngine::sendReport(int type, const Device& device, std::function<bool()> reachable) {
    platform::RunLoop* loop = ControllerSetup::current().runLoop;
    // Any other type, or no run loop to answer on, returns before any data is read or marked for
    // removal.
    if ((type != 6 && type != 7) || loop == nullptr) return;
    if (type == 7) {
        // The kept damaged save is read on the save's queue, never waited for here.
        JsonData::getInstance().readErrorData(
            [this, device, reachable = std::move(reachable),
             begun = shutdowns_](std::optional<std::string> replaced) mutable {
                if (!replaced || shutdowns_ != begun) return;
                // The confirmation hands deleteErrorDataIf the exact text that was sent, not
                // whatever the save holds when the answer comes.
                std::string text = *replaced;
                queueReport(7, device, std::move(reachable), *replaced,
                            [text] { JsonData::getInstance().deleteErrorDataIf(text); });
            });
        return;
    }
    platform::Value store = DataError::getInstance().getAllError();
    // The per-key line counts in `sent` are a snapshot taken now, and the confirmation passes that
    // same snapshot to deleteSent.
    DataError::Sent sent = DataError::getInstance().linesOf(store);
    std::size_t lines = 0;
    for (const auto& entry : sent)
        lines += entry.second;
    // An empty store, or one whose counts are all zero, sends nothing.
    if (lines == 0) return;
    queueReport(6, device, std::move(reachable), store.toJson(),
                [sent] { DataError::getInstance().deleteSent(sent); });
}

void DataHttpEngine::queueReport(int type, const Device& device, std::function<bool()> reachable,
                                 std::string text, std::function<void()> confirmed) {
    platform::RunLoop* loop = ControllerSetup::current().runLoop;
    if (loop == nullptr) return;
    // The queue is made on the first report and kept until the engine ends.
    if (!queue_) queue_ = std::make_unique<platform::SerialQueue>("reports");
    // The job is tagged with this engine as owner (shutdown cancels by that tag); the job runs on
    // the queue, and its result goes to the closure on the run loop. An empty `reachable` counts
    // as unreachable.
    queue_->async(
        this, [reachable = std::move(reachable)] { return reachable && reachable(); }, *loop,
        [this, type, device, text = std::move(text), confirmed = std::move(confirmed)](bool reached) {
            if (!reached) {
                Log::info("report of type " + std::to_string(type) + " not sent: no network");
                return;
            }
            sendRequest(device, type, text, confirmed);
        });
}

bool DataHttpEngine::isConfirmation(const std::optional<platform::Value>& answer) {
    if (!answer || !answer->isDictionary()) return false;
    const platform::Value& state = (*answer)["state"];
    // Both {"state": 1} and {"state": "1"} confirm; {"state": 0}, a JSON array or a body that is
    // not JSON do not.
    return state.isNumber() ? state.intValue() == 1 : state.stringValue() == "1";
}

void DataHttpEngine::sendRequest(const Device& device, int type, const std::string& data,
                                 std::function<void()> confirmed) {
    // sendRequest is public, so it checks the type again for callers that bypass sendReport.
    if (type != 6 && type != 7) return;
    const ControllerSetup& setup = ControllerSetup::current();
    if (setup.runLoop == nullptr) {
        Log::error("report of type " + std::to_string(type) + " not sent: no run loop to answer on");
        return;
    }
    // The client takes the settings of the setup current at its first post; later changes apply
    // only once shutdown or resetForTests has dropped it.
    if (!client_)
        client_ =
            std::make_unique<HttpClient>(*setup.runLoop, HttpClient::Config::fromSettings(setup.settings));
    platform::Url::Fields form = {
        {"data", data},
        {"uid", device.uid},
        {"type", std::to_string(type)},
        {"version", device.version},
        {"model", device.model},
        {"gameVersion", device.gameVersion},
        {"jailbroken", device.jailbroken ? "1" : "0"},
    };
    if (device.weiboId) form.emplace_back("weibo_id", *device.weiboId);
    HttpClient::Request request =
        HttpClient::Request::post(setup.settings.gameHost() + kPath, std::move(form));
    request.userData.set("type", type);
    request.parseJson = true;
    // Counted before the send and uncounted in the answer callback, whatever the outcome.
    ++pending_;
    client_->send(
        std::move(request), [this, type, confirmed = std::move(confirmed)](HttpClient::Result result) {
            --pending_;
            // Anything but a succeeded transfer with a confirming body leaves the data in place;
            // the log names the transfer error if there is one, else the HTTP status.
            if (result.succeeded() && isConfirmation(result.json)) {
                if (confirmed) confirmed();
                return;
            }
            Log::info("report of type " + std::to_string(type) + " not confirmed (" +
                      (result.error != HttpClient::Error::None ? HttpClient::errorName(result.error)
                                                               : "HTTP " + std::to_string(result.status)) +
                      "); its data stays for the next report");
        });
}
