/*
 * Runs HTTP requests through libcurl in two ways. send() queues a Transfer for one worker thread
 * that drives a curl multi handle and posts each Result to the RunLoop. fetch() performs a single
 * request on the calling thread with a multi handle of its own. Both set up the easy handle with
 * configure(), turn the outcome into a Result with complete(), and may parse the body with
 * readJson(). Queued requests are cancelled through a generation counter in Shared that
 * cancelAll() raises, and blocking fetches through a process-wide flag that stopFetches() sets.
 * redact() and its helpers mask secret names in URLs, form fields and JSON before anything is
 * logged.
 */
#include "platform/HttpClient.h"

#include "platform/Log.h"
#include "platform/RunLoop.h"
#include "platform/Settings.h"

#include <curl/curl.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cctype>
#include <cmath>
#include <map>
#include <set>

namespace platform {

// Held by shared_ptr so that closures posted to the loop can still read the generation after the
// client is gone.
struct HttpClient::Shared {
    // Grows with every cancelAll(); a request sent under an older value is cancelled.
    std::atomic<std::uint64_t> generation{0};
};

// One request, from queueing to delivery; it owns its libcurl handles and frees them in its
// destructor. It can be neither copied nor moved, which keeps valid the address given to libcurl
// as CURLOPT_WRITEDATA.
struct HttpClient::Transfer {
    Request request;
    Done done;
    // The client's generation when send() ran; a value below the current one means the transfer is
    // cancelled.
    std::uint64_t generation = 0;
    std::shared_ptr<void> onItsWay; // sent by a client: counted until its result has reached the callback

    CURL* easy = nullptr;
    curl_slist* headers = nullptr;
    // Kept here because CURLOPT_POSTFIELDS uses the buffer in place rather than copying it.
    std::string formBody;
    curl_mime* mime = nullptr;
    std::string body;
    // Set from the config in configure(); appendBody stops the transfer once the body would pass
    // it.
    std::size_t maxBody = kDefaultMaxBodyBytes;
    bool tooLarge = false;
    // libcurl writes its detailed message here, and complete() prefers it to the generic
    // curl_easy_strerror text.
    std::array<char, CURL_ERROR_SIZE> errorBuffer{};

