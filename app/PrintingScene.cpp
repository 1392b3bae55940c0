/*
 * Turns each scene call from the controller into one text line on the shared stream, prefixed by
 * line() with the game second read through a reference, so the stamp is whatever the owner's
 * counter holds at the moment of the call. Two sets hold the only state: floors_ keeps floor
 * numbers added and not yet removed, and floorCount answers from it; panels_ keeps the tags of
 * panels shown, so closeViewByTag stays silent for the rest. The MessageAnswer callbacks are
 * dropped, so this class answers no message or question.
 */
#include "PrintingScene.h"

#include "controller/ButtonInfo.h"
#include "controller/GameConvert.h"

#include <memory>
#include <ostream>

// The stream is returned after the prefix so each caller appends its own text; with second_ at 12
// a call prints "  [12s] scene: " first.
std::ostream& PrintingScene::line() {
    return out_ << "  [" << second_ << "s] scene: ";
}

void PrintingScene::addFloor(OCFloorInfoPtr floor) {
    // A set, so adding floor 3 twice leaves floorCount at 1.
    floors_.insert(floor->floorNum());
    line() << "floor " << floor->floorNum() << " added (" << floor->name() << ")\n";
}

void PrintingScene::openFloor(int floorNum) {
    line() << "floor " << floorNum << " opened\n";
}

void PrintingScene::removeFloor(int floorNum) {
    // Erasing a floor that was never added changes nothing, but the line is still printed.
    floors_.erase(floorNum);
    line() << "floor " << floorNum << " removed\n";
}

void PrintingScene::updateNextFloorPrice(int price) {
    line() << "next floor costs " << price << "\n";
}

void PrintingScene::setFloorCitizenCount(int count, int total, int floorNum) {
    line() << "floor " << floorNum << " beds " << count << "/" << total << "\n";
}

void PrintingScene::setFloorIcon(const std::string& image, int type, int floorNum) {
    // An empty image prints only the type: floor 5, type 2 and "" give "floor 5 icon 2".
    line() << "floor " << floorNum << " icon " << type << (image.empty() ? "" : " " + image) << "\n";
}

void PrintingScene::scrollToFloorNum(int floorNum, bool) {
    line() << "scroll to floor " << floorNum << "\n";
}

void PrintingScene::addCitizenToFloor(OCCitizenInfoPtr citizen, int floorNum) {
    line() << "resident " << citizen->citizenId() << " on floor " << floorNum << "\n";
}

void PrintingScene::removeCitizenFromFloor(int citizenId, int floorNum) {
    line() << "resident " << citizenId << " leaves floor " << floorNum << "\n";
}

// The answer callback is not kept or called, so the controller waits on no reply from here.
void PrintingScene::showMessage(const std::string& text, MessageAnswer) {
    line() << "message: " << text << "\n";
}

void PrintingScene::showMessage(const AttributedText& text, MessageAnswer) {
    line() << "message: " << text.text << "\n";
}

void PrintingScene::showMessageWithCancel(const std::string& text, MessageAnswer) {
    line() << "question: " << text << "\n";
}

void PrintingScene::showMessageWithCancel(const AttributedText& text, MessageAnswer) {
    line() << "question: " << text.text << "\n";
}

void PrintingScene::showMessageWithCancelNeedGems(const std::string& text, int gems) {
    line() << "question: " << text << " (" << gems << " gems)\n";
}

void PrintingScene::showNotification(const std::string& text) {
    line() << "notification: " << text << "\n";
}

void PrintingScene::showNotification(const AttributedText& text) {
    line() << "notification: " << text.text << "\n";
}

void PrintingScene::showBoxWithInfo(const platform::Value&, int tag) {
    // Showing a tag that is already open keeps a single entry, so one close removes it.
    panels_.insert(tag);
    line() << "panel " << tag << " opened\n";
}

void PrintingScene::updateBoxWithInfo(const platform::Value&, int tag) {
    line() << "panel " << tag << " refreshed\n";
}

void PrintingScene::closeViewByTag(int tag) {
    // erase returns 0 for a tag not in panels_, so closing a panel never shown, or closed already,
    // prints nothing.
    if (panels_.erase(tag) == 0) return;
    line() << "panel " << tag << " closed\n";
}

void PrintingScene::showBuildCompleteViewByFloorNum(int floorNum, int gems) {
    line() << "floor " << floorNum << " may be finished for " << gems << " gems\n";
}

void PrintingScene::showPlayerCreateView() {
    line() << "character creation\n";
}

void PrintingScene::showRewardAnimation(int amount, int type) {
    line() << "reward " << amount << " (kind " << type << ")\n";
}

void PrintingScene::setCoins(int coins) {
    line() << "coins " << coins << "\n";
}

void PrintingScene::setGems(int gems) {
    line() << "gems " << gems << "\n";
}

void PrintingScene::addTaskWith(OCCitizenInfoPtr visitor, const std::string& message, int floorNum,
                                int type) {
    line() << "visitor " << visitor->citizenId() << " for floor " << floorNum << " (kind " << type
           << "): " << message << "\n";
}

void PrintingScene::addElevatorToFloor(int floorNum, int type, int value) {
    line() << "elevator at floor " << floorNum << " (kind " << type << ", " << value << ")\n";
}

void PrintingScene::removeTask() {
    line() << "visitor gone\n";
}

void PrintingScene::buildingInitCompletion() {
    line() << "every floor is built; the clock starts\n";
    // The button goes back to the controller through the GameConvert singleton from inside the
    // controller's own call to buildingInitCompletion.
    auto start = std::make_shared<ButtonInfo>();
    start->setButtonIndex(37);
    GameConvert::getInstance().buttonEventDelegate(start);
}

void PrintingScene::showLocalDayMarkButton() {
    line() << "sign-in button\n";
}

void PrintingScene::showTaskButton() {
    line() << "task button\n";
}

void PrintingScene::addRandomReward(int value, int citizenId, int floorNum) {
    line() << "drop of " << value << " on resident " << citizenId << " (floor " << floorNum << ")\n";
}
