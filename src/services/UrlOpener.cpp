/*
 * Judges an address by its scheme against the configured set, and records each address as opened
 * or refused.
 */
#include "services/UrlOpener.h"

#include "platform/RecentRecords.h"

bool ScriptedUrlOpener::canOpenURL(const std::string& url) {
    std::size_t end = url.find("://");
    return end != std::string::npos && schemes.count(url.substr(0, end)) > 0;
}

bool ScriptedUrlOpener::openURL(const std::string& url) {
    if (!canOpenURL(url)) {
        platform::noteRecent(refused, url);
        return false;
    }
    platform::noteRecent(opened, url);
    return true;
}