    Transfer() = default;
    Transfer(const Transfer&) = delete;
    Transfer& operator=(const Transfer&) = delete;
    ~Transfer() {
        if (easy != nullptr) curl_easy_cleanup(easy);
        if (headers != nullptr) curl_slist_free_all(headers);
        if (mime != nullptr) curl_mime_free(mime);
    }
};

namespace {

// HttpClient::answersReadAfterAStop().
std::atomic<std::size_t> readAfterAStop{0};

// HttpClient::resultsOnTheirWay(), and what a request holds from its
// sending until its result has reached its callback or been let go.
std::atomic<std::size_t> onTheirWay{0};
// HttpClient::resultsHandedToTheirLoops().
std::atomic<std::size_t> handedToTheirLoops{0};
// A null shared_ptr whose deleter still runs when the last copy goes, taking the count down by
// one; the copy travels with the transfer into the posted closure.
std::shared_ptr<void> countedOnItsWay() {
    ++onTheirWay;
    return std::shared_ptr<void>(nullptr, [](void*) { --onTheirWay; });
}

// The blocking fetches under way, and whether fetches are stopped.
struct BlockingFetches {
    std::mutex mutex;
    // Set by stopFetches() and cleared only by resumeFetches(); while it is set, every fetch()
    // that gets as far as its multi handle returns Cancelled.
    bool stopped = false;
    // The multi handles of fetches in progress, so that stopFetches() can wake each one out of its
    // poll.
    std::set<CURLM*> running;
};

BlockingFetches& blockingFetches() {
    // Built on first use and shared by every thread and client.
    static BlockingFetches fetches;
    return fetches;
}

// The login's "uuid" and "mac" are the whole proof of the player's identity;
// the reports' "uid" is the same device key with the channel after it.
constexpr std::array<std::string_view, 16> kSecretNames = {
    "token",          "PHPSESSID", "secret",  "account", "password",
    "generated_code", "uuid",      "mac",     "uid",     "access_token",
    "refresh_token",  "client_id", "api_key", "code",    "oauth_consumer_key",
    "client_secret"};
constexpr const char* kHidden = "<hidden>";

// Compares whole names without regard to case: "phpsessid" and "Token" match, "tokens" does not.
bool isSecretName(std::string_view name) {
    return std::any_of(kSecretNames.begin(), kSecretNames.end(), [&](std::string_view secret) {
        return name.size() == secret.size() &&
               std::equal(name.begin(), name.end(), secret.begin(), [](char a, char b) {
                   return std::tolower(static_cast<unsigned char>(a)) ==
                          std::tolower(static_cast<unsigned char>(b));
               });
    });
}

// A JSON value with every entry of a secret name masked, at any depth.
Value maskJson(const Value& value) {
    if (value.isArray()) {
        Value out = Value::Array();
        for (const Value& element : value.array())
            out.append(maskJson(element));
        return out;
    }
    if (value.isDictionary()) {
        Value out = Value::Dictionary();
        for (const auto& [key, entry] : value.dictionary())
            out.set(key, isSecretName(key) ? Value(kHidden) : maskJson(entry));
        return out;
    }
    return value;
}

// JSON text of an object or array, masked; none for anything else.
std::optional<std::string> redactJson(std::string_view text) {
    std::optional<Value> parsed = Value::fromJson(text);
    // Bare JSON scalars such as 42 are left to the text maskers.
    if (!parsed || !(parsed->isDictionary() || parsed->isArray())) return std::nullopt;
    return maskJson(*parsed).toJson();
}

// A text that is neither JSON nor fields: masks `"name": "…"`, `"name": 123`
// and `name=…` wherever a secret name appears as a whole word.
std::string maskLoose(std::string text) {
    // A lower-case copy used only for searching. tolower keeps the length, so its indices match
    // text's, and both get the same replacement to stay aligned.
    std::string lower = text;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    for (std::string_view secret : kSecretNames) {
        std::string name(secret);
        std::transform(name.begin(), name.end(), name.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        size_t from = 0;
        while ((from = lower.find(name, from)) != std::string::npos) {
            size_t end = from + name.size();
            // A name counts only where no letter, digit or underscore comes before it: in
            // "myuuid=1" neither "uuid" nor "uid" is masked.
            bool wordStart = from == 0 || !(std::isalnum(static_cast<unsigned char>(lower[from - 1])) ||
                                            lower[from - 1] == '_');
            size_t at = end;
            if (at < lower.size() && lower[at] == '"') ++at; // a JSON key's closing quote
            while (at < lower.size() && lower[at] == ' ')
                ++at;
            // A name is treated as a key only when '=' or ':' follows it, after an optional
            // closing quote and spaces; otherwise the search resumes just after the name.
            if (!wordStart || at >= lower.size() || (lower[at] != '=' && lower[at] != ':')) {
                from = end;
                continue;
            }
            ++at;
            while (at < lower.size() && lower[at] == ' ')
                ++at;
            size_t valueEnd = at;
            if (at < lower.size() && lower[at] == '"') {
                // A quoted value keeps its quotes.
                valueEnd = ++at;
                while (valueEnd < lower.size() && lower[valueEnd] != '"') {
                    // A backslash skips the character after it, so an escaped quote does not end
                    // the value.
                    if (lower[valueEnd] == '\\') ++valueEnd;
                    ++valueEnd;
                }
                // An unterminated quote, or a backslash at the very end, makes the value run to
                // the end of the text.
                valueEnd = std::min(valueEnd, lower.size());
            } else {
                // An unquoted value ends at the first separator: "uid=abc&x=1" becomes
                // "uid=<hidden>&x=1".
                while (valueEnd < lower.size() &&
                       std::string_view("&,;}] \t\r\n#").find(lower[valueEnd]) == std::string_view::npos)
                    ++valueEnd;
            }
            text.replace(at, valueEnd - at, kHidden);
            lower.replace(at, valueEnd - at, kHidden);
            // The search resumes after the mask, so the same value is not visited twice.
            from = at + std::char_traits<char>::length(kHidden);
        }
    }
    return text;
}

// One field's value, unescaped, with secrets inside it masked.
std::string redactValue(std::string_view raw, bool plusIsBlank) {
    // A field's value may itself hold JSON or name=value text, which is masked in turn; a value
    // that cannot be unescaped is masked as it stands.
    std::optional<std::string> value = Url::unescape(raw, plusIsBlank);
    if (!value) return maskLoose(std::string(raw));
    if (std::optional<std::string> json = redactJson(*value)) return Log::printable(*json);
    return Log::printable(maskLoose(*value));
}

// "name=value&…" with secret fields masked.
std::string redactFields(std::string_view fields, bool plusIsBlank) {
    std::string out;
    size_t start = 0;
    // The <= lets an empty text, or one ending in '&', still yield its last, empty pair: "a=1&"
    // comes back as "a=1&".
    while (start <= fields.size()) {
        size_t end = fields.find('&', start);
        if (end == std::string_view::npos) end = fields.size();
        std::string_view pair = fields.substr(start, end - start);
        if (start > 0) out += '&';
        size_t equals = pair.find('=');
        std::string_view rawName = pair.substr(0, equals);
        // Names are compared and written unescaped, so a percent-escaped secret name is still
        // recognised.
        std::string name = Url::unescape(rawName, plusIsBlank).value_or(std::string(rawName));
        out += Log::printable(name);
        if (equals != std::string_view::npos) {
            out += '=';
            out +=
                isSecretName(name) ? std::string(kHidden) : redactValue(pair.substr(equals + 1), plusIsBlank);
        } else if (isSecretName(name)) {
            // A bare name carries no value.
        }
        start = end + 1;
    }
    return out;
}

// Treats text as form fields when it has an '=' and no space, newline or double quote: "a=1&b=2"
// qualifies, while a sentence or JSON does not.
bool looksLikeFields(std::string_view text) {
    return text.find('=') != std::string_view::npos &&
           std::none_of(text.begin(), text.end(), [](char c) { return c == ' ' || c == '\n' || c == '"'; });
}

// Only the listed codes get their own kind; every other libcurl failure becomes Other.
HttpClient::Error errorOf(CURLcode code) {
    switch (code) {
    case CURLE_OK:
        return HttpClient::Error::None;
    case CURLE_OPERATION_TIMEDOUT:
        return HttpClient::Error::TimedOut;
    case CURLE_COULDNT_CONNECT:
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
        return HttpClient::Error::CouldNotConnect;
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ENGINE_NOTFOUND:
    case CURLE_SSL_ENGINE_SETFAILED:
    case CURLE_SSL_ENGINE_INITFAILED:
    case CURLE_SSL_CRL_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
    case CURLE_SSL_INVALIDCERTSTATUS:
    case CURLE_SSL_SHUTDOWN_FAILED:
    case CURLE_USE_SSL_FAILED:
        return HttpClient::Error::Tls;
    default:
        return HttpClient::Error::Other;
    }
}

// Any method other than Post is named GET.
const char* methodName(HttpClient::Method method) {
    return method == HttpClient::Method::Post ? "POST" : "GET";
}

bool isHttps(const std::string& url) {
    constexpr std::string_view kScheme = "https:";
    return url.size() >= kScheme.size() &&
           std::equal(kScheme.begin(), kScheme.end(), url.begin(),
                      [](char a, char b) { return a == std::tolower(static_cast<unsigned char>(b)); });
}

// libcurl's write callback, called with each piece of the body in turn.
size_t appendBody(char* data, size_t size, size_t count, void* user) {
    auto* transfer = static_cast<HttpClient::Transfer*>(user);
    size_t bytes = size * count;
    // The check comes before appending, so the body never exceeds maxBody; complete() sees
    // tooLarge and reports the limit rather than a write error.
    if (transfer->body.size() + bytes > transfer->maxBody) {
        transfer->tooLarge = true;
        return 0; // ends the transfer with a write error
    }
    if (transfer->body.empty()) {
        // The body takes the room its Content-Length says at once (within
        // its bound), so a large one is not copied again and again as it grows.
        curl_off_t length = -1;
        if (curl_easy_getinfo(transfer->easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length) == CURLE_OK &&
            length > 0)
            transfer->body.reserve(std::min(static_cast<std::size_t>(length), transfer->maxBody));
    }
    transfer->body.append(data, bytes);
    return bytes;
}

// Sets up the transfer's easy handle; false when libcurl could not make one.
bool configure(HttpClient::Transfer& transfer, const HttpClient::Config& config) {
    // Every option below points into transfer, so the Transfer must outlive its easy handle.
    transfer.easy = curl_easy_init();
    if (transfer.easy == nullptr) return false;
    CURL* curl = transfer.easy;
    const HttpClient::Request& request = transfer.request;
    transfer.maxBody = config.maxBodyBytes;

    curl_easy_setopt(curl, CURLOPT_URL, request.url.c_str());
    // Keeps libcurl from using signals, as a program with several threads needs.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    // Only http and https are fetched, both on the first request and on any redirect.
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    // A download that began over https never goes on over plain http.
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, isHttps(request.url) ? "https" : "http,https");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, request.followRedirects ? 1L : 0L);
    // At most 5 redirects are followed, and only when followRedirects is set.
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 5L);
    // One connection per request, closed after it.
    curl_easy_setopt(curl, CURLOPT_FRESH_CONNECT, 1L);
    curl_easy_setopt(curl, CURLOPT_FORBID_REUSE, 1L);

