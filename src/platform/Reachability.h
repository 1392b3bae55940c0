#pragma once

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace platform {

class Clock;

// Whether the game can reach the network now, as the phone's reachability
// monitor answers it.
class Reachability {
  public:
    virtual ~Reachability() = default;

    // Whether the internet (and so the game server) can be reached. Never
    // waits: the game asks it on the main thread for every request.
    virtual bool isInternetReachable() = 0;
    // The same, except that an answer "not reachable" kept too long to be
    // taken as it is gets checked again first: none then, and `checked` is
    // called (on the checking thread) once the new check has answered, when
    // isInternetReachable() gives its answer. Never waits: a request the
    // game would refuse on an old "not reachable" waits for the check instead.
    virtual std::optional<bool> internetReachableOrCheck(std::function<void()> checked) = 0;
    // Whether it is reached over Wi-Fi. A wired link counts as Wi-Fi. Never waits.
    virtual bool isWifiReachable() = 0;
    // Whether the named host ("host", "host:port" or an http/https address)
    // resolves and accepts a connection. Blocks; worker threads only.
    virtual bool isHostReachable(const std::string& host) = 0;
};

// The desktop's answer, from the machine's network interfaces: any interface
// that is up, running, not the loopback and has an address. A game host on
// the loopback (127.0.0.0/8, ::1, localhost) is reachable when it takes a
// connection: the game talks to a local server on a machine without a
// network, and plays offline when nothing listens there.
//
// The connects are made on a thread of the object's own, never on the
// caller's: a local server too busy to take a connection (or a network that
// drops packets) holds a connect until its time-out. Each answer is kept
// for `keepSeconds` of the clock's time: a question within that time is
// answered from it, and a later one is answered from it too while a new
// check runs (but internetReachableOrCheck() has an old "not reachable"
// checked again before it answers).
// The first check of a loopback game host starts when the object is made,
// so that it is known by the game's first request (a local server that
// listens, or a port where nothing does, answers a connect at once); until
// a check has answered, the game host counts as reachable, so that the
// first requests go out (and end as any request to a server that does not
// answer) rather than wait.
class SystemReachability final : public Reachability {
  public:
    // Long enough that a burst of requests (the login's batch, a panel's
    // several) costs one connect, short enough that a local server started
    // or stopped is seen within the next few seconds of play.
    static constexpr double kKeepSeconds = 5;

    // `gameHost`: the game server's address from the settings. `clock` (not
    // owned; safe from any thread, as the game's clocks are; it must last
    // until stop()) times how long an answer is kept; none: the machine's.
    explicit SystemReachability(std::string gameHost, double connectTimeoutSeconds = 5,
                                double keepSeconds = kKeepSeconds, const Clock* clock = nullptr);
    // Stops (see stop()); the thread ends by itself, touching nothing of the object.
    ~SystemReachability() override;
    SystemReachability(const SystemReachability&) = delete;
    SystemReachability& operator=(const SystemReachability&) = delete;

    bool isInternetReachable() override;
    std::optional<bool> internetReachableOrCheck(std::function<void()> checked) override;
    bool isWifiReachable() override;
    // Answered from the kept answer while it is fresh, else by a check on
    // the object's thread, waited for; not reachable once stopped.
    bool isHostReachable(const std::string& host) override;

    // The game's end: the connect under way gives up at once, a caller of
    // isHostReachable waiting for a check is answered "not reachable" at
    // once, and no check is made any more (the kept answers stay); what
    // waited for a check of internetReachableOrCheck() is never called. Whatever
    // the network does, nothing waits on it after this.
    void stop();

    // Host and port of "host", "host:port", "[v6]:port" or "scheme://host[:port]/…"
    // (port 80, or 443 for https, when none is given); none for an empty or bad text.
    static std::optional<std::pair<std::string, int>> hostAndPort(std::string_view text);
    static bool isLoopbackHost(std::string_view host);

  private:
    struct Checks;

    bool hasNetworkLink() const;

    std::string gameHost_;
    bool loopbackGameHost_;
    // Shared with the checking thread, which may outlive the object.
    std::shared_ptr<Checks> checks_;
};

// A scripted stand-in for tests: everything reachable until told otherwise.
// Safe from any thread.
class ScriptedReachability final : public Reachability {
  public:
    void setInternetReachable(bool reachable);
    void setWifiReachable(bool reachable);
    // Hosts not named here are reachable when the internet is.
    void setHostReachable(const std::string& host, bool reachable);

    bool isInternetReachable() override;
    // Never checks: the answer as told.
    std::optional<bool> internetReachableOrCheck(std::function<void()> checked) override;
    bool isWifiReachable() override;
    bool isHostReachable(const std::string& host) override;

  private:
    std::mutex mutex_;
    bool internet_ = true;
    bool wifi_ = true;
    std::map<std::string, bool> hosts_;
};

} // namespace platform
