/*
 * Answers the controller's social calls inside the game. Visit calls go to the
 * VisitOtherHouseManager singleton, and achievements, scores and the save go to GameCenterHelper.
 * The ranking opens a new FloorRankView, and contacts come from AddressBookManager. Account calls
 * pass on to accounts_, and upload first turns a named game picture into a file.
 */
#include "social/GameSocialServices.h"

#include "social/AddressBookManager.h"
#include "social/FloorRankView.h"
#include "social/GameCenterHelper.h"
#include "social/VisitOtherHouseManager.h"

#include "shell/ImageCache.h"
#include "shell/MainView.h"
#include "shell/QYGlobal.h"

#include <filesystem>

bool GameSocialServices::isOtherScenseCreating() {
    return VisitOtherHouseManager::getInstance().isOtherScenseCreating();
}

MainViewInterface* GameSocialServices::otherScence() {
    return VisitOtherHouseManager::getInstance().otherScenceCalls();
}

// Null while no visited user's info exists. Otherwise it points into that info's map, so it is
// valid only while the manager keeps that info.
const std::map<int, std::unique_ptr<FloorInfo>>* GameSocialServices::otherFloorMap() {
    QYOtherUserInfo* info = VisitOtherHouseManager::getInstance().otherInfo();
    return info ? &info->getFloorMap() : nullptr;
}

const std::map<int, std::unique_ptr<CitizenInfo>>* GameSocialServices::otherCitizenMap() {
    QYOtherUserInfo* info = VisitOtherHouseManager::getInstance().otherInfo();
    return info ? &info->getCitizenMap() : nullptr;
}

void GameSocialServices::setVisitData(const platform::Value& answer) {
    VisitOtherHouseManager::getInstance().setData(answer);
}

void GameSocialServices::visit(const platform::Value& save) {
    VisitOtherHouseManager::getInstance().visit(save);
}

void GameSocialServices::reportAchievement(const std::string& id, double percent) {
    GameCenterHelper::getInstance().reportAchievementWithId(id, percent);
}

void GameSocialServices::reportScore(const std::string& category, std::int64_t value) {
    GameCenterHelper::getInstance().reportScoreWithCategory(category, value);
}

void GameSocialServices::saveGameCenter() {
    GameCenterHelper::getInstance().save();
}

void GameSocialServices::showFloorRankView() {
    auto rank = ui::make<FloorRankView>(ui::Rect());
    rank->show();
}

platform::Value GameSocialServices::allPerson() { return AddressBookManager::getInstance().allPerson(); }

// A non-empty name with no regular file at its Documents path, or with no Documents path at all,
// is looked up as game art and written out as a share picture. That picture's path replaces the
// name. The error_code overload keeps the file check from throwing. If no art has that name, the
// name goes up unchanged.
void GameSocialServices::upload(int network, const std::string& image, const std::string& text) {
    std::string file = image;
    std::string documents = QYGlobal::fileApendDocuments(image);
    std::error_code error;
    if (!image.empty() && (documents.empty() || !std::filesystem::is_regular_file(documents, error)))
        if (ui::ImagePtr art = ImageCache::loadNamed(image)) file = MainView::writeSharePicture(art);
    accounts_->upload(network, file, text);
}