    // A request's own timeout wins over the config's. Seconds are capped at a day and rounded to
    // milliseconds with a floor of 1: 2.5 gives 2500, zero or a negative gives 1, and NaN or
    // infinity gives a full day.
    double seconds = request.timeoutSeconds.value_or(config.timeoutSeconds);
    long millis =
        std::isfinite(seconds) ? std::max(1L, std::lround(std::min(seconds, 86400.0) * 1000)) : 86400000L;
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, millis);

    // Both the peer certificate and the host name are checked, whatever the config says.
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!config.caFile.empty()) {
        curl_easy_setopt(curl, CURLOPT_CAINFO, config.caFile.c_str());
        // With a CA file given, only that file is used for verification, not a certificate
        // directory as well.
        curl_easy_setopt(curl, CURLOPT_CAPATH, nullptr);
    }

    // Lets libcurl refuse early an answer whose announced size exceeds the limit; the transfer
    // then ends with CURLE_FILESIZE_EXCEEDED.
    curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(config.maxBodyBytes));
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &appendBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &transfer);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, transfer.errorBuffer.data());

    if (request.method == HttpClient::Method::Post && !request.parts.empty()) {
        // multipart/form-data: the form's fields first, then the parts.
        transfer.headers = curl_slist_append(nullptr, "Expect:");
        curl_easy_setopt(curl, CURLOPT_HTTPHEADER, transfer.headers);
        transfer.mime = curl_mime_init(curl);
        // Form fields become parts with no file name or type; a part gets those only where they
        // are non-empty.
        auto addPart = [&](const std::string& name, const std::string& data, const std::string& fileName,
                           const std::string& type) {
            curl_mimepart* part = curl_mime_addpart(transfer.mime);
            curl_mime_name(part, name.c_str());
            curl_mime_data(part, data.data(), data.size());
            if (!fileName.empty()) curl_mime_filename(part, fileName.c_str());
            if (!type.empty()) curl_mime_type(part, type.c_str());
        };
        for (const auto& [name, value] : request.form)
            addPart(name, value, "", "");
        for (const HttpClient::Part& part : request.parts)
            addPart(part.name, part.data, part.fileName, part.contentType);
        curl_easy_setopt(curl, CURLOPT_MIMEPOST, transfer.mime);
    } else if (request.method == HttpClient::Method::Post) {
        transfer.formBody = Url::formEncode(request.form);
        // The whole body goes with the request, without waiting for "100 Continue".
        transfer.headers = curl_slist_append(nullptr, "Expect:");
        curl_easy_setopt(curl, CURLOPT_HTTPHEADER, transfer.headers);
        // The size is set before the data, so libcurl uses it rather than measuring the string.
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE,
                         static_cast<curl_off_t>(transfer.formBody.size()));
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, transfer.formBody.c_str());
    } else {
        curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
    }
    return true;
}

