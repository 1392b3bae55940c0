/*
 * Tests platform::HttpClient against servers on the loopback. One is a TestServer with canned or
 * handler-built answers; the other is a hand-written listener whose timing the test controls.
 * Asynchronous requests go through HttpFixture, which sends them, waits for results by tag and
 * counts each tag's callbacks; the blocking fetch() runs on worker threads. The tests cover
 * request encoding, one connection per request, one result and log line per kind of failure,
 * cancellation by cancelAll, by a destroyed client and by stopFetches, JSON reading on the
 * fetching thread, redaction of secrets, and TLS trust limited to a given CA file.
 */
#include "HttpTestSupport.h"
#include "LogCapture.h"
#include "TempDir.h"

#include "platform/HttpClient.h"
#include "testserver/TestServer.h"

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

using platform::HttpClient;
using testserver::Response;
using testserver::TestServer;
using Error = HttpClient::Error;

class HttpClientTest : public ::testing::Test {
  protected:
    // Every test gets a fresh server, and a failed start ends the test before anything is sent.
    void SetUp() override { ASSERT_TRUE(server.start()); }

    std::string url(const std::string& path) const { return server.baseUrl() + path; }

    TestServer server;
};

// A GET has no body, so the echo is "GET:". userData comes back in the result unchanged. The POST
// data holds '&', '+' and '=', which must be form-escaped to reach the server's decoded parameter
// intact.
TEST_F(HttpClientTest, GetAndFormPostCarryTheirDataAndHandBackTagAndUserData) {
    server.handle("/echo",
                  [](const testserver::Request& r) { return Response::ok(r.method + ":" + r.body); });
    HttpFixture http;

    HttpClient::Request get = HttpClient::Request::get(url("/echo?a=1"));
    get.userData = platform::Value("mine");
    HttpClient::Result got = http.roundTrip(get);
    EXPECT_TRUE(got.succeeded());
    EXPECT_EQ(got.status, 200);
    EXPECT_EQ(got.body, "GET:");
    EXPECT_EQ(got.userData, platform::Value("mine"));

    HttpClient::Result posted = http.roundTrip(HttpClient::Request::post(
        url("/echo"), {{"action", "1011"}, {"data", R"({"1011":{"name":"楼层 & 金币+1=2"}})"}}));
    EXPECT_TRUE(posted.succeeded());
    auto requests = server.requestsFor("/echo");
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].param("a"), "1");
    EXPECT_EQ(requests[1].method, "POST");
    EXPECT_EQ(requests[1].header("Content-Type"), "application/x-www-form-urlencoded");
    EXPECT_EQ(requests[1].param("action"), "1011");
    EXPECT_EQ(requests[1].param("data"), R"({"1011":{"name":"楼层 & 金币+1=2"}})");
    EXPECT_EQ(http.calls.size(), 2u);
    // Each tag's callback ran exactly once.
    for (auto [tag, count] : http.calls)
        EXPECT_EQ(count, 1) << tag;
}

TEST_F(HttpClientTest, MultipartPostCarriesFieldsAndBinaryParts) {
    server.serve("/upload", Response::ok("{}"));
    HttpFixture http;
    // The length is given explicitly because the bytes contain a zero, which would otherwise end
    // the string early.
    std::string png("\x89PNG\r\n\x1a\n\0\x01binary", 16);
    HttpClient::Result result = http.roundTrip(HttpClient::Request::multipart(
        url("/upload"), {{"status", "楼 & 塔"}, {"access_token", "AT-SECRET"}},
        {{"pic", png, "share.png", "image/png"}}));
    EXPECT_TRUE(result.succeeded());
    auto requests = server.requestsFor("/upload");
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_NE(requests[0].header("Content-Type").find("multipart/form-data"), std::string::npos);
    EXPECT_EQ(requests[0].part("status"), "楼 & 塔");
    EXPECT_EQ(requests[0].part("access_token"), "AT-SECRET");
    // This is an ASSERT because the two checks below dereference parts.find("pic").
    ASSERT_EQ(requests[0].part("pic"), png);
    EXPECT_EQ(requests[0].parts.find("pic")->second.fileName, "share.png");
    EXPECT_EQ(requests[0].parts.find("pic")->second.contentType, "image/png");
}

