#pragma once

#include "services/UrlOpener.h"

#include <string>

namespace ui {

// The desktop's default browser through SDL, which hands the address to the
// desktop's opener, "xdg-open": web addresses ("http", "https") only. An
// address of another kind is not taken, nor is any when the opener is not
// installed (SDL would report that as opened).
class SdlUrlOpener : public UrlOpener {
  public:
    // `searchPath`: the folders, ":"-separated, where the opener is looked
    // for, as in PATH; by default the environment's PATH (or the system's
    // default search path when it is unset).
    explicit SdlUrlOpener(std::string searchPath = environmentSearchPath());

    bool canOpenURL(const std::string& url) override;
    bool openURL(const std::string& url) override;

    static std::string environmentSearchPath();

  private:
    bool hasOpener() const;

    std::string searchPath_;
};

} // namespace ui