// Only the tag and userData carry over; the status, body and JSON of the original result are
// dropped.
HttpClient::Result cancelledResult(HttpClient::Result result) {
    HttpClient::Result out;
    out.error = HttpClient::Error::Cancelled;
    out.errorText = "cancelled";
    out.tag = result.tag;
    out.userData = std::move(result.userData);
    return out;
}

// The result of a finished transfer; logs failures and error statuses.
HttpClient::Result complete(HttpClient::Transfer& transfer, CURLcode code) {
    HttpClient::Result result;
    result.tag = transfer.request.tag;
    result.userData = transfer.request.userData;
    // Any HTTP status is a transport success here; whether it counts as succeeded is left to
    // succeeded(), and failing statuses are logged below.
    if (code == CURLE_OK) {
        curl_easy_getinfo(transfer.easy, CURLINFO_RESPONSE_CODE, &result.status);
        result.body = std::move(transfer.body);
    } else if (transfer.tooLarge || code == CURLE_FILESIZE_EXCEEDED) {
        result.error = HttpClient::Error::Other;
        result.tooLarge = true;
        result.errorText = "answer larger than " + std::to_string(transfer.maxBody) + " bytes";
    } else {
        result.error = errorOf(code);
        const char* text =
            transfer.errorBuffer[0] != '\0' ? transfer.errorBuffer.data() : curl_easy_strerror(code);
        // libcurl's messages can quote the URL, so they are masked too.
        result.errorText = HttpClient::redact(text);
    }

    if (!result.succeeded()) {
        // The log line is built only from redacted text: the method, the URL, the form fields and
        // how many file parts there are.
        std::string line = std::string("HTTP ") + methodName(transfer.request.method) + " " +
                           HttpClient::redact(transfer.request.url);
        if (transfer.request.method == HttpClient::Method::Post)
            line += " [" + HttpClient::redact(Url::formEncode(transfer.request.form)) + "]" +
                    (transfer.request.parts.empty()
                         ? ""
                         : " + " + std::to_string(transfer.request.parts.size()) + " file part(s)");
        if (result.error == HttpClient::Error::None) {
            line += " answered status " + std::to_string(result.status);
        } else {
            line += std::string(" failed (") + HttpClient::errorName(result.error) + "): " + result.errorText;
        }
        // A server that is not there (no connection, no answer in time) is
        // what a game on a phone meets every day: a warning, not a fault.
        if (result.error == HttpClient::Error::CouldNotConnect || result.error == HttpClient::Error::TimedOut)
            Log::warning(line);
        else
            Log::error(line);
    }
    return result;
}

