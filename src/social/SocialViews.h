#pragma once

#include "ui/View.h"

// The root view controller's view, where the ranking and the visit scene
// go (the scene's choice of root view; else the window's).
ui::ViewPtr socialRootView();
