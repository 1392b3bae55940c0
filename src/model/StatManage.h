#pragma once

#include <string>

// Analytics events of the tower and the daily tower counts.
namespace StatManage {

// Sends the event named after the type with {label: count}.
void addStat(int type, const std::string& label, int count);
// The event name of a statistics type ("" for an unknown type).
std::string getStatName(int type, int count);
// Sends the tower's counts, once a day (not when the last exit was today).
void sendTowerStats();
// The launch (1031) or exit (1032) behaviour record of the tower's counts:
// floors, houses, shops, warehouses, gems, coins, residents, residents
// without a job, residents in their dream job.
std::string towerRecord(int code);

} // namespace StatManage
