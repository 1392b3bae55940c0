/*
 * Picks where social overlays attach: the scene's controller view, else the root view controller's
 * view, else the window, else nothing.
 */
#include "social/SocialViews.h"

#include "shell/MainView.h"

#include "ui/Application.h"
#include "ui/ViewController.h"
#include "ui/Window.h"

ui::ViewPtr socialRootView() {
    if (MainView* scene = MainView::instanceIfMade()) return scene->controllerView();
    const auto& window = ui::Application::getInstance().window();
    if (!window) return nullptr;
    if (window->rootViewController()) return window->rootViewController()->view();
    return window;
}
