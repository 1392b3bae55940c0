#pragma once

#include "platform/Value.h"

#include <functional>
#include <memory>
#include <string>

// The error a request ends with, carried in a Value (Value::object): the
// block of a request gets {"net_error": error} or {"server_error": error,
// "data": ...}; a callback item gets the error itself.
struct NetError {
    std::string domain;
    int code = 0;

    static platform::Value make(std::string domain, int code);
    // The error a value carries, or none.
    static std::shared_ptr<NetError> of(const platform::Value& value);
    // Whether an answer handed to a block is a failure ({"net_error"} or {"server_error"}).
    static bool isFailure(const platform::Value& answer);
};

// The callbacks of one request. On success only some answers reach it (the
// transfer code and the data-file check hand it their outcome; any other
// action's data comes after its handler ran); every failure reaches it with
// a NetError. It is called exactly once per request.
class NetCallBackItem {
  public:
    using Block = std::function<void(const platform::Value&)>;

    // Set the block that gets the answer data or the error.
    void addFinishedBlock(Block finished) { block = std::move(finished); }

    // Called with the error on failure (the receiver of the failure call).
    std::function<void(const platform::Value& error)> failure;
    Block block;
    // Free for the caller.
    platform::Value userInfo;
};

using NetCallBackItemPtr = std::shared_ptr<NetCallBackItem>;
