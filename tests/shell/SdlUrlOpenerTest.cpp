#include "../platform/TempDir.h"

#include "ui/sdl/SdlUrlOpener.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;

// The desktop's browser is there only where SDL's opener, "xdg-open", is
// found as the search path finds programs: an executable file in one of
// its folders. Only whether an address would open is asked here; nothing
// is opened.
TEST(SdlUrlOpenerTest, TakesWebAddressesOnlyWhereTheOpenerIsInTheSearchPath) {
    TempDir dir;
    fs::path with = dir.path() / "with", plain = dir.path() / "plain", none = dir.path() / "none";
    for (const fs::path& folder : {with, plain, none})
        fs::create_directories(folder);
    std::ofstream(with / "xdg-open") << "#!/bin/sh\n";
    fs::permissions(with / "xdg-open", fs::perms::owner_all);
    std::ofstream(plain / "xdg-open") << "#!/bin/sh\n"; // not executable
    fs::permissions(plain / "xdg-open", fs::perms::owner_read | fs::perms::owner_write);
    fs::create_directories(none / "xdg-open" / "inside"); // a folder of that name

    struct Case {
        std::string searchPath;
        std::string url;
        bool opens;
    };
    const Case cases[] = {
        {with.string(), "http://127.0.0.1/page", true},
        {with.string(), "https://example.org/", true},
        {none.string() + ":" + plain.string() + ":" + with.string(), "https://example.org/", true},
        {with.string(), "itms-apps://itunes.apple.com/app/id1", false}, // not a web address
        {with.string(), "safepay://pay", false},
        {plain.string(), "https://example.org/", false},
        {none.string(), "https://example.org/", false},
    };
    for (const Case& c : cases) {
        ui::SdlUrlOpener opener(c.searchPath);
        EXPECT_EQ(opener.canOpenURL(c.url), c.opens) << c.searchPath << " " << c.url;
    }
}
