#pragma once

#include "ui/View.h"

#include <memory>
#include <vector>

class PopView;

// What the popup kit needs from the tower scene, which installs itself here
// at start: the root view panels go on, the panel stack, and the two
// overlays a closing panel clears.
class PopViewHost {
  public:
    virtual ~PopViewHost() = default;

    // The view panels, popups and overlays are added to.
    virtual ui::ViewPtr controllerView() = 0;
    // The open panels, bottom first; only the top one is shown.
    virtual std::vector<std::shared_ptr<PopView>>& viewList() = 0;
    // Removes the guide's touch filter, if one is laid.
    virtual void removeTouchFrame() = 0;
    // Hides the waiting overlay, if one is shown.
    virtual void hideWaiting() = 0;

    // The installed host (not owned), or none.
    static PopViewHost* getInstance();
    static void setInstance(PopViewHost* host);
};
