#pragma once

#include <functional>
#include <string>
#include <vector>

namespace platform {
class RunLoop;
}

// The phone's text-message composer: the owner sees the prepared message
// and sends it, or not.
class MessageComposer {
  public:
    enum Result { Cancelled = 0, Sent = 1, Failed = 2 };
    using Finished = std::function<void(int result)>;

    virtual ~MessageComposer() = default;
    // Whether this device can send text messages at all.
    virtual bool canSendText() = 0;
    // Shows the composer with one recipient and the body; `finished` gets a
    // Result on the main thread once the composer is gone.
    virtual void present(const std::string& recipient, const std::string& body, Finished finished) = 0;
};

// The composer on this machine: whether it can send and what the owner does
// are set by the deployment or the test; every message shown is recorded and
// the result comes through the run loop.
class ScriptedMessageComposer : public MessageComposer {
  public:
    struct Message {
        std::string recipient;
        std::string body;
    };

    // `loop` is not owned; results wait for it.
    explicit ScriptedMessageComposer(platform::RunLoop& loop, bool canSend = false, int result = Sent)
        : loop_(loop), canSend_(canSend), result_(result) {}

    bool canSendText() override { return canSend_; }
    void present(const std::string& recipient, const std::string& body, Finished finished) override;

    void setCanSend(bool canSend) { canSend_ = canSend; }
    // What the owner does with the next messages.
    void setResult(int result) { result_ = result; }
    // The messages presented, the most recent platform::kMostRecords.
    const std::vector<Message>& messages() const { return messages_; }

  private:
    platform::RunLoop& loop_;
    bool canSend_;
    int result_;
    std::vector<Message> messages_;
};
