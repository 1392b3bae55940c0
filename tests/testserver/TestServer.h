#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace testserver {

// What the server answers to one request.
struct Response {
    // How the answer goes wrong, if it does.
    enum class Failure {
        None,
        // The status line and headers go out, then the connection closes
        // before the body (the client sees a cut-off answer).
        Drop,
    };

    int status = 200;
    std::string body;
    std::string contentType = "text/plain";
    std::multimap<std::string, std::string> headers;
    Failure failure = Failure::None;
    // Waits this long before answering (at most TestServer::kMaxDelay; cut
    // short when the server stops). For time-out tests only.
    std::chrono::milliseconds delay{0};
    // Sends the body one byte at a time, this long apart (the first at once;
    // cut short when the server stops). A client that goes away before the
    // last byte is noted (TestServer::departures). For slow-server tests only.
    std::chrono::milliseconds trickle{0};

    static Response ok(std::string body, std::string contentType = "text/plain") {
        Response r;
        r.body = std::move(body);
        r.contentType = std::move(contentType);
        return r;
    }
    static Response error(int status, std::string body = {}) {
        Response r;
        r.status = status;
        r.body = std::move(body);
        return r;
    }
    static Response dropped() {
        Response r;
        r.failure = Failure::Drop;
        return r;
    }
};

// One part of a multipart/form-data body.
struct FormPart {
    std::string content;
    std::string fileName;
    std::string contentType;
};

// One request as the server received it.
struct Request {
    std::string method;
    std::string path; // without the query
    // The query's fields, and those of a form-urlencoded POST body.
    std::multimap<std::string, std::string> query;
    // The parts of a multipart/form-data body by name (empty for other bodies).
    std::multimap<std::string, FormPart> parts;
    std::multimap<std::string, std::string> headers; // names as sent
    std::string body;
    int remotePort = 0; // the client's side of the connection

    // The first query value of that name, or "".
    std::string param(const std::string& name) const;
    // The content of the first part of that name, or none.
    std::optional<std::string> part(const std::string& name) const;
    // The first header of that name (any case), or "".
    std::string header(const std::string& name) const;
};

using Handler = std::function<Response(const Request&)>;

// A trickled answer whose client went away before its last byte.
struct Departure {
    std::string path;
    size_t sent = 0; // the body's bytes that went out before the server saw the client gone
    size_t size = 0; // the whole body's
};

// An HTTP server on 127.0.0.1 at a free port, run on its own threads inside
// the test process. Each path answers by its script: a handler, a fixed
// response, or a queue of responses used up one per request (then the
// fixed response or handler of the path, if any). Unknown paths answer 404.
// Every request is recorded. Scripts and records may be changed and read
// from the test's thread while the server runs.
//
// In the Https scheme the server speaks TLS with a certificate for
// 127.0.0.1 that it makes itself (a fresh key each time, never stored): a
// client trusts it only when handed certificatePem() as its CA bundle.
class TestServer {
  public:
    static constexpr std::chrono::milliseconds kMaxDelay{10000};

    enum class Scheme { Http, Https };

    explicit TestServer(Scheme scheme = Scheme::Http);
    ~TestServer();
    TestServer(const TestServer&) = delete;
    TestServer& operator=(const TestServer&) = delete;

    // Binds a free port (or that port, as when it comes back after stop())
    // and starts serving; false when no port could be bound.
    bool start(int port = 0);
    // Stops serving and waits for the server's threads; pending delays end at once.
    void stop();
    bool isRunning() const { return running_; }

    int port() const { return port_; }
    Scheme scheme() const { return scheme_; }
    // "http://127.0.0.1:<port>" (or https)
    std::string baseUrl() const;
    // Https: the server's self-signed certificate in PEM; "" for Http.
    const std::string& certificatePem() const { return certificatePem_; }

    // Scripts (any method). A later call for the same path replaces the earlier one of its kind.
    void serve(const std::string& path, Response response);
    void handle(const std::string& path, Handler handler);
    void enqueue(const std::string& path, std::vector<Response> responses);
    // Answers for paths without a script (instead of 404).
    void setFallback(Handler handler);
    // Forgets every script.
    void clearScripts();

    std::vector<Request> requests() const;
    std::vector<Request> requestsFor(const std::string& path) const;
    // The same, waiting up to `bound` until there are at least `count` (a
    // client on another thread may not have asked yet).
    std::vector<Request> requestsFor(const std::string& path, size_t count, std::chrono::milliseconds bound) const;
    size_t requestCount() const;
    void clearRequests();
    // The trickled answers whose client went away, in the order the server
    // saw it; waits up to `bound` until there are at least `count` (a server
    // sees a client gone at its next byte).
    std::vector<Departure>
    departures(size_t count = 0, std::chrono::milliseconds bound = std::chrono::milliseconds::zero()) const;

  private:
    struct Script {
        std::vector<Response> queue;
        std::optional<Response> fixed;
        Handler handler;
    };
    struct Impl;

    Response answer(const Request& request);
    // Waits at most `delay`; false when the server is stopping.
    bool wait(std::chrono::milliseconds delay);
    // Ends the reading of every connection the server holds: what waits for
    // a connection's next request gives up.
    void endConnectionWaits() const;

    static constexpr std::size_t kWorkers = 32;

    Scheme scheme_;
    std::string certificatePem_;
    std::unique_ptr<Impl> impl_;
    std::thread thread_;
    int port_ = 0;
    bool running_ = false;

    mutable std::mutex mutex_;
    std::condition_variable stopped_;
    mutable std::condition_variable departed_;
    mutable std::condition_variable arrived_;
    bool stopping_ = false;
    std::map<std::string, Script> scripts_;
    Handler fallback_;
    std::vector<Request> requests_;
    std::vector<Departure> departures_;
};

} // namespace testserver