// Reads an answer's body as JSON when its request asks for it, on the
// thread that fetched it; false when `stopped` said stop before or during
// the reading (the client goes away, everything is cancelled, the game
// ends): nothing more is read then.
bool readJson(HttpClient::Result& result, const HttpClient::Request& request,
              const HttpClient::Config& config, const std::function<bool()>& stopped) {
    // Nothing to parse when JSON was not asked for or the transfer failed; this counts as not
    // stopped.
    if (!request.parseJson || result.error != HttpClient::Error::None) return true;
    if (stopped()) return false;
    bool gaveUp = false;
    // A latch: once stopped() has returned true, stop keeps returning true, and gaveUp records it
    // for the checks below.
    const std::function<bool()> stop = [&] { return gaveUp = gaveUp || stopped(); };
    result.json = Value::fromJson(result.body, &result.jsonError, stop, config.maxJsonValues);
    // The parse finished but a stop came in meanwhile; this is counted for
    // answersReadAfterAStop(), and the result is still delivered.
    if (!gaveUp && stopped()) ++readAfterAStop;
    // afterJson gets the same stop and is skipped once a stop has been seen; a stop seen during it
    // still makes the result Cancelled.
    if (result.json && request.afterJson && !gaveUp) request.afterJson(*result.json, stop);
    return !gaveUp;
}

} // namespace

