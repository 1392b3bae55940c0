#include "controller/NetManager.h"

NetManager& NetManager::getInstance() {
    static NetManager instance;
    return instance;
}

void NetManager::resetForTests() {
    getInstance() = NetManager();
}
