#include "panels/Panels.h"

#include "panels/FamousView.h"
#include "panels/HouseView.h"
#include "panels/RecruitmentResultView.h"
#include "panels/RecruitmentView.h"
#include "panels/ShopView.h"
#include "panels/StatView.h"
#include "panels/StorageView.h"
#include "panels/UserInfoView.h"

#include "shell/PanelRegistry.h"

void registerPanels() {
    PanelRegistry::registerPanel<HouseView>("HouseView");
    PanelRegistry::registerPanel<ShopView>("ShopView");
    PanelRegistry::registerPanel<StorageView>("StorageView");
    PanelRegistry::registerPanel<StatView>("StatView");
    PanelRegistry::registerPanel<RecruitmentView>("RecruitmentView");
    PanelRegistry::registerPanel<RecruitmentResultView>("RecruitmentResultView");
    PanelRegistry::registerPanel<FamousView>("FamousView");
    PanelRegistry::registerPanel<UserInfoView>("UserInfoView");
}
