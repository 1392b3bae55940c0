#include "controller/ControllerTesting.h"

#include "controller/ControllerSetup.h"
#include "controller/GameConvert.h"
#include "controller/JsonData.h"
#include "controller/NetManager.h"

void resetControllerForTests() {
    JsonData::resetForTests();
    GameConvert::resetForTests();
    NetManager::resetForTests();
    ControllerSetup::resetForTests();
}
