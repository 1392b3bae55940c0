#include "services/RechargePlatforms.h"

void ScriptedUnionPayPlugin::start(const Start& start, Result result) {
    platform::noteRecent(starts, start);
    pending_ = std::move(result);
}

void ScriptedUnionPayPlugin::finish(const std::string& result) {
    Result answer = std::move(pending_);
    pending_ = nullptr;
    if (answer) answer(result);
}

void ScriptedBraskPlatform::observe(const std::string& name, std::function<void()> handler) {
    observers_.emplace_back(name, std::move(handler));
}

void ScriptedBraskPlatform::post(const std::string& name) {
    // The copy lets a handler register observers while the loop runs.
    auto observers = observers_;
    for (auto& [observed, handler] : observers)
        if (observed == name && handler) handler();
}
