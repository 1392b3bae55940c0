/*
 * Registers every panel class of this library with the scene's panel registry, each under its
 * class name as a string, so the scene can open a panel by that name. Most classes go through
 * registerPanel<T>. FloorNotifyView alone is registered with a factory that builds it from the
 * registry's data argument.
 */
#include "panels/Panels.h"

#include "panels/FamousView.h"
#include "panels/CitizenInfoBoxView.h"
#include "panels/CitizenListView.h"
#include "panels/CitizensPurcharseView.h"
#include "panels/FloorList.h"
#include "panels/HouseListView.h"
#include "panels/HouseView.h"
#include "panels/RecruitmentResultView.h"
#include "panels/RecruitmentView.h"
#include "panels/ShopView.h"
#include "panels/StatView.h"
#include "panels/StorageView.h"
#include "panels/UserInfoView.h"
#include "panels/RenovationView.h"
#include "panels/DecorationTypeView.h"
#include "panels/FloorNotifyView.h"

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
    PanelRegistry::registerPanel<RenovationView>("RenovationView");
    PanelRegistry::registerPanel<DecorationTypeView>("DecorationTypeView");
    // Here the view is built directly from args.data by this lambda instead of through
    // registerPanel<T>.
    PanelRegistry::registerView("FloorNotifyView", [](const PanelRegistry::ViewArgs& args) -> ui::ViewPtr {
        return ui::make<FloorNotifyView>(args.data);
    });
    PanelRegistry::registerPanel<CitizenListView>("CitizenListView");
    PanelRegistry::registerPanel<CitizenInfoBoxView>("CitizenInfoBoxView");
    PanelRegistry::registerPanel<FloorList>("FloorList");
    PanelRegistry::registerPanel<HouseListView>("HouseListView");
    PanelRegistry::registerPanel<CitizensPurcharseView>("CitizensPurcharseView");
}
