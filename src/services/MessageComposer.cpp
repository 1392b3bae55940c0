#include "services/MessageComposer.h"

#include "platform/RunLoop.h"

void ScriptedMessageComposer::present(const std::string& recipient, const std::string& body, Finished finished) {
    messages_.push_back({recipient, body});
    int result = result_;
    loop_.post([finished = std::move(finished), result] {
        if (finished) finished(result);
    });
}
