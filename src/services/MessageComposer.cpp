/*
 * Records each presented message, then answers the completion through the run loop with the result
 * set at the time of presenting.
 */
#include "services/MessageComposer.h"

#include "platform/RecentRecords.h"
#include "platform/RunLoop.h"

void ScriptedMessageComposer::present(const std::string& recipient, const std::string& body, Finished finished) {
    platform::noteRecent(messages_, Message{recipient, body});
    int result = result_;
    loop_.post([finished = std::move(finished), result] {
        if (finished) finished(result);
    });
}
