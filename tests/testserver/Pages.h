#pragma once

#include "platform/HttpClient.h"

#include <string>

namespace testserver {

// The largest page a server may send the game: a style sheet that never
// shows, up to the web client's cap, then 100 KiB of text.
inline std::string largestPage() {
    const std::size_t cap = platform::HttpClient::kDefaultMaxBodyBytes;
    std::string text;
    for (int i = 0; text.size() < 100 * 1024; ++i)
        text += "<p>第" + std::to_string(i) + "条：新楼层开放，欢迎入住云塔。</p>\n";
    std::string body = "<html><head><style>";
    body.reserve(cap);
    const std::string rule = "p.notice{color:#336699;margin:0}\n";
    while (body.size() + rule.size() + text.size() + 64 < cap)
        body += rule;
    return body + "</style></head><body>" + text + "</body></html>";
}

} // namespace testserver
