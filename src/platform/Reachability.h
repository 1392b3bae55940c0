#pragma once

#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace platform {

// Whether the game can reach the network now, as the phone's reachability
// monitor answers it.
class Reachability {
  public:
    virtual ~Reachability() = default;

    // Whether the internet (and so the game server) can be reached.
    virtual bool isInternetReachable() = 0;
    // Whether it is reached over Wi-Fi. A wired link counts as Wi-Fi.
    virtual bool isWifiReachable() = 0;
    // Whether the named host ("host", "host:port" or an http/https address)
    // resolves and accepts a connection. Blocks; worker threads only.
    virtual bool isHostReachable(const std::string& host) = 0;
};

// The desktop's answer, from the machine's network interfaces: any interface
// that is up, running, not the loopback and has an address. A game host on
// the loopback (127.0.0.0/8, ::1, localhost) is reachable when it takes a
// connection (a local connection is made or refused at once, so the answer
// may be asked on the main thread): the game talks to a local server on a
// machine without a network, and plays offline when nothing listens there.
class SystemReachability final : public Reachability {
  public:
    // `gameHost`: the game server's address from the settings.
    explicit SystemReachability(std::string gameHost, double connectTimeoutSeconds = 5);

    bool isInternetReachable() override;
    bool isWifiReachable() override;
    bool isHostReachable(const std::string& host) override;

    // Host and port of "host", "host:port", "[v6]:port" or "scheme://host[:port]/…"
    // (port 80, or 443 for https, when none is given); none for an empty or bad text.
    static std::optional<std::pair<std::string, int>> hostAndPort(std::string_view text);
    static bool isLoopbackHost(std::string_view host);

  private:
    bool hasNetworkLink() const;
    bool loopbackGameHostListens();

    std::string gameHost_;
    bool loopbackGameHost_;
    double connectTimeoutSeconds_;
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
    bool isWifiReachable() override;
    bool isHostReachable(const std::string& host) override;

  private:
    std::mutex mutex_;
    bool internet_ = true;
    bool wifi_ = true;
    std::map<std::string, bool> hosts_;
};

} // namespace platform
