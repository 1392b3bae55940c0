#include "model/ModelTesting.h"

#include "model/BoxEventManage.h"
#include "model/FloorEventManage.h"
#include "model/OtherEventManage.h"
#include "model/TimerEventManage.h"
#include "model/Utils.h"

void resetModelForTests() {
    FloorEventManage::clearForTests();
    BoxEventManage::clearForTests();
    OtherEventManage::clearForTests();
    TimerEventManage::clearForTests();
    Utils::resetRandomPool();
    Utils::setMacAddressForTests(std::nullopt);
}
