#include "ui/sdl/SdlUrlOpener.h"

#include <SDL.h>

namespace ui {

bool SdlUrlOpener::canOpenURL(const std::string& url) {
    return url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0;
}

bool SdlUrlOpener::openURL(const std::string& url) {
    return canOpenURL(url) && SDL_OpenURL(url.c_str()) == 0;
}

} // namespace ui
