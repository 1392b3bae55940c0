/*
 * Runs a cpp-httplib server on a background thread and turns each request into a Request record,
 * which answer() logs and matches against the per-path scripts, all under mutex_. The constructor
 * builds a plain or TLS server, with a certificate made in memory for Https, and registers one
 * routing lambda for GET, PUT, PATCH, DELETE and OPTIONS; POST reads its own body first and then
 * calls the same lambda. start() binds before it launches the accept loop and waits until the loop
 * runs. stop() sets stopping_ so waits end early, stops the library, shuts the read side of open
 * connections, then joins the thread. Condition variables let tests wait for arrivals, departures
 * and stopping.
 */
#include "testserver/TestServer.h"

#include <httplib.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <filesystem>

namespace testserver {

namespace {

// Compares case-blind, byte by byte, and only when the lengths match. The unsigned char cast keeps
// tolower defined for bytes above 127.
bool sameName(const std::string& a, const std::string& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

// A key and a self-signed certificate for 127.0.0.1, made in memory.
struct Certificate {
    // Either pointer may stay nullptr if OpenSSL fails; the destructor frees both regardless,
    // since the OpenSSL free functions accept nullptr.
    EVP_PKEY* key = nullptr;
    X509* cert = nullptr;

    Certificate() {
        // A fresh EC key on the P-256 curve for each server.
        key = EVP_PKEY_Q_keygen(nullptr, nullptr, "EC", "P-256");
        cert = X509_new();
        // On a failed allocation the certificate is left unfilled and unsigned.
        if (key == nullptr || cert == nullptr) return;
        X509_set_version(cert, 2); // v3, for the extensions
        unsigned char serial[8];
        // A random 64-bit serial, so certificates from successive servers differ.
        RAND_bytes(serial, sizeof serial);
        BIGNUM* number = BN_bin2bn(serial, sizeof serial, nullptr);
        BN_to_ASN1_INTEGER(number, X509_get_serialNumber(cert));
        BN_free(number);
        // Valid from one hour ago, so a client whose clock runs slightly behind still accepts it,
        // until 24 hours ahead.
        X509_gmtime_adj(X509_getm_notBefore(cert), -3600);
        X509_gmtime_adj(X509_getm_notAfter(cert), 24 * 3600);
        X509_NAME* name = X509_get_subject_name(cert);
        X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                                   reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1, 0);
        // Issuer equals subject: the certificate is self-signed, which is why a client can use its
        // PEM as its CA bundle.
        X509_set_issuer_name(cert, name);
        X509_set_pubkey(cert, key);
        X509V3_CTX context;
        X509V3_set_ctx(&context, cert, cert, nullptr, nullptr, 0);
        // CA:TRUE and keyCertSign let the certificate be its own trust anchor; the IP subject
        // alternative name is what a client matches when it connects to 127.0.0.1.
        for (auto [nid, value] : {std::pair{NID_basic_constraints, "critical,CA:TRUE"},
                                  std::pair{NID_key_usage, "critical,digitalSignature,keyCertSign"},
                                  std::pair{NID_subject_alt_name, "IP:127.0.0.1"}}) {
            X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value);
            X509_add_ext(cert, extension, -1);
            // X509_add_ext stores a copy, so each built extension is freed right after it is
            // added.
            X509_EXTENSION_free(extension);
        }
        // Signing comes last because the signature covers every field and extension set above.
        X509_sign(cert, key, EVP_sha256());
    }
    ~Certificate() {
        X509_free(cert);
        EVP_PKEY_free(key);
    }
    Certificate(const Certificate&) = delete;
    Certificate& operator=(const Certificate&) = delete;

    // Writes the certificate into a memory BIO and copies the bytes out before freeing the BIO,
    // because data points into the BIO's own buffer.
    std::string pem() const {
        BIO* out = BIO_new(BIO_s_mem());
        PEM_write_bio_X509(out, cert);
        char* data = nullptr;
        long size = BIO_get_mem_data(out, &data);
        std::string text(data, static_cast<size_t>(size));
        BIO_free(out);
        return text;
    }
};

} // namespace

// A missing name and a name sent with an empty value both give an empty string.
std::string Request::param(const std::string& name) const {
    auto it = query.find(name);
    return it != query.end() ? it->second : std::string();
}

// Unlike param, this tells a missing part (nullopt) from an empty one.
std::optional<std::string> Request::part(const std::string& name) const {
    auto it = parts.find(name);
    if (it == parts.end()) return std::nullopt;
    return it->second.content;
}

// A linear scan: names are stored as sent, so a case-blind lookup can't use the map's ordering.
std::string Request::header(const std::string& name) const {
    for (const auto& [key, value] : headers) {
        if (sameName(key, name)) return value;
    }
    return {};
}

// certificate is declared before owned, so it is built first and destroyed after the server that
// holds its key and certificate.
struct TestServer::Impl {
    std::unique_ptr<Certificate> certificate; // Https only
    std::unique_ptr<httplib::Server> owned;
    // Refers to owned, whether it is a plain or a TLS server, so the rest of the code needs no
    // scheme check.
    httplib::Server& server;

