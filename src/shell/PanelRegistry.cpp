#include "shell/PanelRegistry.h"

#include <map>

namespace {

std::map<std::string, PanelRegistry::PanelClass>& classes() {
    static std::map<std::string, PanelRegistry::PanelClass> map;
    return map;
}

} // namespace

void PanelRegistry::registerClass(const std::string& name, PanelClass panelClass) {
    classes()[name] = std::move(panelClass);
}

const PanelRegistry::PanelClass* PanelRegistry::find(const std::string& name) {
    auto it = classes().find(name);
    if (it == classes().end() || !it->second.make || !it->second.isKindOf) return nullptr;
    return &it->second;
}

void PanelRegistry::resetForTests() {
    classes().clear();
}
