#include "panels/Panels.h"

#include "panels/HouseView.h"
#include "panels/ShopView.h"
#include "panels/StatView.h"
#include "panels/StorageView.h"
#include "panels/RenovationView.h"
#include "panels/DecorationTypeView.h"
#include "panels/FloorNotifyView.h"

#include "shell/PanelRegistry.h"

void registerPanels() {
    PanelRegistry::registerPanel<HouseView>("HouseView");
    PanelRegistry::registerPanel<ShopView>("ShopView");
    PanelRegistry::registerPanel<StorageView>("StorageView");
    PanelRegistry::registerPanel<StatView>("StatView");
    PanelRegistry::registerPanel<RenovationView>("RenovationView");
    PanelRegistry::registerPanel<DecorationTypeView>("DecorationTypeView");
    PanelRegistry::registerView("FloorNotifyView", [](const PanelRegistry::ViewArgs& args) -> ui::ViewPtr {
        return ui::make<FloorNotifyView>(args.data);
    });
}
