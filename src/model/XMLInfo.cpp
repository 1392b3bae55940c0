#include "model/XMLInfo.h"

std::string XMLInfo::getInfo(int) { return {}; }
