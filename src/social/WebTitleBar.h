#pragma once

#include <string>

class PopView;

// The full-screen list panels' top bar: the title bar picture across the
// top, the title in white at (0, 12, 320, 20), and the close button with
// the web close art at (271, 0).
namespace WebTitleBar {
// The title and the close button (from the panel's `update`).
void dress(PopView& panel, const std::string& title);
// The bar picture behind everything (from the panel's `drawbackGround`).
void draw(PopView& panel);
} // namespace WebTitleBar
