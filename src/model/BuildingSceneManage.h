#pragma once

#include <functional>
#include <string>
#include <vector>

// Starts the shown tower: the player's own after the save has been read.
class BuildingSceneManage {
  public:
    // Scene type 1 (a tower) only. For the player's own tower: the goods
    // made while away are added, the model is checked, and the tower is
    // built, or the data-error alert shows instead.
    static void enterScene(int sceneType, const std::string& uid);
    // 1 on the first inconsistency of the player, the floor count, the
    // floors and the residents (its error line is already written), else 0.
    static int checkInfo();
    // The floors' and then the residents' checks of checkInfo, each in the
    // order of the ids. Without `failed` they stop at the first record
    // that fails; with it, each record that fails is told (its floor
    // number, or 0 for a resident, and its resident id, or 0 for a floor)
    // and the checks go on. 1 when a record failed, else 0.
    static int checkRecords(const std::function<void(int floorNum, int citizenId)>& failed = {});
    // The rows of the tables in use as a tower holds them, each judged by
    // the checks checkInfo runs on a save's records: a tower with the hall,
    // a rough floor, a floor under construction and a finished floor of
    // every kind a rough floor is built as, one warehouse at each level the
    // upgrades reach (1 up to the number of the table's rows, each needing
    // its row), and a resident made from every resident template and from
    // the guide's first (INIT_CITIZEN), each in turn alone in a house. Each
    // row is tried once, so the work grows with the rows, not with their
    // product. The kinds the game builds of its own (the hall, a rough
    // floor, the warehouse the renovation builds and the looks the upgrades
    // give it) need their rows of the floor kinds too, and each day the
    // sign-in series reaches (1 up to the number of its table's rows) its
    // row of the sign-in days.
    // A trial (ModelTrial): the player's records stay aside meanwhile and
    // no error line is said. The rows that fail, each as "<row>: <the
    // check's error line>", in the order checked; none when every row passes.
    static std::vector<std::string> checkRows();
};