TEST_F(HttpClientTest, EveryRequestOpensItsOwnConnection) {
    server.serve("/a", Response::ok("a"));
    HttpFixture http;
    EXPECT_TRUE(http.roundTrip(HttpClient::Request::get(url("/a"))).succeeded());
    EXPECT_TRUE(http.roundTrip(HttpClient::Request::get(url("/a"))).succeeded());
    auto requests = server.requestsFor("/a");
    ASSERT_EQ(requests.size(), 2u);
    // A reused connection would show the same client port twice, so different ports mean two
    // connections.
    EXPECT_NE(requests[0].remotePort, requests[1].remotePort);
}

TEST_F(HttpClientTest, EachKindOfFailureEndsInOneResult) {
    server.serve("/500", Response::error(500, "broken"));
    server.serve("/drop", Response::dropped());
    server.serve("/big", Response::ok(std::string(4096, 'x')));
    server.serve("/fits", Response::ok(std::string(1024, 'x')));
    Response slow = Response::ok("late");
    slow.delay = std::chrono::seconds(2);
    server.serve("/slow", slow);
    Response moved = Response::error(302);
    moved.headers.emplace("Location", "/fits");
    server.serve("/moved", moved);

    // closed is started only to get a port, then stopped, so a connection to that port is refused.
    TestServer closed;
    ASSERT_TRUE(closed.start());
    std::string closedUrl = closed.baseUrl() + "/x";
    closed.stop(); // nothing listens on that port any more

    HttpClient::Config config = HttpFixture::defaultConfig();
    // The cap of 1024 lies between /fits at 1024 bytes, which is accepted, and /big at 4096 bytes,
    // which fails with no body.
    config.maxBodyBytes = 1024;
    HttpFixture http(config);
    struct Case {
        std::string what;
        HttpClient::Request request;
        Error error;
        long status;
        size_t bodySize;
    };
    HttpClient::Request timed = HttpClient::Request::get(url("/slow"));
    timed.timeoutSeconds = 0.3;
    // A redirect is followed only when the request asks for it. The plain /moved request below
    // returns the 302 itself with an empty body.
    HttpClient::Request followed = HttpClient::Request::get(url("/moved"));
    followed.followRedirects = true;
    std::vector<Case> cases = {
        {"HTTP 500 is an answer, not a transfer failure", HttpClient::Request::get(url("/500")), Error::None,
         500, 6},
        {"a dropped connection", HttpClient::Request::get(url("/drop")), Error::Other, 0, 0},
        {"an answer over the cap", HttpClient::Request::get(url("/big")), Error::Other, 0, 0},
        {"an answer at the cap", HttpClient::Request::get(url("/fits")), Error::None, 200, 1024},
        {"the time-out", timed, Error::TimedOut, 0, 0},
        {"nobody listening", HttpClient::Request::get(closedUrl), Error::CouldNotConnect, 0, 0},
        {"a redirect of the game endpoint is not followed", HttpClient::Request::get(url("/moved")),
         Error::None, 302, 0},
        {"a download follows it", followed, Error::None, 200, 1024},
        {"only http and https", HttpClient::Request::get("file:///etc/passwd"), Error::Other, 0, 0},
    };
    LogCapture log;
    // All cases are sent before any result is awaited, so they are in flight together. Each is
    // tagged with its index so its result and callback count can be found by tag.
    for (size_t i = 0; i < cases.size(); ++i) {
        cases[i].request.tag = static_cast<int>(i);
        http.send(cases[i].request);
    }
    ASSERT_TRUE(http.waitForResults(cases.size()));
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].what);
        const HttpClient::Result& result = http.results[static_cast<int>(i)];
        EXPECT_EQ(result.error, cases[i].error)
            << HttpClient::errorName(result.error) << " " << result.errorText;
        EXPECT_EQ(result.status, cases[i].status);
        EXPECT_EQ(result.body.size(), cases[i].bodySize);
        EXPECT_EQ(http.calls[static_cast<int>(i)], 1);
    }
    // Every failure and error status leaves one line; a server that is not
    // there (nobody listening, no answer in time) is a warning.
    EXPECT_EQ(log.errors.size(), 5u) << log.allText();
    EXPECT_EQ(log.warnings.size(), 2u) << log.allText();
}

