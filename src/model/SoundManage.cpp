/*
 * Rate-limits sound requests per name and forwards each allowed name to the view as event 4002,
 * command 3.
 */
#include "model/SoundManage.h"

#include "model/EventManage.h"
#include "model/Utils.h"

#include <cstdint>
#include <map>

namespace SoundManage {

namespace {
std::map<std::string, int64_t>& lastPlayed() {
    static std::map<std::string, int64_t> seconds;
    return seconds;
}
} // namespace

void playEffect(const std::string& name) {
    int64_t now = Utils::now();
    auto it = lastPlayed().find(name);
    // A sound already played at this Utils::now value, or at a later one, is dropped.
    if (it != lastPlayed().end() && it->second >= now) return;
    lastPlayed()[name] = now;
    std::string data = name;
    EventManage::notifyView(4002, 3, nullptr, data.data());
}

void clearForTests() { lastPlayed().clear(); }

} // namespace SoundManage
