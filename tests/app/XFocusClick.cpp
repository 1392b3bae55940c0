/*
 * Builds the events an X desktop would deliver when a click lands in an unfocused SDL window, and
 * sends each with XSendEvent to that window before flushing the connection. The order is focus out
 * then focus in, then a pointer move to (x, y), then a left-button press and release there.
 */
#include "XFocusClick.h"

#include <SDL.h>
#include <SDL_syswm.h>

#include <X11/Xlib.h>

bool sendFocusClick(SDL_Window* window, int x, int y) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    // Returns false before sending anything when SDL cannot report window-manager info or the
    // window belongs to another video subsystem.
    if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) return false;
    Display* display = info.info.x11.display;
    ::Window target = info.info.x11.window;
    // With propagate False and an empty event mask, XSendEvent delivers to the client that created
    // the target window. A zero return means Xlib could not convert the event.
    auto send = [&](XEvent& event) { return XSendEvent(display, target, False, NoEventMask, &event) != 0; };

    bool sent = true;
    for (int type : {FocusOut, FocusIn}) {
        XEvent focus{};
        focus.xfocus.type = type;
        focus.xfocus.display = display;
        focus.xfocus.window = target;
        focus.xfocus.mode = NotifyNormal;
        focus.xfocus.detail = NotifyNonlinear;
        // send runs before the && so a failed earlier event never stops the later ones. The result
        // is true only while every send so far succeeded.
        sent = send(focus) && sent;
    }
    XEvent motion{};
    motion.xmotion.type = MotionNotify;
    motion.xmotion.display = display;
    motion.xmotion.window = target;
    motion.xmotion.root = DefaultRootWindow(display);
    motion.xmotion.x = x;
    motion.xmotion.y = y;
    motion.xmotion.same_screen = True;
    sent = send(motion) && sent;
    for (int type : {ButtonPress, ButtonRelease}) {
        XEvent button{};
        button.xbutton.type = type;
        button.xbutton.display = display;
        button.xbutton.window = target;
        button.xbutton.root = DefaultRootWindow(display);
        button.xbutton.x = x;
        button.xbutton.y = y;
        button.xbutton.button = Button1;
        // The state field holds the buttons down just before the event: none for the press,
        // Button1 for the release.
        button.xbutton.state = type == ButtonRelease ? Button1Mask : 0;
        button.xbutton.same_screen = True;
        sent = send(button) && sent;
    }
    // XSendEvent only queues into Xlib's output buffer, so without the flush the events could wait
    // unseen by SDL.
    XFlush(display);
    return sent;
}