TEST_F(HttpClientTest, CancelAllEndsEveryOutstandingRequestOnceAsCancelled) {
    // The server tells when a slow request has arrived, so the test knows the
    // client is really carrying it.
    std::mutex mutex;
    std::condition_variable arrived;
    // Counts arrivals at the handler; it is read and written only under mutex.
    int slowOnes = 0;
    server.handle("/slow", [&](const testserver::Request&) {
        {
            // Notified under the lock: the test may end as soon as it is let go.
            std::lock_guard lock(mutex);
            ++slowOnes;
            arrived.notify_all();
        }
        Response slow = Response::ok("late");
        // Five seconds is far beyond the rest of the test, so both slow requests are still open
        // when cancelAll runs.
        slow.delay = std::chrono::seconds(5);
        return slow;
    });
    server.serve("/fast", Response::ok("fast"));
    HttpFixture http;
    for (int tag : {1, 2}) {
        HttpClient::Request request = HttpClient::Request::get(url("/slow"));
        request.tag = tag;
        http.send(request);
    }
    {
        std::unique_lock lock(mutex);
        // Waiting for both arrivals means cancelAll meets requests that are really under way, not
        // ones still being set up.
        ASSERT_TRUE(arrived.wait_for(lock, kLongestWait, [&] { return slowOnes == 2; }));
    }
    HttpClient::Request fast = HttpClient::Request::get(url("/fast"));
    fast.tag = 3; // its answer may already be on its way: it is cancelled all the same
    http.send(fast);
    // Tags 1 to 3 must end as Cancelled with an empty body. Tag 4, sent after the cancel, must
    // succeed, so the client goes on working after a cancelAll.
    http.client.cancelAll();
    HttpClient::Request after = HttpClient::Request::get(url("/fast"));
    after.tag = 4;
    http.send(after);
    ASSERT_TRUE(http.waitForResults(4));
    for (int tag : {1, 2, 3}) {
        EXPECT_EQ(http.results[tag].error, Error::Cancelled) << tag;
        EXPECT_EQ(http.results[tag].body, "") << tag;
    }
    EXPECT_TRUE(http.results[4].succeeded());
    for (auto [tag, count] : http.calls)
        EXPECT_EQ(count, 1) << tag;
}

TEST_F(HttpClientTest, AClientThatGoesAwayCancelsWhatIsLeft) {
    Response slow = Response::ok("late");
    slow.delay = std::chrono::seconds(5);
    server.serve("/slow", slow);
    platform::SystemClock clock;
    platform::RunLoop loop(clock);
    std::vector<HttpClient::Result> results;
    {
        // The client goes out of scope with its request still outstanding. Its callback gets the
        // Cancelled result through the loop, by the runReady below.
        HttpClient client(loop, HttpFixture::defaultConfig());
        client.get(url("/slow"), [&](HttpClient::Result r) { results.push_back(std::move(r)); });
    }
    loop.runReady();
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0].error, Error::Cancelled);
}

TEST_F(HttpClientTest, BlockingFetchOnAWorkerThread) {
    server.serve("/file", Response::ok("contents"));
    platform::SystemClock clock;
    platform::RunLoop loop(clock);
    HttpClient client(loop, HttpFixture::defaultConfig());
    HttpClient::Result result;
    // fetch blocks its calling thread and returns the result directly, without the run loop ever
    // being run.
    std::thread worker([&] { result = client.fetch(HttpClient::Request::get(url("/file"))); });
    worker.join();
    EXPECT_TRUE(result.succeeded());
    EXPECT_EQ(result.body, "contents");
}