// Only the timeout and the CA file come from settings; the other fields keep their defaults.
HttpClient::Config HttpClient::Config::fromSettings(const Settings& settings) {
    Config config;
    config.timeoutSeconds = settings.requestTimeoutSeconds();
    config.caFile = settings.caFile();
    return config;
}

HttpClient::Request HttpClient::Request::get(std::string url) {
    Request request;
    request.url = std::move(url);
    return request;
}

// A post whose parts make configure() send multipart/form-data; with no parts it is an ordinary
// form post.
HttpClient::Request HttpClient::Request::multipart(std::string url, Url::Fields form, std::vector<Part> parts) {
    Request request = post(std::move(url), std::move(form));
    request.parts = std::move(parts);
    return request;
}

HttpClient::Request HttpClient::Request::post(std::string url, Url::Fields form) {
    Request request;
    request.method = Method::Post;
    request.url = std::move(url);
    request.form = std::move(form);
    return request;
}

// libcurl's global setup runs once per process, whichever of the client or fetch() comes first; a
// failure is only logged.
void HttpClient::globalInit() {
    static std::once_flag once;
    std::call_once(once, [] {
        if (curl_global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) Log::error("libcurl could not be initialised");
    });
}

// The worker starts last, after multi_ is set; a null multi_ makes every sent request fail with
// Other instead of running.
HttpClient::HttpClient(RunLoop& loop, Config config)
    : loop_(loop), config_(std::move(config)), shared_(std::make_shared<Shared>()) {
    globalInit();
    multi_ = curl_multi_init();
    worker_ = std::thread([this] { work(); });
}

// Setting stopping_ under the lock and then waking the poll lets the worker cancel everything
// queued or active before the multi handle is cleaned up. Each callback still gets Cancelled
// through the loop.
HttpClient::~HttpClient() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    if (multi_ != nullptr) curl_multi_wakeup(static_cast<CURLM*>(multi_));
    if (worker_.joinable()) worker_.join();
    if (multi_ != nullptr) curl_multi_cleanup(static_cast<CURLM*>(multi_));
}

// Stamps the request with the current generation, so any cancelAll() from now on cancels it; the
// wakeup after the lock ends the worker's poll at once.
void HttpClient::send(Request request, Done done) {
    auto transfer = std::make_unique<Transfer>();
    transfer->request = std::move(request);
    transfer->done = std::move(done);
    transfer->generation = shared_->generation.load();
    transfer->onItsWay = countedOnItsWay();
    {
        std::lock_guard lock(mutex_);
        incoming_.push_back(std::move(transfer));
    }
    if (multi_ != nullptr) curl_multi_wakeup(static_cast<CURLM*>(multi_));
}

// Takes no lock: the worker notices the higher generation on its next pass and cancels older
// transfers, and deliver() catches those whose result is already posted.
void HttpClient::cancelAll() {
    ++shared_->generation;
    if (multi_ != nullptr) curl_multi_wakeup(static_cast<CURLM*>(multi_));
}

// The closure holds shared_, not this, so it can run after the client is destroyed; onItsWay moves
// along with it and is released when the closure goes.
void HttpClient::deliver(std::unique_ptr<Transfer> transfer, Result result) {
    loop_.post([shared = shared_, generation = transfer->generation, done = std::move(transfer->done),
                result = std::move(result), onItsWay = std::move(transfer->onItsWay)]() mutable {
        // cancelAll() may have come after the answer but before this turn of the loop.
        if (generation < shared->generation.load() && result.error != Error::Cancelled)
            result = cancelledResult(std::move(result));
        if (done) done(std::move(result));
    });
    // Counts results handed to the loop, not callbacks that have already run.
    ++handedToTheirLoops;
}

