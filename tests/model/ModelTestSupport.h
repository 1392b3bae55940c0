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
        std::string text; // the sound name of 4002
    };

    void addDataErrorLine(const std::string& line) override { errors.push_back(line); }
    void dispatchViewEvent(int id, int command, void* key, void* data) override {
        ViewEvent event{id, command, key, data, {}};
        if (id == 4002 && data) event.text = static_cast<const char*>(data);
        views.push_back(event);
    }
    std::string sharedDeviceId() override { return "shared-device"; }
    void writeBehaviourLog(const std::string& record) override { records.push_back(record); }
    void addAnalyticsEvent(const std::string& name,
                           const std::vector<std::pair<std::string, std::string>>& params) override {
        analytics.push_back({name, params});
    }
    void reportAchievement(const std::string& id, double percent) override { achievements.push_back({id, percent}); }

    // The achievement reports of one id, in order.
    std::vector<double> achievement(const std::string& id) const {
        std::vector<double> out;
        for (const auto& [name, percent] : achievements)
            if (name == id) out.push_back(percent);
        return out;
    }

    // Error lines whose text contains the given words.
    int errorsContaining(const std::string& words) const {
        int n = 0;
        for (const auto& line : errors)
            if (line.find(words) != std::string::npos) ++n;
        return n;
    }

    struct Analytics {
        std::string name;
        std::vector<std::pair<std::string, std::string>> params;
    };

    std::vector<std::string> errors;
    std::vector<ViewEvent> views;
    std::vector<std::string> records;
    std::vector<Analytics> analytics;
    std::vector<std::pair<std::string, double>> achievements;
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