// A request that asks for it gets its answer read as JSON by the thread that
// fetched it (the client's, or the one of a blocking fetch), whatever the
// status; the main thread is handed the value, or why there is none.
TEST_F(HttpClientTest, AnswersAreReadAsJsonWhereTheyAreFetched) {
    server.serve("/list", Response::ok(R"([{"action":"1043","data":{"list":{}}}])"));
    server.serve("/refused", Response::error(403, R"({"error":"no"})"));
    server.serve("/page", Response::ok("<html>SECRET</html>", "text/html"));
    HttpFixture http;
    struct Case {
        const char* path;
        bool parse;
        std::optional<platform::Value> json;
        std::string jsonError;
    };
    // The 403 body is parsed all the same, /page gets an error naming the first byte, and
    // parseJson false leaves both json and jsonError empty.
    const Case cases[] = {
        {"/list", true, platform::Value::fromJson(R"([{"action":"1043","data":{"list":{}}}])"), ""},
        {"/refused", true, platform::Value::fromJson(R"({"error":"no"})"), ""},
        {"/page", true, std::nullopt, "invalid JSON at byte 1"},
        {"/list", false, std::nullopt, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.path) + (c.parse ? " read" : " as text"));
        HttpClient::Request request = HttpClient::Request::get(url(c.path));
        request.parseJson = c.parse;
        HttpClient::Result sent = http.roundTrip(request);
        HttpClient::Result fetched;
        // The same request goes through the blocking fetch on another thread, and both paths must
        // give equal results.
        std::thread worker([&] { fetched = http.client.fetch(request); });
        worker.join();
        for (const HttpClient::Result* result : {&sent, &fetched}) {
            EXPECT_EQ(result->error, Error::None);
            EXPECT_EQ(result->json, c.json);
            EXPECT_EQ(result->jsonError, c.jsonError);
            EXPECT_FALSE(result->body.empty()) << "the body stays";
        }
    }

    // An answer of more values than the client takes is no JSON to it.
    HttpClient::Config few = HttpFixture::defaultConfig();
    few.maxJsonValues = 4; // the list holds 5
    HttpFixture fewer(few);
    HttpClient::Request request = HttpClient::Request::get(url("/list"));
    request.parseJson = true;
    HttpClient::Result result = fewer.roundTrip(request);
    EXPECT_EQ(result.error, Error::None);
    EXPECT_FALSE(result.json);
    // The error text names the cap that was exceeded.
    EXPECT_EQ(result.jsonError, "JSON holds more than 4 values");

    // What the caller does with the value read runs there too, before the main thread gets it.
    request.afterJson = [main = std::this_thread::get_id()](platform::Value& json,
                                                            const std::function<bool()>&) {
        json =
            platform::Value(std::this_thread::get_id() == main ? "on the main thread" : "where it was read");
    };
    EXPECT_EQ(http.roundTrip(request).json, platform::Value("where it was read"));
}

