#pragma once

#include "services/UrlOpener.h"

#include "platform/HttpClient.h"
#include "platform/RunLoop.h"

#include "testserver/TestServer.h"

#include <string>
#include <vector>

// The user's browser as the tests script it: it fetches the address it is
// given and follows the redirects, as a browser does after the player
// agreed. `refuses`: no browser (a headless run): nothing is opened.
class FetchingBrowser : public UrlOpener {
  public:
    explicit FetchingBrowser(platform::RunLoop& loop) : http_(loop) {}
    bool canOpenURL(const std::string& url) override { return !refuses && url.rfind("http", 0) == 0; }
    bool openURL(const std::string& url) override {
        if (!canOpenURL(url)) return false;
        opened.push_back(url);
        platform::HttpClient::Request request = platform::HttpClient::Request::get(url);
        request.followRedirects = true;
        http_.send(std::move(request),
                   [this](platform::HttpClient::Result result) { pages.push_back(result); });
        return true;
    }

    bool refuses = false;
    std::vector<std::string> opened;
    std::vector<platform::HttpClient::Result> pages; // the last page of each address

  private:
    platform::HttpClient http_;
};

// How a network's authorisation page sends the browser back.
enum class Return { Code, WrongState, Refused, Never };

// Serves "/<network>/oauth2/authorize" on the server: it redirects to the
// request's redirect_uri with a code (or an error, or another state), or
// shows a page that never sends the browser back.
inline void serveAuthorization(testserver::TestServer& server, const std::string& network, Return how) {
    server.handle("/" + network + "/oauth2/authorize", [how](const testserver::Request& r) {
        if (how == Return::Never) return testserver::Response::ok("<p>请登录</p>", "text/html");
        std::string query = how == Return::Refused ? "error=access_denied&error_code=21330" : "code=CODE-7";
        query += "&state=" + (how == Return::WrongState ? std::string("forged") : r.param("state"));
        testserver::Response back;
        back.status = 302;
        back.headers.emplace("Location", r.param("redirect_uri") + "?" + query);
        return back;
    });
}
