/*
 * Keeps two name-keyed tables in function-local statics: one of panel classes and one of view
 * makers. Registering a name again replaces its entry. Lookups treat an entry with empty callbacks
 * as absent. Name lists come out in std::map order, sorted by name rather than by registration.
 */
#include "shell/PanelRegistry.h"

#include <map>

namespace {

std::map<std::string, PanelRegistry::PanelClass>& classes() {
    static std::map<std::string, PanelRegistry::PanelClass> map;
    return map;
}

std::map<std::string, PanelRegistry::ViewMaker>& views() {
    static std::map<std::string, PanelRegistry::ViewMaker> map;
    return map;
}

} // namespace

void PanelRegistry::registerClass(const std::string& name, PanelClass panelClass) {
    classes()[name] = std::move(panelClass);
}

const PanelRegistry::PanelClass* PanelRegistry::find(const std::string& name) {
    auto it = classes().find(name);
    // A class counts only when both make and isKindOf are set; otherwise callers get nullptr, just
    // as for an unknown name.
    if (it == classes().end() || !it->second.make || !it->second.isKindOf) return nullptr;
    return &it->second;
}

void PanelRegistry::registerView(const std::string& name, ViewMaker make) {
    views()[name] = std::move(make);
}

ui::ViewPtr PanelRegistry::makeView(const std::string& name, const ViewArgs& args) {
    auto it = views().find(name);
    // An empty maker is treated as unregistered, so calling it can never throw
    // std::bad_function_call.
    if (it == views().end() || !it->second) return nullptr;
    return it->second(args);
}

std::vector<std::string> PanelRegistry::panelNames() {
    std::vector<std::string> names;
    for (const auto& [name, panelClass] : classes())
        names.push_back(name);
    return names;
}

std::vector<std::string> PanelRegistry::viewNames() {
    std::vector<std::string> names;
    for (const auto& [name, make] : views())
        names.push_back(name);
    return names;
}

void PanelRegistry::resetForTests() {
    classes().clear();
    views().clear();
}
