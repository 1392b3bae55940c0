/*
 * Drives a TestServer over real HTTP with libcurl. Paths are scripted with a fixed answer, a queue
 * of answers served before that fixed answer, or a handler that builds its answer from the
 * request. The server records each request it gets so the test can check them afterwards. The
 * second test checks that a dropped answer makes the client fail and that a stopped server takes
 * no more connections.
 */
#include "testserver/TestServer.h"

#include <curl/curl.h>
#include <gtest/gtest.h>

#include <string>

namespace {

using testserver::Response;

struct Answer {
    CURLcode result = CURLE_OK;
    long status = 0;
    std::string body;
};

// Makes one blocking request and collects its curl result, HTTP status and body. It is a GET
// unless postBody is given, in which case curl sends a form-encoded POST.
Answer request(const std::string& url, const char* postBody = nullptr) {
    Answer answer;
    CURL* curl = curl_easy_init();
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    // No signals from curl, and a 20-second cap so a hung server fails the test instead of
    // stalling it.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, 20L);
    // The unary plus turns the captureless lambda into a plain function pointer, which the
    // variadic curl_easy_setopt needs. Returning size * n tells curl that all the data was taken.
    curl_easy_setopt(
        curl, CURLOPT_WRITEFUNCTION, +[](char* data, size_t size, size_t n, void* out) {
            static_cast<std::string*>(out)->append(data, size * n);
            return size * n;
        });
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &answer.body);
    if (postBody != nullptr) curl_easy_setopt(curl, CURLOPT_POSTFIELDS, postBody);
    answer.result = curl_easy_perform(curl);
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &answer.status);
    curl_easy_cleanup(curl);
    return answer;
}

TEST(TestServerTest, ScriptsAnswerAndRequestsAreRecorded) {
    testserver::TestServer server;
    ASSERT_TRUE(server.start());
    EXPECT_GT(server.port(), 0);
    server.serve("/fixed", Response::ok("always"));
    server.enqueue("/fixed", {Response::error(500, "first"), Response::ok("second")});
    server.handle("/echo", [](const testserver::Request& r) { return Response::ok(r.param("a") + r.body); });

    std::string base = server.baseUrl();
    Answer first = request(base + "/fixed");
    EXPECT_EQ(first.status, 500);
    EXPECT_EQ(first.body, "first");
    EXPECT_EQ(request(base + "/fixed").body, "second");
    // The queue is used up, so the fixed answer comes back.
    EXPECT_EQ(request(base + "/fixed").body, "always");
    EXPECT_EQ(request(base + "/echo?a=x", "y=1").body, "xy=1");
    EXPECT_EQ(request(base + "/nowhere").status, 404);

    auto echoes = server.requestsFor("/echo");
    ASSERT_EQ(echoes.size(), 1u);
    EXPECT_EQ(echoes[0].method, "POST");
    EXPECT_EQ(echoes[0].body, "y=1");
    EXPECT_EQ(echoes[0].header("content-type"), "application/x-www-form-urlencoded");
    // Five requests: three to /fixed, one to /echo and one unmatched, so a 404 is still recorded.
    EXPECT_EQ(server.requestCount(), 5u);
    server.clearRequests();
    EXPECT_EQ(server.requestCount(), 0u);
}

TEST(TestServerTest, ADroppedConnectionCutsTheAnswerShort) {
    testserver::TestServer server;
    ASSERT_TRUE(server.start());
    server.serve("/drop", Response::dropped());
    Answer answer = request(server.baseUrl() + "/drop");
    EXPECT_NE(answer.result, CURLE_OK);
    server.stop();
    EXPECT_FALSE(server.isRunning());
    EXPECT_NE(request(server.baseUrl() + "/drop").result, CURLE_OK);
}

} // namespace
