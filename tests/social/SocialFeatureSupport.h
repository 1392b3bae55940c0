#pragma once

#include "panels/SocialPanelSupport.h"

#include "social/AddressBookManager.h"
#include "social/GameCenterHelper.h"
#include "social/GameSocialServices.h"
#include "social/VisitOtherHouseManager.h"

#include "shell/MainView.h"

#include "controller/NullServices.h"

namespace socialtest {

// The player's accounts with stored friend lists.
class FriendAccounts : public paneltest::ScriptedSocial {
  public:
    platform::Value sinaBilateralFriends() override { return sinaBilateral; }
    platform::Value tcWeiboFriends() override { return tencent; }
    platform::Value renrenFriends() override { return renren; }

    void upload(int network, const std::string& image, const std::string& text) override {
        uploads.push_back({network, text});
        uploadImages.push_back(image);
    }

    std::vector<std::pair<int, std::string>> uploads;
    std::vector<std::string> uploadImages; // the picture files in Documents
    platform::Value sinaBilateral = platform::Value::Array{};
    platform::Value tencent = platform::Value::Dictionary{};
    platform::Value renren = platform::Value::Dictionary{};
};

// The own tower's floor removals as the controller passes them on.
struct RemovalCount : NullProgressServices {
    void removeFloorRandom(int floorNum) override { removed.push_back(floorNum); }
    std::vector<int> removed;
};

// The real scene, model and controller over the local game server, logged
// in, with the game's social services (ranking, visits, game network) over
// scripted accounts. The scene builds a visit scene while the visit manager
// says so.
struct SocialFeatureTest : paneltest::SocialPanelTest {
    void SetUp() override {
        SocialPanelTest::SetUp();
        ControllerSetup setup = ControllerSetup::current();
        setup.social = &services;
        setup.progress = &progress;
        ControllerSetup::install(std::move(setup));
        MainView::Setup scene = MainView::setup().setup;
        scene.isOtherScenseCreating = [] {
            return VisitOtherHouseManager::getInstance().isOtherScenseCreating();
        };
        MainView::setSetup(scene);
        GameCenterHelper::setSetup({});
    }
    void TearDown() override {
        VisitOtherHouseManager::resetForTests();
        GameCenterHelper::resetForTests();
        AddressBookManager::resetForTests();
        SocialPanelTest::TearDown();
    }

    RemovalCount progress;
    FriendAccounts accounts;
    GameSocialServices services{&accounts};
};

} // namespace socialtest
