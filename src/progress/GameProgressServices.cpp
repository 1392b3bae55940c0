#include "progress/GameProgressServices.h"

#include "progress/PlayerGuideManager.h"

GameProgressServices& GameProgressServices::getInstance() {
    static GameProgressServices services;
    return services;
}

void GameProgressServices::beginGuide(int step) {
    PlayerGuideManager::getInstance().beginGuide(step);
}

void installProgress() {
    PlayerGuideManager::install();
}
