#pragma once

#include "ui/View.h"

#include <memory>

namespace ui {

// Owns a screen's root view, made on first use.
class ViewController : public std::enable_shared_from_this<ViewController> {
  public:
    virtual ~ViewController() = default;

    void init() {}

    // Loads the view the first time (loadView, then viewDidLoad).
    const ViewPtr& view();
    bool isViewLoaded() const { return view_ != nullptr; }

    // Makes the view; by default a plain view as large as the screen.
    virtual void loadView();
    virtual void viewDidLoad() {}
    virtual void viewDidAppear(bool /*animated*/) {}
    virtual void didReceiveMemoryWarning() {}

  protected:
    void setView(ViewPtr view) { view_ = std::move(view); }

  private:
    ViewPtr view_;
};

} // namespace ui
