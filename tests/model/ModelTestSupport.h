#pragma once

#include "model/ModelClock.h"
#include "model/ModelPort.h"
#include "model/ModelTesting.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// A port that records what leaves the model.
class RecordingPort : public ModelPort {
public:
    struct ViewEvent {
        int id;
        int command;
        void* key;
        void* data;
    };

    void addDataErrorLine(const std::string& line) override { errors.push_back(line); }
    void dispatchViewEvent(int id, int command, void* key, void* data) override {
        views.push_back({id, command, key, data});
    }
    std::string sharedDeviceId() override { return "shared-device"; }

    // Error lines whose text contains the given words.
    int errorsContaining(const std::string& words) const {
        int n = 0;
        for (const auto& line : errors)
            if (line.find(words) != std::string::npos) ++n;
        return n;
    }

    std::vector<std::string> errors;
    std::vector<ViewEvent> views;
};

// Every model test starts from a clean model, a recording port and a
// manual clock at a fixed moment (2023-11-14 22:13:20 UTC, +8 hours local).
class ModelTest : public ::testing::Test {
protected:
    void SetUp() override {
        resetModelForTests();
        ModelPort::install(&port);
        ModelClock::install(&clock);
    }
    void TearDown() override {
        resetModelForTests();
        ModelPort::install(nullptr);
        ModelClock::install(nullptr);
    }

    RecordingPort port;
    ManualModelClock clock{1700000000, 8 * 3600};
};
