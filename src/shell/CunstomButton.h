#pragma once

#include "controller/ButtonInfo.h"

#include "ui/Button.h"

#include <memory>

// A push button with exclusive touch that carries one interface event
// record, made empty with the button. Views fill the record when they build
// the button and send it to their EventDelegate when it is tapped.
class CunstomButton : public ui::Button {
  public:
    void init(const ui::Rect& frame = {});

    const ButtonInfoPtr& btnInfo() const { return btnInfo_; }
    void setBtnInfo(ButtonInfoPtr info) { btnInfo_ = std::move(info); }

  private:
    ButtonInfoPtr btnInfo_ = std::make_shared<ButtonInfo>();
};

// Taps on `button` hand its record to `view.onClick` while the view lives
// (the button holds the view weakly, as it usually sits inside it).
template <typename Target> void onClickGoesTo(CunstomButton& button, Target& view) {
    std::weak_ptr<ui::View> weak = view.weak_from_this();
    button.setOnTouchUpInside([weak](ui::Button& tapped) {
        if (auto self = std::static_pointer_cast<Target>(weak.lock()))
            self->onClick(static_cast<CunstomButton&>(tapped).btnInfo());
    });
}
