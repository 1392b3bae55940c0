#pragma once

#include "controller/MainViewInterface.h"

#include <iosfwd>
#include <set>
#include <string>

// Stands in for the tower scene until the real one is connected: every scene
// call the controller makes is printed as one line, messages and
// notifications with their text, stamped with the game second. Like the
// scene, it answers the end of the tower's building with ButtonInfo 37,
// which starts the game clock. The goods bar and the countdowns, which change
// every second, are left out.
class PrintingScene : public MainViewInterface {
  public:
    PrintingScene(std::ostream& out, const int& second) : out_(out), second_(second) {}

    int floorCount() override { return static_cast<int>(floors_.size()); }
    void addFloor(OCFloorInfoPtr floor) override;
    void openFloor(int floorNum) override;
    void removeFloor(int floorNum) override;
    void updateNextFloorPrice(int price) override;
    void setFloorCitizenCount(int count, int total, int floorNum) override;
    void setFloorIcon(const std::string& image, int type, int floorNum) override;
    void scrollToFloorNum(int floorNum, bool animated) override;
    void addCitizenToFloor(OCCitizenInfoPtr citizen, int floorNum) override;
    void removeCitizenFromFloor(int citizenId, int floorNum) override;

    void showMessage(const std::string& text, MessageAnswer answer) override;
    void showMessage(const AttributedText& text, MessageAnswer answer) override;
    void showMessageWithCancel(const std::string& text, MessageAnswer answer) override;
    void showMessageWithCancel(const AttributedText& text, MessageAnswer answer) override;
    void showMessageWithCancelNeedGems(const std::string& text, int gems) override;
    void showNotification(const std::string& text) override;
    void showNotification(const AttributedText& text) override;
    void showBoxWithInfo(const platform::Value& info, int tag) override;
    void updateBoxWithInfo(const platform::Value& info, int tag) override;
    void closeViewByTag(int tag) override;
    void showBuildCompleteViewByFloorNum(int floorNum, int gems) override;
    void showPlayerCreateView() override;
    void showRewardAnimation(int amount, int type) override;
    void setCoins(int coins) override;
    void setGems(int gems) override;
    void addTaskWith(OCCitizenInfoPtr visitor, const std::string& message, int floorNum, int type) override;
    void addElevatorToFloor(int floorNum, int type, int value) override;
    void removeTask() override;

    void buildingInitCompletion() override;
    void showLocalDayMarkButton() override;
    void showTaskButton() override;
    void addRandomReward(int value, int citizenId, int floorNum) override;

  private:
    std::ostream& line();

    std::ostream& out_;
    const int& second_;
    std::set<int> floors_;
    std::set<int> panels_; // open panels; closing another one prints nothing
};
