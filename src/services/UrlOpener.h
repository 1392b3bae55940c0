#pragma once

#include <set>
#include <string>
#include <vector>

// The system's opener of other applications' addresses ("safepay://…").
class UrlOpener {
  public:
    virtual ~UrlOpener() = default;
    virtual bool canOpenURL(const std::string& url) = 0;
    // False when no installed application takes the address.
    virtual bool openURL(const std::string& url) = 0;
};

// Stand-in: the installed schemes are set by the test or the deployment;
// the most recent addresses opened and refused are recorded
// (platform::kMostRecords each).
class ScriptedUrlOpener : public UrlOpener {
  public:
    bool canOpenURL(const std::string& url) override;
    bool openURL(const std::string& url) override;

    std::set<std::string> schemes;
    std::vector<std::string> opened;
    std::vector<std::string> refused;
};
