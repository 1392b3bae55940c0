#pragma once

#include <vector>

// The floors waiting for the player (a sold-out shop, a shop without staff
// or goods, a house whose applicants wait), in order of adding, each once.
class TodoListManage {
  public:
    // 1 when added, 0 when already there; the count is posted either way.
    static int add(int floorNum);
    // 1 when removed, 0 when absent; the count is posted either way.
    static int remove(int floorNum);
    // Posts the number of waiting floors to the menu bar.
    static void sendCount();
    // Scrolls the tower to the first waiting floor (nothing when none waits).
    static void showFirst();

    static const std::vector<int>& floors();
    static void clearForTests();
};
