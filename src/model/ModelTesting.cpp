#include "model/ModelTesting.h"

#include "model/BoxEventManage.h"
#include "model/FloorEventManage.h"
#include "model/GameGuide.h"
#include "model/General.h"
#include "model/OtherEventManage.h"
#include "model/SoundManage.h"
#include "model/TimerEventManage.h"
#include "model/UserLoginReward.h"
#include "model/Utils.h"
#include "model/XMLInfo.h"

void resetModelForTests() {
    FloorEventManage::clearForTests();
    BoxEventManage::clearForTests();
    OtherEventManage::clearForTests();
    TimerEventManage::clearForTests();
    General::clearForTests();
    XMLInfo::clearAllXml();
    SoundManage::clearForTests();
    GameGuide::getInstance()->resetForTests();
    UserLoginReward::getInstance()->resetForTests();
    Utils::resetRandomPool();
    Utils::setMacAddressForTests(std::nullopt);
}
