#pragma once

#include "services/UrlOpener.h"

#include <string>

namespace ui {

// The desktop's default browser through SDL: web addresses ("http",
// "https") only; any other kind is not taken.
class SdlUrlOpener : public UrlOpener {
  public:
    bool canOpenURL(const std::string& url) override;
    bool openURL(const std::string& url) override;
};

} // namespace ui
