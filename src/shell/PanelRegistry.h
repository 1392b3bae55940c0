#pragma once

#include <functional>
#include <memory>
#include <string>

class PopView;

// The panels the scene can open, by class name. A panel library registers
// its classes at start; the scene's tag table names them and never includes
// them. A name with nothing registered opens nothing.
class PanelRegistry {
  public:
    struct PanelClass {
        // A new panel, not yet given its data.
        std::function<std::shared_ptr<PopView>()> make;
        // Whether a panel is of this class or of a subclass of it.
        std::function<bool(const PopView&)> isKindOf;
    };

    static void registerClass(const std::string& name, PanelClass panelClass);
    // Registers T under `name`: made with make_shared, kind told by dynamic_cast.
    template <typename T> static void registerPanel(const std::string& name) {
        registerClass(name, {[] { return std::static_pointer_cast<PopView>(std::make_shared<T>()); },
                             [](const PopView& panel) { return dynamic_cast<const T*>(&panel) != nullptr; }});
    }
    // The class registered under `name`, or none.
    static const PanelClass* find(const std::string& name);
    // Forgets every registration (tests only).
    static void resetForTests();
};
