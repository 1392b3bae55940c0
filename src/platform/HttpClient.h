#pragma once

#include "platform/Url.h"
#include "platform/Value.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace platform {

class RunLoop;
class Settings;

// The game's one HTTP client (libcurl). Requests run on one worker thread
// that drives every transfer at once; each request ends in exactly one
// result, handed to its callback on the main thread through the RunLoop.
// Concurrent requests finish in no promised order. Every transfer opens its
// own connection (none is kept for the next), speaks only http and https,
// and checks the server's certificate and host name; no setting turns that
// off. A `caFile` replaces the system's certificate store.
//
// A failed transfer or an error status writes one line: a warning when the
// server could not be reached or did not answer in time, else an error.
// Lines written to the log never carry a login token, session cookie,
// transfer secret, account, password or the device's identity: see redact().
class HttpClient {
  public:
    enum class Method { Get, Post };

    // How a request failed before an HTTP status came back.
    enum class Error {
        None,            // an answer came back (its status may still be 4xx or 5xx)
        TimedOut,        // the request's time-out passed
        Cancelled,       // cancelAll(), or the client went away first
        CouldNotConnect, // no route, refused, or the host name did not resolve
        Tls,             // the TLS handshake or the certificate check failed
        Other,           // cut-off answer, answer over the size cap, bad address, ...
    };

    static constexpr std::size_t kDefaultMaxBodyBytes = 16u << 20;
    // An answer read as JSON holds at most this many values: every answer of
    // the game holds far fewer, and a data-file check naming 150,000 files
    // (13.8 MB, three values a file) still reads, so that the game keeps its
    // own tables of it. One that holds so many takes at most about 115 MB
    // once read (resident, measured: 54 MB for a check of names, 31 MB for a
    // list of zeros, 114 MB for dictionaries of nine long names, the worst
    // kind found); the answers are read one at a time, on the client's thread.
    static constexpr std::size_t kDefaultMaxJsonValues = 600'000;

    struct Config {
        double timeoutSeconds = 30;                      // per request, unless the request says otherwise
        std::string caFile;                              // PEM bundle; empty: the system's store
        std::size_t maxBodyBytes = kDefaultMaxBodyBytes; // larger answers fail (Error::Other)
        // More values in an answer read as JSON: no Result::json, and jsonError says so.
        std::size_t maxJsonValues = kDefaultMaxJsonValues;

        // requestTimeoutSeconds and caFile of the settings.
        static Config fromSettings(const Settings& settings);
    };

    // One file part of a multipart POST body.
    struct Part {
        std::string name;
        std::string data;        // the bytes, sent as they are
        std::string fileName;    // "" for none
        std::string contentType; // "" for libcurl's default
    };

    struct Request {
        Method method = Method::Get;
        std::string url;
        Url::Fields form;                     // POST: sent as application/x-www-form-urlencoded
        std::vector<Part> parts;              // POST: when any, the body is multipart/form-data (form fields first)
        std::optional<double> timeoutSeconds; // none: the client's
        bool followRedirects = false;         // downloads only; the game endpoint never redirects.
                                              // From an https address only to https addresses.
        int tag = 0;                          // handed back in the result
        Value userData;                       // handed back in the result
        // The body of an answer that came back (whatever its status) is also
        // read as JSON on the thread that fetched it, into Result::json, so
        // that a long answer never holds up the main thread. A reading under
        // way gives up within a few thousand bytes when the request is
        // cancelled, the client goes away or fetches stop, and an answer
        // fetched but not yet read is not read then: the request ends as
        // Cancelled (so the client's end waits for no reading).
        bool parseJson = false;
        // With parseJson: what the caller does on that thread with the value
        // read, before the main thread gets it (the game server's client
        // reads the saves an answer carries, within its bounds). It is given
        // the same question as the reading, and the request ends as
        // Cancelled when that said stop.
        std::function<void(Value& json, const std::function<bool()>& stopped)> afterJson;

        static Request get(std::string url);
        static Request post(std::string url, Url::Fields form);
        static Request multipart(std::string url, Url::Fields form, std::vector<Part> parts);
    };