// Runs only on worker_; active maps each easy handle to its Transfer and is touched by this thread
// alone.
void HttpClient::work() {
    auto* multi = static_cast<CURLM*>(multi_);
    std::map<CURL*, std::unique_ptr<Transfer>> active;
    auto cancel = [this](std::unique_ptr<Transfer> transfer) {
        Result result;
        result.tag = transfer->request.tag;
        result.userData = transfer->request.userData;
        deliver(std::move(transfer), cancelledResult(std::move(result)));
    };
    for (;;) {
        // Takes everything sent since the last pass, together with the stop flag, under one lock.
        std::deque<std::unique_ptr<Transfer>> fresh;
        bool stop = false;
        {
            std::lock_guard lock(mutex_);
            fresh.swap(incoming_);
            stop = stopping_;
        }
        std::uint64_t generation = shared_->generation.load();
        for (auto& transfer : fresh) {
            // Transfers sent before a cancelAll() or during shutdown are cancelled without being
            // started. With no multi handle they fail as Other, unless the client is shutting
            // down.
            if (stop || multi == nullptr || transfer->generation < generation) {
                if (multi == nullptr && !stop) {
                    Result result;
                    result.error = Error::Other;
                    result.errorText = "libcurl could not start a transfer";
                    result.tag = transfer->request.tag;
                    result.userData = transfer->request.userData;
                    deliver(std::move(transfer), std::move(result));
                } else {
                    cancel(std::move(transfer));
                }
                continue;
            }
            // A setup failure goes through complete() as CURLE_FAILED_INIT, so it is logged and
            // delivered like any other failed transfer.
            if (!configure(*transfer, config_) || curl_multi_add_handle(multi, transfer->easy) != CURLM_OK) {
                Result result = complete(*transfer, CURLE_FAILED_INIT);
                deliver(std::move(transfer), std::move(result));
                continue;
            }
            CURL* easy = transfer->easy;
            active.emplace(easy, std::move(transfer));
        }
        // Cancels running transfers on shutdown or when they predate a cancelAll(). Each handle
        // leaves the multi handle before its Transfer, and with it the easy handle, is destroyed.
        for (auto it = active.begin(); it != active.end();) {
            if (stop || it->second->generation < generation) {
                curl_multi_remove_handle(multi, it->first);
                cancel(std::move(it->second));
                it = active.erase(it);
            } else {
                ++it;
            }
        }
        // Every transfer has been cancelled above by the time of this break, so none is left
        // without a result.
        if (stop || multi == nullptr) break;

        int running = 0;
        curl_multi_perform(multi, &running);
        int left = 0;
        // Only finished transfers are handled; messages for handles no longer in active are
        // ignored.
        while (CURLMsg* message = curl_multi_info_read(multi, &left)) {
            if (message->msg != CURLMSG_DONE) continue;
            auto it = active.find(message->easy_handle);
            if (it == active.end()) continue;
            CURLcode code = message->data.result;
            curl_multi_remove_handle(multi, it->first);
            std::unique_ptr<Transfer> transfer = std::move(it->second);
            active.erase(it);
            Result result = complete(*transfer, code);
            // Counts as stopped when cancelAll() came after this transfer was sent, or when the
            // client is being destroyed.
            auto stopped = [this, sentUnder = transfer->generation] {
                if (shared_->generation.load() > sentUnder) return true;
                std::lock_guard lock(mutex_);
                return stopping_;
            };
            if (!readJson(result, transfer->request, config_, stopped))
                result = cancelledResult(std::move(result));
            deliver(std::move(transfer), std::move(result));
        }
        // Wakes for socket activity, curl's own timers, or send()/cancelAll()/the destructor.
        curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
    }
}

