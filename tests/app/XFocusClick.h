#pragma once

struct SDL_Window;

// What an X desktop sends a window the player clicks while another one has
// the focus: the focus goes away and comes back, and at once the pointer is
// over (x, y) (the window's pixels) and the left button goes down and up
// there. Sent through the X server to the window's own connection, so that
// SDL reads it as it reads a desktop's events. False when the window is no
// X11 window or the server took none of it.
bool sendFocusClick(SDL_Window* window, int x, int y);
