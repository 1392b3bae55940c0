#include "progress/GameProgressServices.h"

#include "progress/DailyAttendanceView.h"
#include "progress/PlayerGuideManager.h"
#include "progress/RewardDetailView.h"

#include "shell/PanelRegistry.h"

GameProgressServices& GameProgressServices::getInstance() {
    static GameProgressServices services;
    return services;
}

void GameProgressServices::beginGuide(int step) {
    PlayerGuideManager::getInstance().beginGuide(step);
}

void installProgress() {
    PlayerGuideManager::install();
    PanelRegistry::registerView("DailyAttendanceView", [](const PanelRegistry::ViewArgs&) {
        return ui::make<DailyAttendanceView>();
    });
    PanelRegistry::registerView("RewardDetailView",
                                [](const PanelRegistry::ViewArgs&) { return ui::make<RewardDetailView>(); });
}
