#pragma once

#include "ui/Image.h"
#include "ui/View.h"

#include "platform/Value.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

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

    // Views other than panels that the scene shows for other libraries
    // (banners, sign-in, character creation, sharing...), made ready from
    // their arguments; what each takes is written beside the scene's call.
    struct ViewArgs {
        platform::Value data;
        ui::ImagePtr image;
    };
    using ViewMaker = std::function<ui::ViewPtr(const ViewArgs& args)>;
    static void registerView(const std::string& name, ViewMaker make);
    // A new view of the class registered under `name`, or none.
    static ui::ViewPtr makeView(const std::string& name, const ViewArgs& args = {});
    // The names registered so far: panel classes, then other views.
    static std::vector<std::string> panelNames();
    static std::vector<std::string> viewNames();
    // Forgets every registration (tests only).
    static void resetForTests();
};