// A listener on the loopback whose answers the test writes itself, each
// whole at once: when answer() returns, the answer (and the end of its
// connection) has reached the client's socket.
class HandWrittenServer {
  public:
    // The port field is left at zero, so the system picks a free port, read back by getsockname.
    // port_ stays 0 if any step fails.
    HandWrittenServer() {
        listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (listener_ >= 0 && ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
            ::listen(listener_, 16) == 0 &&
            ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) == 0)
            port_ = ntohs(address.sin_port);
    }
    ~HandWrittenServer() {
        // Closes connections that were taken but never answered.
        for (auto& [path, fd] : clients_)
            ::close(fd);
        if (listener_ >= 0) ::close(listener_);
    }
    HandWrittenServer(const HandWrittenServer&) = delete;
    HandWrittenServer& operator=(const HandWrittenServer&) = delete;

    std::string url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }
    // Takes `count` connections and reads each one's request (kLongestWait at most);
    // false when they did not come.
    bool take(std::size_t count) {
        // Accepts connections and reads each until the blank line that ends the request head. A
        // failed poll or accept, or a read that returns nothing or an error, closes what it holds
        // and gives false.
        while (clients_.size() < count) {
            int fd = -1;
            if (!ready(listener_) || (fd = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC)) < 0)
                return false;
            std::string head;
            std::array<char, 4096> buffer{};
            while (head.find("\r\n\r\n") == std::string::npos) {
                ssize_t got = ready(fd) ? ::recv(fd, buffer.data(), buffer.size(), 0) : -1;
                if (got <= 0) {
                    ::close(fd);
                    return false;
                }
                head.append(buffer.data(), static_cast<std::size_t>(got));
            }
            // From a head starting "GET /held HTTP/1.1", the path is the text between the first
            // and second space, here "/held". It keys the connection in clients_.
            const std::size_t from = head.find(' ') + 1;
            clients_.emplace(head.substr(from, head.find(' ', from) - from), fd);
        }
        return true;
    }
    // Answers the request for that path with a JSON body and closes its connection.
    void answer(const std::string& path, const std::string& body) {
        auto it = clients_.find(path);
        ASSERT_NE(it, clients_.end()) << path;
        // Content-Length and Connection: close let the client see the body as complete. The
        // connection is closed right after the send, before answer returns.
        const std::string text = "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: " +
                                 std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
        // MSG_NOSIGNAL stops a client that has already gone from raising SIGPIPE in the test
        // process.
        EXPECT_EQ(::send(it->second, text.data(), text.size(), MSG_NOSIGNAL),
                  static_cast<ssize_t>(text.size()));
        ::close(it->second);
        clients_.erase(it);
    }

  private:
    // Waits up to kLongestWait for fd to become readable, or for the listener to have a connection
    // waiting.
    static bool ready(int fd) {
        pollfd waiting{fd, POLLIN, 0};
        return ::poll(&waiting, 1, static_cast<int>(std::chrono::milliseconds(kLongestWait).count())) == 1;
    }

    int listener_ = -1;
    int port_ = 0;
    std::map<std::string, int> clients_;
};

// Answers fetched already when everything is cancelled are not read after
// it: the client's thread looks at the stop before it reads each, not only
// between its turns. Three answers reach the client's sockets while its
// thread is held (by what a fourth request does with its own answer), so
// that it takes them in one turn; the first of them read holds the thread
// until everything is cancelled, and the two behind it are not read.
TEST(HttpClientStopTest, AnswersFetchedBeforeAStopAreNotReadAfterIt) {
    HandWrittenServer server;
    HttpFixture http;
    std::mutex mutex;
    std::condition_variable changed;
    // Each flag is set once, under mutex, by note and waited on by waitFor. The handshakes below
    // follow them in order.
    bool holding = false, released = false, reading = false, cancelled = false;
    int readAfterTheStop = 0;
    auto note = [&](bool& flag) {
        std::lock_guard lock(mutex);
        flag = true;
        changed.notify_all();
    };
    auto waitFor = [&](const bool& flag) {
        std::unique_lock lock(mutex);
        return changed.wait_for(lock, kLongestWait, [&] { return flag; });
    };

    HttpClient::Request held = HttpClient::Request::get(server.url("/held"));
    held.parseJson = true;
    held.tag = 1;
    // held's afterJson runs on the client's thread and parks it until released. Answers sent
    // meanwhile pile up to be taken in one turn.
    held.afterJson = [&](platform::Value&, const std::function<bool()>&) {
        note(holding);
        waitFor(released);
    };
    http.send(held);
    for (int tag : {2, 3, 4}) {
        HttpClient::Request request = HttpClient::Request::get(server.url("/answer" + std::to_string(tag)));
        request.parseJson = true;
        request.tag = tag;
        // The first of requests 2 to 4 to be read sets reading and parks the thread until
        // cancelled. Any later read counts as a read after the stop.
        request.afterJson = [&](platform::Value&, const std::function<bool()>&) {
            {
                std::lock_guard lock(mutex);
                if (reading) {
                    ++readAfterTheStop;
                    return;
                }
            }
            note(reading);
            waitFor(cancelled);
        };
        http.send(request);
    }
    ASSERT_TRUE(server.take(4));
    // The held answer goes first, and the test waits until the thread is parked inside it before
    // the other three are answered.
    server.answer("/held", "[0]");
    ASSERT_TRUE(waitFor(holding));
    for (int tag : {2, 3, 4})
        server.answer("/answer" + std::to_string(tag), "[" + std::to_string(tag) + "]");
    // Releasing the thread lets it finish held and move on to the three waiting answers in the
    // same turn.
    note(released);
    ASSERT_TRUE(waitFor(reading));
    // cancelAll runs while the thread is parked in the first of the three. cancelled is set only
    // after it, so the thread wakes with the stop already in place.
    http.client.cancelAll();
    note(cancelled);
    ASSERT_TRUE(http.waitForResults(4));
    // No afterJson ran for the other two answers.
    EXPECT_EQ(readAfterTheStop, 0);
    // All three end as Cancelled, including the one being read when the stop came.
    for (int tag : {2, 3, 4})
        EXPECT_EQ(http.results[tag].error, Error::Cancelled) << tag;
}

