// GameConvert's error lines, reports and analytics.
#include "controller/GameConvert.h"

#include "controller/Analytics.h"
#include "controller/DataError.h"

void GameConvert::addDataError(const std::string& line) {
    DataError::getInstance().saveErrorInfo(line);
}

void GameConvert::addFlurryEvent(const std::string& name, const platform::Value& params) {
    Analytics::event(name, params);
}

void GameConvert::setUserID(const std::string& userId) {
    Analytics::setUserID(userId);
}
