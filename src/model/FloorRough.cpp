#include "model/FloorRough.h"

#include "model/DecorationFloorBox.h"
#include "model/DecorationTypeBox.h"
#include "model/General.h"

void FloorRough::onEventHandle(int, void*, void*) {
    if (handTapToVisitor()) return;
    // During the newbie guide the list opens directly on the shop tab.
    if (General::userInfo[0].guideFlag < 100)
        DecorationFloorBox::getInstance()->showBox(floorInfo, 1, 2000);
    else
        DecorationTypeBox::getInstance()->showBox(floorInfo);
}
