#pragma once

#include <cstddef>
#include <utility>
#include <vector>

namespace platform {

// What the game notes of its own play for its tests to look at (the
// addresses it opened, the calls a stand-in of an outside service got): the
// most recent records only, the oldest let go, so that a long session keeps
// no more than a short one.
constexpr std::size_t kMostRecords = 100;

// Adds `record` to `records`, letting go of the oldest past `most`.
template <typename T, typename Record>
void noteRecent(std::vector<T>& records, Record&& record, std::size_t most = kMostRecords) {
    if (most == 0) return;
    if (records.size() >= most)
        records.erase(records.begin(), records.end() - static_cast<std::ptrdiff_t>(most - 1));
    records.emplace_back(std::forward<Record>(record));
}

} // namespace platform