// The game's end stops the blocking fetches of its queues: one under way
// ends at once though its server has most of the answer still to send, a
// later one does not even start, and after resumeFetches() they run again.
TEST_F(HttpClientTest, StoppedFetchesEndAtOnceWhateverTheServerDoes) {
    std::mutex mutex;
    std::condition_variable arrived;
    bool asked = false;
    server.handle("/slow", [&](const testserver::Request&) {
        {
            std::lock_guard lock(mutex);
            asked = true;
            arrived.notify_all();
        }
        Response slow = Response::ok(std::string(100, 'x'));
        // trickle spaces out the sending of the body, so most of it is still unsent when the stop
        // comes.
        slow.trickle = std::chrono::milliseconds(200);
        return slow;
    });
    server.serve("/file", Response::ok("contents"));
    HttpClient::Config config = HttpFixture::defaultConfig();
    // stopFetches is called on the class, not on a client, and stays in force (as the second fetch
    // below shows). The destructor lifts it even if an ASSERT returns early.
    struct Resume {
        ~Resume() { HttpClient::resumeFetches(); }
    } resume; // whatever the test meets

    HttpClient::Result stopped;
    std::thread worker([&] { stopped = HttpClient::fetch(HttpClient::Request::get(url("/slow")), config); });
    {
        std::unique_lock lock(mutex);
        // The result of the wait is not asserted here: ASSERT_TRUE(asked) comes after the join, so
        // the worker is always joined first.
        arrived.wait_for(lock, kLongestWait, [&] { return asked; });
    }
    HttpClient::stopFetches();
    worker.join();
    ASSERT_TRUE(asked);
    EXPECT_EQ(stopped.error, Error::Cancelled);
    std::vector<testserver::Departure> gone = server.departures(1, kLongestWait);
    ASSERT_EQ(gone.size(), 1u);
    // departures tells how much of the answer was sent before the connection went. Less than a
    // quarter shows the fetch ended without waiting out the trickle.
    EXPECT_LT(gone[0].sent, gone[0].size / 4);

    LogCapture log;
    // While stopped, a fetch returns Cancelled without reaching the server and without any log
    // line.
    EXPECT_EQ(HttpClient::fetch(HttpClient::Request::get(url("/file")), config).error, Error::Cancelled);
    EXPECT_TRUE(server.requestsFor("/file").empty());
    EXPECT_TRUE(log.errors.empty() && log.warnings.empty()) << log.allText();
    HttpClient::resumeFetches();
    EXPECT_EQ(HttpClient::fetch(HttpClient::Request::get(url("/file")), config).body, "contents");
}

