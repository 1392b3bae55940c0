#pragma once

#include "shell/MainView.h"
#include "shell/MusicEngine.h"
#include "shell/SystemInfo.h"

#include "controller/ButtonInfo.h"
#include "controller/ControllerModelPort.h"
#include "controller/ControllerSetup.h"
#include "controller/ControllerTesting.h"
#include "controller/EventDelegate.h"
#include "controller/GameConvert.h"
#include "controller/NullServices.h"

#include "model/CitizenInfo.h"
#include "model/EventManage.h"
#include "model/FloorInfo.h"
#include "model/General.h"
#include "model/ModelPort.h"
#include "model/ModelTesting.h"
#include "model/OrderInfo.h"
#include "model/XMLInfo.h"

#include "platform/Paths.h"
#include "platform/RunLoop.h"
#include "platform/UserDefaults.h"

#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace paneltest {

// The model and the controller under the real scene: the model's view
// events reach the controller's builders, whose panels open in the scene;
// the panels' ButtonInfos come back to the model as the controller's button
// switch will send them (44, 45 and 47 as a button of their box's event, 42
// as the close of the tag). Messages and notifications are recorded, sounds
// play through the music engine. Made after the scene, dropped before it.
class GameBridge : public NullMainView, public NullAppShell, public EventDelegate {
  public:
    GameBridge(MainView& scene, platform::RunLoop& loop, const std::filesystem::path& home) : scene_(scene) {
        resetControllerForTests();
        defaults_ = std::make_shared<platform::UserDefaults>(home / platform::UserDefaults::kFileName);
        ControllerSetup setup;
        setup.paths = platform::Paths(TOWER_BUNDLE_DIR, home);
        setup.userDefaults = defaults_;
        setup.runLoop = &loop;
        setup.mainView = this;
        setup.appShell = this;
        ControllerSetup::install(std::move(setup));
        ModelPort::install(&port_);
        scene_.setDelegate(this);
        UserInfo& user = General::userInfo[0];
        user.uId = "ME";
        user.guideFlag = 100;
        user.isCreatePlayer = true;
        user.goods = 100000;
        user.coins = 100000;
    }
    ~GameBridge() override {
        ModelPort::install(nullptr);
        resetControllerForTests();
        resetModelForTests();
        XMLInfo::loadAllXml(); // the fixture's tables stay for the next test
    }

    // A shop of the data set on `floorNum`; the residents fill the
    // positions (0 manager, 1 buyer, 2 seller) in order, none for an empty one.
    FloorInfo* addShop(int floorNum, std::vector<std::pair<int, int>> staff, int status, int sellOutTime) {
        auto* shop = FloorInfo::getFinishFloorInfo(floorNum, 6001, floorNum);
        General::floorInfoMap[floorNum].reset(shop);
        for (const auto& [position, id] : staff) {
            auto* resident = new CitizenInfo(id);
            resident->shopId = floorNum;
            resident->citizenPosition = position;
            General::CitizenInfoMap[id].reset(resident);
            shop->orderInfo->positionCitizen[static_cast<std::size_t>(position)] = id;
        }
        shop->orderInfo->status = status;
        shop->orderInfo->sellOutTime = sellOutTime;
        return shop;
    }