    struct Result {
        Error error = Error::None;
        long status = 0;       // HTTP status when an answer came back, else 0
        std::string body;      // the answer's body (empty on failure)
        std::string errorText; // what went wrong, for the log (no secrets)
        bool tooLarge = false; // failed for its size: larger than Config::maxBodyBytes
        int tag = 0;
        Value userData;
        // With Request::parseJson and an answer: the body read as JSON, or
        // none, with what is wrong with it in jsonError (it quotes no input).
        std::optional<Value> json;
        std::string jsonError;

        // An answer with a 2xx status.
        bool succeeded() const { return error == Error::None && status >= 200 && status < 300; }
    };

    using Done = std::function<void(Result)>;

    // The loop must outlive the client: results are posted to it.
    HttpClient(RunLoop& loop, Config config);
    explicit HttpClient(RunLoop& loop) : HttpClient(loop, Config()) {}
    // Cancels what is still running; those results (Cancelled) are posted as usual.
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    const Config& config() const { return config_; }

    // Starts a request; `done` runs once on the loop's thread with its result.
    void send(Request request, Done done);
    void get(std::string url, Done done) { send(Request::get(std::move(url)), std::move(done)); }
    void postForm(std::string url, Url::Fields form, Done done) {
        send(Request::post(std::move(url), std::move(form)), std::move(done));
    }

    // Every request sent so far and not yet handed to its callback ends with
    // Error::Cancelled, even one whose answer is already on its way to the loop.
    // Main thread only.
    void cancelAll();

    // Runs one request on the calling thread and returns its result. For
    // worker threads (data-file and art downloads); never on the main thread.
    Result fetch(const Request& request) const { return fetch(request, config_); }
    static Result fetch(const Request& request, const Config& config);
    // The game's end: every fetch under way ends at once, and every later one
    // at its start, with Error::Cancelled (nothing is logged), whatever the
    // servers do; until resumeFetches(), which a game's start calls. Any thread.
    static void stopFetches();
    static void resumeFetches();
    // For tests: how many answers of this process had their text read as
    // JSON to its end though the stop that reading asks about (cancelAll,
    // the client's end, or stopFetches for fetch) had come by then. A
    // reading under way gives up within a few thousand bytes and one not
    // yet begun is not read, so this grows only when the stop comes within
    // the last few thousand bytes of a text.
    static std::size_t answersReadAfterAStop();
    // For tests: the requests sent by this process's clients whose result
    // has not yet been handed to its callback (nor let go with its run
    // loop). A server that has read a request has not answered it yet: a
    // test that checks what an answer did waits for this to reach 0.
    static std::size_t resultsOnTheirWay();
    // For tests: how many results this process's clients have handed to
    // their run loops so far (queued there, run or not).
    static std::size_t resultsHandedToTheirLoops();

    // Initialises libcurl for the process. Call it once at start, before any
    // other thread runs; later calls do nothing. The client calls it too.
    static void globalInit();

    // The text with every value of a secret field masked as "<hidden>": query
    // and form fields named token, PHPSESSID, secret, account, password,
    // generated_code, the device's identity uuid, mac and uid, or (the social
    // networks' credentials) access_token,
    // refresh_token, client_id, client_secret, api_key, oauth_consumer_key
    // and code (any case), and entries of those names in JSON, also in
    // JSON carried (escaped) as a field's value. Escaped values come out
    // unescaped, control characters as "%XX".
    static std::string redact(std::string_view text);

    static const char* errorName(Error error);

    // One request on its way (internal).
    struct Transfer;

  private:
    struct Shared;

    void work();
    void deliver(std::unique_ptr<Transfer> transfer, Result result);

    RunLoop& loop_;
    Config config_;
    std::shared_ptr<Shared> shared_;
    void* multi_ = nullptr; // CURLM*, used by the worker (and its wake-up)

    std::mutex mutex_;
    std::deque<std::unique_ptr<Transfer>> incoming_;
    bool stopping_ = false;
    std::thread worker_;
};

} // namespace platform