TEST_F(HttpClientTest, SecretsNeverReachTheLog) {
    // A 500 makes each request below leave an error line, in which none of the secrets may appear.
    server.serve("/view/index.php", Response::error(500));
    HttpFixture http;
    LogCapture log;
    std::string data =
        platform::Url::escape(R"({"1016":{"account":"CARD123","secret":"PIN456","price":"10"}})");
    http.roundTrip(HttpClient::Request::get(
        url("/view/index.php?action=1016&data=" + data + "&token=TOK%26EN&PHPSESSID=SESS789&version=1.0")));
    http.roundTrip(HttpClient::Request::post(
        url("/view/index.php"), {{"action", "1023"},
                                 {"data", R"({"1023":{"generated_code":"GEN111","secret":"SEC222"}})"},
                                 {"token", "TOKEN2"},
                                 {"PHPSESSID", "SESS2"}}));
    std::string text = log.allText();
    ASSERT_EQ(log.errors.size(), 2u) << text;
    // TOK%26EN decodes to TOK&EN, so checking both halves catches the token in either form.
    for (const char* secret :
         {"CARD123", "PIN456", "TOK", "EN&", "SESS789", "GEN111", "SEC222", "TOKEN2", "SESS2"})
        EXPECT_EQ(text.find(secret), std::string::npos) << secret << " in " << text;
    EXPECT_NE(text.find("price"), std::string::npos) << text; // the rest stays readable
    EXPECT_NE(text.find("version=1.0"), std::string::npos) << text;
}

