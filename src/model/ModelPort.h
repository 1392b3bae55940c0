#pragma once

#include <string>

// The model's one door to the world. The controller installs its own port at
// start; tests install a recording double. Every call is made on the main
// thread. The default port drops everything.
class ModelPort {
public:
    virtual ~ModelPort() = default;

    // One finished error line of the model (see General::reportError).
    virtual void addDataErrorLine(const std::string& line) { (void)line; }

    // A view event: id, command and two pointers that are valid only during
    // the call. The receiver copies what it needs before returning.
    virtual void dispatchViewEvent(int id, int command, void* key, void* data) {
        (void)id, (void)command, (void)key, (void)data;
    }

    // The device identifier shared between the player's apps; "" when there is none.
    virtual std::string sharedDeviceId() { return {}; }

    // The installed port (never null). install(nullptr) puts the default back.
    static ModelPort& get();
    static void install(ModelPort* port);
};
