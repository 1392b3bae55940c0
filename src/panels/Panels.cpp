#include "panels/Panels.h"

#include "panels/CitizenInfoBoxView.h"
#include "panels/CitizenListView.h"
#include "panels/CitizensPurcharseView.h"
#include "panels/FloorList.h"
#include "panels/HouseListView.h"
#include "panels/HouseView.h"
#include "panels/ShopView.h"
#include "panels/StatView.h"
#include "panels/StorageView.h"

#include "shell/PanelRegistry.h"

void registerPanels() {
    PanelRegistry::registerPanel<HouseView>("HouseView");
    PanelRegistry::registerPanel<ShopView>("ShopView");
    PanelRegistry::registerPanel<StorageView>("StorageView");
    PanelRegistry::registerPanel<StatView>("StatView");
    PanelRegistry::registerPanel<CitizenListView>("CitizenListView");
    PanelRegistry::registerPanel<CitizenInfoBoxView>("CitizenInfoBoxView");
    PanelRegistry::registerPanel<FloorList>("FloorList");
    PanelRegistry::registerPanel<HouseListView>("HouseListView");
    PanelRegistry::registerPanel<CitizensPurcharseView>("CitizensPurcharseView");
}
