/*
 * Answers art queries from preset sets: names in present exist, each download is recorded as
 * folder/name and succeeds unless its name is in failing, and removals are only recorded.
 */
#pragma once

#include "controller/ArtInterface.h"

#include <mutex>
#include <set>
#include <string>
#include <vector>

// Art known by name; fetches answer by script (fetched unless named as failing).
class ScriptedArt : public ArtInterface {
  public:
    bool isExist(const std::string& name) override { return present.count(name) != 0; }
    bool downLoadImageFromNet(const std::string& name, const std::string& folder) override {
        // The lock serialises appends to fetches when downloads come from more than one thread.
        std::lock_guard lock(mutex);
        fetches.push_back(folder + "/" + name);
        return failing.count(name) == 0;
    }
    void removeImageNamed(const std::string& name) override { removed.push_back(name); }

    std::set<std::string> present;
    // A name here still has its fetch recorded before false is returned.
    std::set<std::string> failing;
    std::mutex mutex;
    std::vector<std::string> fetches;
    std::vector<std::string> removed;
};
