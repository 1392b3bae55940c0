/*
 * Puts the model's process-wide state back to its starting point between tests. Floor objects go
 * first, then the event tables, the shared General records and the loaded tables. Each singleton's
 * resetForTests runs next, and finally the to-do list, the random pool and the test override of
 * the MAC address are reset.
 */
#include "model/ModelTesting.h"

#include "model/AKeycompleteBox.h"
#include "model/BoxEventManage.h"
#include "model/CitizenInfoBox.h"
#include "model/CitizenListBox.h"
#include "model/ExchangeBox.h"
#include "model/DecorationFloorBox.h"
#include "model/DecorationTypeBox.h"
#include "model/EmployBox.h"
#include "model/EmployResultBox.h"
#include "model/FamousListBox.h"
#include "model/FloorEventManage.h"
#include "model/FloorFastBuildBox.h"
#include "model/FloorManage.h"
#include "model/GameGuide.h"
#include "model/General.h"
#include "model/HouseInfoBox.h"
#include "model/HouseListBox.h"
#include "model/LetterSendTask.h"
#include "model/MenuManage.h"
#include "model/NewFloorBox.h"
#include "model/OrderBox.h"
#include "model/OtherEventManage.h"
#include "model/ShopListBox.h"
#include "model/SoundManage.h"
#include "model/SysAlertBox.h"
#include "model/TaskListBox.h"
#include "model/TaskManage.h"
#include "model/SysConfirmBox.h"
#include "model/TimerEventManage.h"
#include "model/TodoListManage.h"
#include "model/UserLoginReward.h"
#include "model/Utils.h"
#include "model/WareHouseBox.h"
#include "model/WareHouseManage.h"
#include "model/XMLInfo.h"

void resetModelForTests() {
    // Floor objects first: they unregister and read their records as they go.
    FloorManage::getInstance()->clearForTests();
    // Listener tables are emptied only after the floors have gone.
    FloorEventManage::clearForTests();
    BoxEventManage::clearForTests();
    OtherEventManage::clearForTests();
    TimerEventManage::clearForTests();
    // General's records go after every floor object that reads them is gone.
    General::clearForTests();
    // Once the tables are cleared, anything made from them must be reset too, as LetterSendTask's
    // visitor faces are below.
    XMLInfo::clearAllXml();
    SoundManage::clearForTests();
    GameGuide::getInstance()->resetForTests();
    UserLoginReward::getInstance()->resetForTests();
    // This reset makes the next gems value skip its save and the next coins value reach the bar.
    MenuManage::getInstance()->resetForTests();
    SysConfirmBox::getInstance()->resetForTests();
    SysAlertBox::getInstance()->resetForTests();
    TaskManage::getInstance()->resetForTests();
    TaskListBox::getInstance()->resetForTests();
    AKeycompleteBox::getInstance()->resetForTests();
    FloorFastBuildBox::getInstance()->resetForTests();
    NewFloorBox::getInstance()->resetForTests();
    WareHouseManage::getInstance()->resetForTests();
    OrderBox::getInstance()->resetForTests(); // also the sold-out refresh flag
    WareHouseBox::getInstance()->resetForTests();
    DecorationTypeBox::getInstance()->resetForTests();
    DecorationFloorBox::getInstance()->resetForTests();
    LetterSendTask::getInstance()->resetForTests(); // also the visitor faces made from the last tables
    HouseInfoBox::getInstance()->resetForTests();   // also its timer flag and the applicants' sound flag
    HouseListBox::getInstance()->resetForTests();
    EmployBox::getInstance()->resetForTests();
    EmployResultBox::getInstance()->resetForTests();
    FamousListBox::getInstance()->resetForTests();
    CitizenInfoBox::getInstance()->resetForTests();
    CitizenListBox::getInstance()->resetForTests();
    ShopListBox::getInstance()->resetForTests();
    ExchangeBox::getInstance()->resetForTests();
    TodoListManage::clearForTests();
    // The random pool left by the previous test is reset too.
    Utils::resetRandomPool();
    // nullopt drops any MAC address a test set.
    Utils::setMacAddressForTests(std::nullopt);
}
