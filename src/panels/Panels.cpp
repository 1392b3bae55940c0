#include "panels/Panels.h"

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
}
