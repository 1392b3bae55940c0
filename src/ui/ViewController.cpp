/*
 * Builds a controller's root view on first access through loadView, then calls viewDidLoad.
 */
#include "ui/ViewController.h"

#include "ui/Application.h"

namespace ui {

const ViewPtr& ViewController::view() {
    if (!view_) {
        loadView();
        // An override of loadView that sets no view still gets a screen-sized one.
        if (!view_) view_ = make<View>(Application::getInstance().screenBounds());
        viewDidLoad();
    }
    return view_;
}

void ViewController::loadView() {
    view_ = make<View>(Application::getInstance().screenBounds());
}

} // namespace ui