// Blocks the calling thread until the answer, a failure or stopFetches(), with no RunLoop or
// worker involved; the Transfer lives on this stack until its easy handle is removed.
HttpClient::Result HttpClient::fetch(const Request& request, const Config& config) {
    globalInit();
    Transfer transfer;
    transfer.request = request;
    if (!configure(transfer, config)) return complete(transfer, CURLE_FAILED_INIT);
    // A multi handle of its own, so that stopFetches() can wake it whatever the server does.
    CURLM* multi = curl_multi_init();
    if (multi == nullptr || curl_multi_add_handle(multi, transfer.easy) != CURLM_OK) {
        if (multi != nullptr) curl_multi_cleanup(multi);
        return complete(transfer, CURLE_FAILED_INIT);
    }
    BlockingFetches& fetches = blockingFetches();
    bool stopped = false;
    {
        std::lock_guard lock(fetches.mutex);
        // Read under the same lock as the registration, so a stopFetches() either finds this
        // handle and wakes it or has already set stopped.
        stopped = fetches.stopped;
        if (!stopped) fetches.running.insert(multi);
    }
    std::optional<CURLcode> code;
    // Each pass polls for at most a second and then rereads stopped, so a stop is noticed at once
    // when woken and within a second otherwise.
    while (!stopped && !code) {
        int running = 0;
        curl_multi_perform(multi, &running);
        int left = 0;
        while (CURLMsg* message = curl_multi_info_read(multi, &left))
            if (message->msg == CURLMSG_DONE) code = message->data.result;
        if (code) break;
        curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
        std::lock_guard lock(fetches.mutex);
        stopped = fetches.stopped;
    }
    {
        std::lock_guard lock(fetches.mutex);
        // Unregistered before cleanup, so stopFetches() never wakes a freed handle.
        fetches.running.erase(multi);
    }
    curl_multi_remove_handle(multi, transfer.easy);
    curl_multi_cleanup(multi);
    // Stopped before the transfer finished: the result is Cancelled, with only the tag and
    // userData.
    if (!code) {
        Result result;
        result.tag = request.tag;
        result.userData = request.userData;
        return cancelledResult(std::move(result));
    }
    Result result = complete(transfer, *code);
    auto stoppedFetches = [&fetches] {
        std::lock_guard lock(fetches.mutex);
        return fetches.stopped;
    };
    // A stop during the JSON read turns the answer into Cancelled, as it does in the worker.
    if (!readJson(result, request, config, stoppedFetches)) return cancelledResult(std::move(result));
    return result;
}

std::size_t HttpClient::resultsHandedToTheirLoops() {
    return handedToTheirLoops.load();
}

std::size_t HttpClient::answersReadAfterAStop() {
    return readAfterAStop.load();
}

// Counts requests from send() until the closure carrying their result is destroyed.
std::size_t HttpClient::resultsOnTheirWay() {
    return onTheirWay.load();
}

// Holds the lock while waking, so no registered handle is freed in between; the stop stays in
// force until resumeFetches().
void HttpClient::stopFetches() {
    BlockingFetches& fetches = blockingFetches();
    std::lock_guard lock(fetches.mutex);
    fetches.stopped = true;
    for (CURLM* multi : fetches.running)
        curl_multi_wakeup(multi);
}

void HttpClient::resumeFetches() {
    BlockingFetches& fetches = blockingFetches();
    std::lock_guard lock(fetches.mutex);
    fetches.stopped = false;
}

// JSON is masked as JSON first. For a URL, the part before '?' is masked loosely, the query is
// masked field by field with '+' left literal, and the text from '#' on is not carried over. Other
// text that looks like form fields is read with '+' as a blank.
std::string HttpClient::redact(std::string_view text) {
    if (std::optional<std::string> json = redactJson(text)) return Log::printable(*json);
    size_t question = text.find('?');
    if (question != std::string_view::npos) {
        size_t hash = text.find('#', question);
        std::string out = Log::printable(maskLoose(std::string(text.substr(0, question + 1))));
        out += redactFields(
            text.substr(question + 1, hash == std::string_view::npos ? hash : hash - question - 1), false);
        return out;
    }
    if (looksLikeFields(text)) return redactFields(text, true);
    return Log::printable(maskLoose(std::string(text)));
}

// Short names for log lines; a value outside the enum also gives "other".
const char* HttpClient::errorName(Error error) {
    switch (error) {
    case Error::None:
        return "none";
    case Error::TimedOut:
        return "time-out";
    case Error::Cancelled:
        return "cancelled";
    case Error::CouldNotConnect:
        return "could not connect";
    case Error::Tls:
        return "TLS";
    case Error::Other:
        break;
    }
    return "other";
}

} // namespace platform
