#include "panels/Panels.h"

#include "panels/AboutUsView.h"
#include "panels/AnnouncementView.h"
#include "panels/CharacterCreationView.h"
#include "panels/DataRecoverView.h"
#include "panels/HouseView.h"
#include "panels/QuestionView.h"
#include "panels/SettingView.h"
#include "panels/ShopView.h"
#include "panels/StatView.h"
#include "panels/StorageView.h"

#include "shell/PanelRegistry.h"

void registerPanels() {
    PanelRegistry::registerPanel<HouseView>("HouseView");
    PanelRegistry::registerPanel<ShopView>("ShopView");
    PanelRegistry::registerPanel<StorageView>("StorageView");
    PanelRegistry::registerPanel<StatView>("StatView");
    PanelRegistry::registerPanel<SettingView>("SettingView");
    PanelRegistry::registerPanel<AboutUsView>("AboutUsView");
    PanelRegistry::registerPanel<DataRecoverView>("DataRecoverView");
    PanelRegistry::registerPanel<QuestionView>("QuestionView");
    PanelRegistry::registerPanel<AnnouncementView>("AnnouncementView");
    PanelRegistry::registerView("CharacterCreationView", [](const PanelRegistry::ViewArgs&) {
        return ui::make<CharacterCreationView>();
    });
}