    // The controller's side of the scene.
    void showBoxWithInfo(const platform::Value& info, int tag) override {
        boxes.emplace_back(tag, info);
        scene_.showBoxWithInfo(info, tag);
    }
    void updateBoxWithInfo(const platform::Value& info, int tag) override {
        updates.push_back(tag);
        scene_.updateBoxWithInfo(info, tag);
    }
    void closeViewByTag(int tag) override { scene_.closeViewByTag(tag); }
    // Plain notifications are recorded; rich ones are not.
    using NullMainView::showNotification;
    void showNotification(const std::string& text) override { notifications.push_back(text); }
    void showMessage(const std::string& text, MessageAnswer answer) override {
        alert(text, std::move(answer));
    }
    void showMessageWithCancel(const std::string& text, MessageAnswer answer) override {
        alert(text, std::move(answer));
    }
    void showMessage(const AttributedText& text, MessageAnswer answer) override {
        alert(text.text, std::move(answer));
    }
    void showMessageWithCancel(const AttributedText& text, MessageAnswer answer) override {
        alert(text.text, std::move(answer));
    }
    void playAudioClip(const std::string& name) override { MusicEngine::getInstance()->playAudioClip(name); }
    void openBackgroundMusic() override { MusicEngine::getInstance()->openBackgroundMusic(); }
    void stopBackgroundMusic() override { MusicEngine::getInstance()->stopBackgroundMusic(); }
    void openSoundEffect() override { MusicEngine::getInstance()->openSoundEffect(); }
    void stopSoundEffect() override { MusicEngine::getInstance()->stopSoundEffect(); }
    // Addresses and store pages opened and process ends are only recorded.
    void openURL(const std::string& url) override { urls.push_back(url); }
    void showStoreProduct(std::int64_t itemId) override { storeProducts.push_back(itemId); }
    void exitProcess(int status) override { exits.push_back(status); }
    void showResetDialog(const AttributedText& text, InputAnswer answer) override {
        scene_.showResetDialog(text, std::move(answer));
    }
    std::string formatNumber(std::int64_t value) override { return SystemInfo::formatNumber(value); }

    // The character creation as the scene shows it.
    void showPlayerCreateView() override { scene_.showPlayerCreateView(); }
    void closePlayerCreateView() override { scene_.closePlayerCreateView(); }
    void changeCitizen(const std::vector<OCCitizenInfoPtr>& looks) override { scene_.changeCitizen(looks); }
    int playerCreateCitizenID() override { return scene_.playerCreateCitizenID(); }
    int playerCreateSex() override { return scene_.playerCreateSex(); }
    std::string playerCreateName() override { return scene_.playerCreateName(); }

    // The controller's button switch, as far as these panels need it; the
    // codes in `toController` go to the controller's own switch.
    void buttonEventDelegate(const ButtonInfoPtr& info) override {
        events.emplace_back(info->buttonIndex(), info->value());
        if (toController.count(info->buttonIndex()) != 0) {
            GameConvert::getInstance().buttonEventDelegate(info);
            return;
        }
        int value = info->value();
        switch (info->buttonIndex()) {
        case 42:
            EventManage::receiverEvent(value, 2, nullptr, nullptr);
            break;
        case 44:
            EventManage::receiverEvent(2006, 1, &value, nullptr);
            break;
        case 45:
            EventManage::receiverEvent(2007, 1, &value, nullptr);
            break;
        case 47:
            EventManage::receiverEvent(2004, 1, &value, nullptr);
            break;
        default:
            break;
        }
    }

    // The player presses that button (4 apply, 5 cancel, 6 OK) on the last
    // alert: its own answer when it has one, else the model's confirmation
    // (2001) hears OK (1) or cancel (2), as from the controller's switch.
    void answerLast(int button) {
        if (answers.empty()) return;
        if (answers.back()) {
            answers.back()(button);
            return;
        }
        int choice = button == 5 ? 2 : 1;
        EventManage::receiverEvent(2001, 1, &choice, nullptr);
    }

    std::set<int> toController;
    std::vector<std::string> urls;
    std::vector<std::int64_t> storeProducts;
    std::vector<int> exits;
    std::vector<std::pair<int, int>> events;
    std::vector<std::pair<int, platform::Value>> boxes;
    std::vector<int> updates; // tags of the keyed refreshes
    std::vector<std::string> notifications;
    std::vector<std::string> alerts;
    std::vector<MessageAnswer> answers;

  private:
    void alert(const std::string& text, MessageAnswer answer) {
        alerts.push_back(text);
        answers.push_back(std::move(answer));
    }

    MainView& scene_;
    std::shared_ptr<platform::UserDefaults> defaults_;
    ControllerModelPort port_;
};

} // namespace paneltest
