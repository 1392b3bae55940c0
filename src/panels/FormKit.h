#pragma once

#include "ui/Geometry.h"
#include "ui/TextField.h"
#include "ui/View.h"

#include <functional>
#include <memory>
#include <string>

class CunstomButton;

// Pieces of the settings, backup, feedback and character forms.
namespace formkit {

// A button with its normal and highlighted images at `origin`, as high as
// the image and `width` wide (0: the image's width; the images stretch with
// `capLeft`), carrying `buttonIndex`.
std::shared_ptr<CunstomButton> imageButton(const std::string& normal, const std::string& highlighted,
                                           ui::Point origin, int buttonIndex, double width = 0,
                                           double capLeft = 0);

// Calls `tapped` with the button on every tap while `owner` lives.
template <typename Owner>
void wire(CunstomButton& button, const std::shared_ptr<Owner>& owner, void (Owner::*tapped)(CunstomButton&));
void wireFunction(CunstomButton& button, const std::shared_ptr<ui::View>& owner,
                  std::function<void(ui::View&, CunstomButton&)> tapped);

// The name-style input: "qy_player_input.png" stretched (left cap 10) at
// `boxOrigin`, 152 wide, and a field at `fieldOrigin`, 134 wide, both as
// high as the image; added to `parent`.
std::shared_ptr<ui::TextField> addInput(ui::View& parent, ui::Point boxOrigin, ui::Point fieldOrigin);

// An image view of the bundle picture at `origin` in its own size.
ui::ViewPtr addImage(ui::View& parent, const std::string& name, ui::Point origin);

template <typename Owner>
void wire(CunstomButton& button, const std::shared_ptr<Owner>& owner, void (Owner::*tapped)(CunstomButton&)) {
    wireFunction(button, owner,
                 [tapped](ui::View& self, CunstomButton& b) { (static_cast<Owner&>(self).*tapped)(b); });
}

} // namespace formkit
