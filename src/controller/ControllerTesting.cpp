#include "controller/ControllerTesting.h"

#include "controller/ControllerSetup.h"
#include "controller/JsonData.h"

void resetControllerForTests() {
    JsonData::resetForTests();
    ControllerSetup::resetForTests();
}
