#pragma once

#include <string>

// The application shell's services as the controller calls them. Every call
// of this base does nothing; the shell overrides what it offers.
class AppShellInterface {
  public:
    virtual ~AppShellInterface() = default;

    // Opens the address in the system's browser.
    virtual void openURL(const std::string& url) { (void)url; }
    // Ends the process with that status (after the player confirmed it).
    virtual void exitProcess(int status) { (void)status; }
};
