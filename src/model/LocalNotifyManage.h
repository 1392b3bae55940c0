#pragma once

#include "model/ReminderItem.h"

#include <vector>

// Plans the reminders scheduled when the game goes to the background.
namespace LocalNotifyManage {

// Rebuilds the plan: goods full, the build, the soonest and latest sales and
// the three-day reminder, spaced apart and kept inside local hours 8 to 21.
// Also writes the exit record. Items stay in the order 1, 4, 2, 3, 5.
const std::vector<ReminderItem>& planNotifications();
// Appends the build and sale reminders of the tower's floors.
void addFloorItems(std::vector<ReminderItem>& items);
// Spaces the goods and sale reminders and drops those in the quiet hours.
void sortItems(std::vector<ReminderItem>& items);

} // namespace LocalNotifyManage
