#include "testserver/TestServer.h"

#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <cctype>

namespace testserver {

namespace {

bool sameName(const std::string& a, const std::string& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

} // namespace

std::string Request::param(const std::string& name) const {
    auto it = query.find(name);
    return it != query.end() ? it->second : std::string();
}

std::string Request::header(const std::string& name) const {
    for (const auto& [key, value] : headers) {
        if (sameName(key, name)) return value;
    }
    return {};
}

struct TestServer::Impl {
    httplib::Server server;
};

TestServer::TestServer() : impl_(std::make_unique<Impl>()) {
    auto route = [this](const httplib::Request& in, httplib::Response& out) {
        Request request;
        request.method = in.method;
        request.path = in.path;
        request.query.insert(in.params.begin(), in.params.end());
        request.headers.insert(in.headers.begin(), in.headers.end());
        request.body = in.body;
        Response response = answer(request);
        wait(response.delay);
        out.status = response.status;
        for (const auto& [name, value] : response.headers)
            out.set_header(name, value);
        if (response.failure == Response::Failure::Drop) {
            // Promise a body and hang up before sending it.
            out.set_content_provider(std::max<size_t>(1, response.body.size()), response.contentType,
                                     [](size_t, size_t, httplib::DataSink&) { return false; });
            return;
        }
        out.set_content(response.body, response.contentType);
    };
    const std::string any = ".*";
    impl_->server.Get(any, route);
    impl_->server.Post(any, route);
    impl_->server.Put(any, route);
    impl_->server.Patch(any, route);
    impl_->server.Delete(any, route);
    impl_->server.Options(any, route);
    // Keep short keep-alive waits so that stop() returns promptly.
    impl_->server.set_keep_alive_timeout(1);
}

TestServer::~TestServer() {
    stop();
}

bool TestServer::start() {
    if (running_) return true;
    {
        std::lock_guard lock(mutex_);
        stopping_ = false;
    }
    // The socket listens from here on: clients may connect before the accept loop runs.
    int port = impl_->server.bind_to_any_port("127.0.0.1");
    if (port <= 0) return false;
    port_ = port;
    running_ = true;
    auto finished = std::make_shared<std::atomic<bool>>(false);
    thread_ = std::thread([this, finished] {
        impl_->server.listen_after_bind();
        *finished = true;
    });
    // stop() only reaches a server whose accept loop has begun.
    while (!impl_->server.is_running() && !*finished)
        std::this_thread::yield();
    return true;
}

void TestServer::stop() {
    if (!running_) return;
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    stopped_.notify_all();
    impl_->server.stop();
    if (thread_.joinable()) thread_.join();
    running_ = false;
}

std::string TestServer::baseUrl() const {
    return "http://127.0.0.1:" + std::to_string(port_);
}

void TestServer::serve(const std::string& path, Response response) {
    std::lock_guard lock(mutex_);
    scripts_[path].fixed = std::move(response);
}

void TestServer::handle(const std::string& path, Handler handler) {
    std::lock_guard lock(mutex_);
    scripts_[path].handler = std::move(handler);
}

void TestServer::enqueue(const std::string& path, std::vector<Response> responses) {
    std::lock_guard lock(mutex_);
    auto& queue = scripts_[path].queue;
    queue.insert(queue.end(), std::make_move_iterator(responses.begin()),
                 std::make_move_iterator(responses.end()));
}

void TestServer::setFallback(Handler handler) {
    std::lock_guard lock(mutex_);
    fallback_ = std::move(handler);
}

void TestServer::clearScripts() {
    std::lock_guard lock(mutex_);
    scripts_.clear();
    fallback_ = nullptr;
}

std::vector<Request> TestServer::requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
}

std::vector<Request> TestServer::requestsFor(const std::string& path) const {
    std::lock_guard lock(mutex_);
    std::vector<Request> out;
    std::copy_if(requests_.begin(), requests_.end(), std::back_inserter(out),
                 [&](const Request& r) { return r.path == path; });
    return out;
}

size_t TestServer::requestCount() const {
    std::lock_guard lock(mutex_);
    return requests_.size();
}

void TestServer::clearRequests() {
    std::lock_guard lock(mutex_);
    requests_.clear();
}

Response TestServer::answer(const Request& request) {
    Handler handler;
    {
        std::lock_guard lock(mutex_);
        requests_.push_back(request);
        auto it = scripts_.find(request.path);
        if (it != scripts_.end()) {
            Script& script = it->second;
            if (!script.queue.empty()) {
                Response next = std::move(script.queue.front());
                script.queue.erase(script.queue.begin());
                return next;
            }
            if (script.handler) {
                handler = script.handler;
            } else if (script.fixed) {
                return *script.fixed;
            }
        }
        if (!handler) handler = fallback_;
    }
    // Handlers run unlocked: they may script the server themselves.
    if (handler) return handler(request);
    return Response::error(404, "not found");
}

void TestServer::wait(std::chrono::milliseconds delay) {
    if (delay <= std::chrono::milliseconds::zero()) return;
    std::unique_lock lock(mutex_);
    stopped_.wait_for(lock, std::min(delay, kMaxDelay), [this] { return stopping_; });
}

} // namespace testserver