    explicit Impl(Scheme scheme)
        : certificate(scheme == Scheme::Https ? std::make_unique<Certificate>() : nullptr),
          owned(certificate ? std::make_unique<httplib::SSLServer>(certificate->cert, certificate->key)
                            : std::make_unique<httplib::Server>()),
          server(*owned) {}
};

TestServer::TestServer(Scheme scheme) : scheme_(scheme), impl_(std::make_unique<Impl>(scheme)) {
    if (impl_->certificate) certificatePem_ = impl_->certificate->pem();
    // Builds a Request from the library's request, lets answer() choose the Response, then applies
    // delay, trickle or drop while it fills the library's response.
    auto route = [this](const httplib::Request& in, httplib::Response& out) {
        Request request;
        request.method = in.method;
        request.path = in.path;
        request.query.insert(in.params.begin(), in.params.end());
        request.headers.insert(in.headers.begin(), in.headers.end());
        for (const auto& [name, file] : in.files)
            request.parts.emplace(name, FormPart{file.content, file.filename, file.content_type});
        request.body = in.body;
        request.remotePort = in.remote_port;
        Response response = answer(request);
        // When stopping, wait returns false, but the answer still goes out; the delay is only cut
        // short.
        wait(response.delay);
        out.status = response.status;
        for (const auto& [name, value] : response.headers)
            out.set_header(name, value);
        // The library calls the provider with the offset already sent. Writing one byte per call
        // makes it call again for the next one, so a 3-byte body trickled at 100 ms goes out at 0,
        // 100 and 200 ms.
        if (response.trickle > std::chrono::milliseconds::zero() && !response.body.empty()) {
            out.set_content_provider(
                response.body.size(), response.contentType,
                [this, path = request.path, body = response.body,
                 every = response.trickle](size_t offset, size_t, httplib::DataSink& sink) {
                    // The first byte goes without a wait; a stop during a wait ends the transfer.
                    if (offset > 0 && !wait(every)) return false;
                    // A failed write means the client went away: record how many bytes had gone
                    // out and wake departures().
                    if (sink.write(body.data() + offset, 1)) return true;
                    {
                        std::lock_guard lock(mutex_);
                        departures_.push_back({path, offset, body.size()});
                    }
                    departed_.notify_all();
                    return false;
                });
            return;
        }
        // The provider promises at least one byte, even for an empty body, so the client expects
        // content and then sees the connection cut.
        if (response.failure == Response::Failure::Drop) {
            // Promise a body and hang up before sending it.
            out.set_content_provider(std::max<size_t>(1, response.body.size()), response.contentType,
                                     [](size_t, size_t, httplib::DataSink&) { return false; });
            return;
        }
        out.set_content(response.body, response.contentType);
    };
    // ".*" matches every path, so all routing by exact path happens in answer().
    const std::string any = ".*";
    impl_->server.Get(any, route);
    // A POST reads its own body: the library would refuse a form body above
    // 8 KiB (a whole save is larger) before any handler saw it.
    impl_->server.Post(any, [route](const httplib::Request& in, httplib::Response& out,
                                    const httplib::ContentReader& reader) {
        // A copy, so the body, params and parts read here can be added before route sees the
        // request.
        httplib::Request whole = in;
        if (in.is_multipart_form_data()) {
            httplib::MultipartFormDataItems items;
            // The first callback starts a new part; the second appends content bytes to the latest
            // part.
            reader(
                [&items](const httplib::MultipartFormData& item) {
                    items.push_back(item);
                    return true;
                },
                [&items](const char* data, size_t length) {
                    items.back().content.append(data, length);
                    return true;
                });
            for (const auto& item : items)
                whole.files.emplace(item.name, item);
        } else {
            reader([&whole](const char* data, size_t length) {
                whole.body.append(data, length);
                return true;
            });
            // rfind at 0 is a prefix test, so a Content-Type with a charset parameter still
            // counts.
            if (in.get_header_value("Content-Type").rfind("application/x-www-form-urlencoded", 0) == 0)
                httplib::detail::parse_query_text(whole.body, whole.params);
        }
        route(whole, out);
    });
    impl_->server.Put(any, route);
    impl_->server.Patch(any, route);
    impl_->server.Delete(any, route);
    impl_->server.Options(any, route);
    // A connection waits this long for each request, its first too: a
    // client on a busy machine may send a while after its connect. Idle
    // connections each hold a worker meanwhile, so there are workers enough
    // for every client of a test; stop() cuts the waits short.
    impl_->server.set_keep_alive_timeout(10);
    // kWorkers threads in total; each idle keep-alive connection holds one until its wait ends.
    impl_->server.new_task_queue = [] { return new httplib::ThreadPool(kWorkers); };
}