// Values of known secret names are masked in query strings, form data and JSON, including cut-off
// JSON. Names match whole, so "tokens" and "mytoken" stay visible, and they match in any case, as
// "Password" and "phpsessid" show. A nested JSON value is replaced whole. Percent-escapes are
// decoded (%25 becomes "%"), but a newline is written as %0A.
TEST(HttpRedactTest, SecretFieldsAreMaskedWhereverTheyAppear) {
    struct Case {
        std::string text;
        std::string redacted;
    } cases[] = {
        {"http://h/view/index.php?action=1012&token=abc&PHPSESSID=def&version=2",
         "http://h/view/index.php?action=1012&token=<hidden>&PHPSESSID=<hidden>&version=2"},
        {"action=1034&data=%7B%221034%22%3A%7B%22uuid%22%3A%22u-brask%22%2C%22mac%22%3A%22m%22%2C%22model%22%3A%221%22%7D%7D&phpsessid=x%26y",
         R"(action=1034&data={"1034":{"uuid":"<hidden>","mac":"<hidden>","model":"1"}}&phpsessid=<hidden>)"},
        {"data=r&uid=abc-brask&type=6", "data=r&uid=<hidden>&type=6"},
        {R"([{"action":"1034","data":{"token":"T1","u_id":"42","PHPSESSID":"S1"}}])",
         R"([{"action":"1034","data":{"token":"<hidden>","u_id":"42","PHPSESSID":"<hidden>"}}])"},
        {R"({"generated_code":{"code":"c"},"Password":7})",
         R"({"generated_code":"<hidden>","Password":"<hidden>"})"},
        {R"(cut {"secret": "s3" , "account":12 )", R"(cut {"secret": "<hidden>" , "account":<hidden> )"},
        {"tokens=1&mytoken=2", "tokens=1&mytoken=2"},
        {"u_id=7&access_token=AT&refresh_token=RT&client_secret=CS&code=C1&client_id=1&api_key=K&oauth_consumer_key=2",
         "u_id=7&access_token=<hidden>&refresh_token=<hidden>&client_secret=<hidden>&code=<hidden>"
         "&client_id=<hidden>&api_key=<hidden>&oauth_consumer_key=<hidden>"},
        {"line\nbreak", "line%0Abreak"},
        {"http://h/res/a%20b.png?x=%25&password", "http://h/res/a%20b.png?x=%&password"},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(HttpClient::redact(c.text), c.redacted) << c.text;
}

TEST(HttpsTest, TheServerIsTrustedOnlyThroughTheCaFile) {
    // The TLS server has its own certificate, which no system store knows.
    TestServer tls(TestServer::Scheme::Https);
    ASSERT_TRUE(tls.start());
    tls.serve("/hello", Response::ok("over TLS"));
    TempDir dir;
    writeText(dir / "ca.pem", tls.certificatePem());

    HttpClient::Config trusting = HttpFixture::defaultConfig();
    trusting.caFile = (dir / "ca.pem").string();
    HttpFixture good(trusting);
    HttpClient::Result ok = good.roundTrip(HttpClient::Request::get(tls.baseUrl() + "/hello"));
    EXPECT_TRUE(ok.succeeded()) << ok.errorText;
    EXPECT_EQ(ok.body, "over TLS");
    // The certificate names 127.0.0.1 only: the same server by another name is refused.
    std::string otherName = "https://localhost:" + std::to_string(tls.port()) + "/hello";
    // The name in the URL must match the certificate, even when the CA is trusted.
    EXPECT_EQ(good.roundTrip(HttpClient::Request::get(otherName)).error, Error::Tls);

    LogCapture log;
    // With no caFile the client uses the system's certificates.
    HttpFixture systemStore; // the system's certificates do not know ours
    HttpClient::Result refused =
        systemStore.roundTrip(HttpClient::Request::post(tls.baseUrl() + "/hello", {{"a", "b"}}));
    EXPECT_EQ(refused.error, Error::Tls) << refused.errorText;
    // Only the one good request was counted. The name mismatch and the untrusted POST were both
    // stopped before reaching the server.
    EXPECT_EQ(tls.requestCount(), 1u); // nothing of the refused requests reached the server

    // The same server over plain http is no server at all.
    std::string plain = "http://127.0.0.1:" + std::to_string(tls.port()) + "/hello";
    // A plain-http request to the TLS port fails and is not counted as a request.
    HttpClient::Result clear = systemStore.roundTrip(HttpClient::Request::get(plain));
    EXPECT_FALSE(clear.succeeded());
    EXPECT_EQ(tls.requestCount(), 1u);
}

// A download that began over TLS follows redirects only to https: a server
// (or whoever answers in its place) cannot send it on in the clear.
TEST(HttpsTest, ARedirectFromHttpsStaysOnHttps) {
    TestServer tls(TestServer::Scheme::Https);
    TestServer plain;
    ASSERT_TRUE(tls.start());
    ASSERT_TRUE(plain.start());
    TempDir dir;
    writeText(dir / "ca.pem", tls.certificatePem());
    HttpClient::Config config = HttpFixture::defaultConfig();
    config.caFile = (dir / "ca.pem").string();
    auto redirect = [](const std::string& to) {
        Response moved = Response::error(302);
        moved.headers.emplace("Location", to);
        return moved;
    };
    tls.serve("/art.png", Response::ok("secure"));
    tls.serve("/to-https", redirect(tls.baseUrl() + "/art.png"));
    tls.serve("/to-http", redirect(plain.baseUrl() + "/art.png"));
    plain.serve("/art.png", Response::ok("in the clear"));
    plain.serve("/to-https", redirect(tls.baseUrl() + "/art.png"));

    struct Case {
        std::string what;
        std::string url;
        std::string body; // "" : the download fails
    } cases[] = {
        {"https to https", tls.baseUrl() + "/to-https", "secure"},
        {"https to http", tls.baseUrl() + "/to-http", ""},
        {"http to https", plain.baseUrl() + "/to-https", "secure"},
    };
    HttpFixture http(config);
    LogCapture log;
    // Each case is tried through the asynchronous client and through the blocking fetch with the
    // same config, and both must agree.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HttpClient::Request request = HttpClient::Request::get(c.url);
        request.followRedirects = true;
        for (const HttpClient::Result& result :
             {http.roundTrip(request), HttpClient::fetch(request, config)}) {
            EXPECT_EQ(result.succeeded(), !c.body.empty()) << result.errorText;
            EXPECT_EQ(result.body, c.body);
        }
    }
    // The plain server's /art.png was never asked for, so the https-to-http redirect was refused
    // before any request went out in the clear.
    EXPECT_TRUE(plain.requestsFor("/art.png").empty());
}

} // namespace
