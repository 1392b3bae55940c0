#pragma once

#include <string>

namespace platform {
class RunLoop;
class Settings;
} // namespace platform

// What the offer-wall managers take from the controller: the loop their
// clients answer on, the credentials, the device key, the waiting overlay
// and the scene's notice.
namespace OfferWallEnvironment {

platform::RunLoop* runLoop();
const platform::Settings& settings();
std::string deviceKey();
void showWaiting();
void hideWaiting();
void showNotification(const std::string& text);

} // namespace OfferWallEnvironment