// Walks this process's open descriptors under /proc/self/fd, skipping names that aren't numbers.
// If the directory can't be read, error is set and the loop runs zero times.
void TestServer::endConnectionWaits() const {
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd", error)) {
        int fd = -1;
        try {
            fd = std::stoi(entry.path().filename().string());
        } catch (const std::exception&) {
            continue;
        }
        sockaddr_in local{}, peer{};
        // The listening socket has no peer, so getpeername fails and it stays open; only accepted
        // connections are shut.
        socklen_t localLength = sizeof local, peerLength = sizeof peer;
        // The server's side of a connection: its local port is the server's.
        if (::getsockname(fd, reinterpret_cast<sockaddr*>(&local), &localLength) != 0 ||
            local.sin_family != AF_INET || ntohs(local.sin_port) != port_ ||
            ::getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &peerLength) != 0)
            continue;
        // Its reading ends: a worker waiting for the next request finds
        // none, an answer on its way still goes.
        ::shutdown(fd, SHUT_RD);
    }
}

// Stopping first means the accept thread is joined before impl_ and the mutex are destroyed.
TestServer::~TestServer() {
    stop();
}

bool TestServer::start(int port) {
    // Does nothing while the server is already running.
    if (running_) return true;
    if (!impl_->server.is_valid()) return false; // no certificate could be made
    {
        std::lock_guard lock(mutex_);
        // Reset, so delays after a restart run their full length.
        stopping_ = false;
    }
    // The socket listens from here on: clients may connect before the accept loop runs.
    if (port > 0 ? !impl_->server.bind_to_port("127.0.0.1", port)
                 : (port = impl_->server.bind_to_any_port("127.0.0.1")) <= 0)
        return false;
    port_ = port;
    running_ = true;
    // Marks a listen that ends before it ever reports running; without the flag, the loop below
    // would spin forever.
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
    // The order matters. stopping_ is set and broadcast first so delay and trickle waits return.
    // Then the library stops accepting, and idle connections are shut so their workers return.
    // Only then can the accept thread be joined.
    if (!running_) return;
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    stopped_.notify_all();
    impl_->server.stop();
    endConnectionWaits();
    if (thread_.joinable()) thread_.join();
    running_ = false;
}

std::string TestServer::baseUrl() const {
    return std::string(scheme_ == Scheme::Https ? "https" : "http") + "://127.0.0.1:" + std::to_string(port_);
}

void TestServer::serve(const std::string& path, Response response) {
    std::lock_guard lock(mutex_);
    scripts_[path].fixed = std::move(response);
}

void TestServer::handle(const std::string& path, Handler handler) {
    std::lock_guard lock(mutex_);
    scripts_[path].handler = std::move(handler);
}

// Appended behind any responses still queued; each is used for exactly one request.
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

// Recorded requests are kept; only scripts and the fallback go.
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

// Waits on arrived_, which answer() signals. On timeout it returns whatever matches, possibly
// fewer than count.
std::vector<Request> TestServer::requestsFor(const std::string& path, size_t count,
                                             std::chrono::milliseconds bound) const {
    {
        std::unique_lock lock(mutex_);
        arrived_.wait_for(lock, bound, [&] {
            return static_cast<size_t>(std::count_if(requests_.begin(), requests_.end(),
                                                     [&](const Request& r) { return r.path == path; })) >= count;
        });
    }
    return requestsFor(path);
}

size_t TestServer::requestCount() const {
    std::lock_guard lock(mutex_);
    return requests_.size();
}

void TestServer::clearRequests() {
    std::lock_guard lock(mutex_);
    requests_.clear();
}

// With the default count 0 and bound 0, it returns the current list at once.
std::vector<Departure> TestServer::departures(size_t count, std::chrono::milliseconds bound) const {
    std::unique_lock lock(mutex_);
    departed_.wait_for(lock, bound, [&] { return departures_.size() >= count; });
    return departures_;
}

// Records the request before matching, so even a 404 is logged. Precedence: a queued response,
// then the handler, then the fixed response, then the fallback, then 404.
Response TestServer::answer(const Request& request) {
    Handler handler;
    {
        std::lock_guard lock(mutex_);
        requests_.push_back(request);
        arrived_.notify_all();
        auto it = scripts_.find(request.path);
        if (it != scripts_.end()) {
            Script& script = it->second;
            if (!script.queue.empty()) {
                Response next = std::move(script.queue.front());
                script.queue.erase(script.queue.begin());
                return next;
            }
            if (script.handler) {
                // Copied, so it can run after the lock is released.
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

// Clamped to kMaxDelay, so a 20 s delay waits 10 s. A zero or negative delay doesn't wait but
// still reports whether the server is stopping.
bool TestServer::wait(std::chrono::milliseconds delay) {
    std::unique_lock lock(mutex_);
    if (delay > std::chrono::milliseconds::zero())
        stopped_.wait_for(lock, std::min(delay, kMaxDelay), [this] { return stopping_; });
    return !stopping_;
}

} // namespace testserver
