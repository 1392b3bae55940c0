/*
 * Shows alert text 2036, whose button asks the model port to restore the game data.
 */
#include "model/DataErrorManage.h"

#include "model/ModelPort.h"
#include "model/SysAlertBox.h"
#include "model/Utils.h"

void DataErrorManage::showAlert() {
    SysAlertBox::getInstance()->showBox([](int) { ModelPort::get().requestRestoreGameData(); },
                                        Utils::getInfoText(2036));
}
