#include "controller/OCUserInfo.h"

#include "model/IntCast.h"
#include "model/UserInfo.h"

#include <limits>

namespace {

// The goods as a whole unsigned number; a negative or unreadable amount is 0,
// an amount past the range the largest value.
unsigned toUnsigned(double v) {
    if (!(v > 0)) return 0;
    if (v >= static_cast<double>(std::numeric_limits<unsigned>::max()))
        return std::numeric_limits<unsigned>::max();
    return static_cast<unsigned>(v);
}

} // namespace

void OCUserInfo::setValue(const UserInfo& info) {
    uId_ = info.uId;
    coins_ = IntCast::truncToInt(info.coins);
    gems_ = info.gems;
    goods_ = toUnsigned(info.goods);
    reward_ = static_cast<unsigned>(info.reward);
    guideFlag_ = static_cast<unsigned>(info.guideFlag);
    sound_ = info.sound ? 1 : 0;
    music_ = info.music ? 1 : 0;
    pushMessage_ = info.pushMessage ? 1 : 0;
    localMessage_ = info.localMessage ? 1 : 0;
    backupData_ = info.backupData ? 1 : 0;
}
