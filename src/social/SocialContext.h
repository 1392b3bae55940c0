#pragma once

#include "platform/HttpClient.h"
#include "platform/Settings.h"

#include <filesystem>
#include <memory>

class AuthorizationPage;
class Keychain;
class SocialHost;

namespace platform {
class RunLoop;
class UserDefaults;
} // namespace platform

// What each social account helper is made with.
struct SocialContext {
    platform::RunLoop* loop = nullptr;
    platform::HttpClient::Config http;
    platform::Settings settings;                       // API bases and app credentials
    std::shared_ptr<platform::UserDefaults> defaults;  // profiles and the non-secret login parts
    std::shared_ptr<Keychain> keychain;                // tokens
    std::filesystem::path documents;                   // friend files
    AuthorizationPage* page = nullptr;                 // the login page
    SocialHost* host = nullptr;
};
