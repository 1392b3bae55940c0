// Server rewards a server never acknowledges: none is given twice, and the
// save that keeps their ids stays bounded.
#include "NetTestSupport.h"

#include "controller/AnswerLists.h"
#include "controller/JsonConvert.h"
#include "controller/JsonData.h"
#include "controller/ModelGlue.h"
#include "controller/ServerGrants.h"

#include "model/General.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace {

using platform::Value;
using RewardsWaitingTest = NetTest;

// The most the save's text gives the ids of the rewards given and not yet
// acknowledged, whatever they hold: 100 ids of 256 letters fit.
constexpr std::uintmax_t kIdsRoom = 32 * 1024;

// A server that never acknowledges its rewards (its 1054 answers name none)
// and lists them again and again, a full queue at a time, over 101 or 300
// ids of 256 bytes, letters or control characters (six times as long in the
// save's text): no reward is given twice, every id given stays in the save
// (no bound makes one grantable again), and the save's bytes stay bounded:
// a reward the save has no room for waits, not shown. Once the server
// acknowledges (and lists them still), those that waited come, each once.
TEST_F(RewardsWaitingTest, RewardsNeverAcknowledgedWaitForRoomAndEachComesOnce) {
    loginNow();
    UserInfo& user = General::userInfo[0];
    user.guideFlag = kGuideDone; // the game saves, on its save
    struct Case {
        const char* what;
        std::size_t ids;
        char fill;
        // Listed once the server acknowledges: ids given (the first list's
        // newest, as many as fit) and some that waited.
        std::size_t thenFrom, thenTo;
    };
    const Case cases[] = {{"101 ids of letters", 101, 'a', 90, 101},
                          {"300 ids of control characters", 300, '\x01', 70, 100}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ServerGrants::resetForTests();
        ASSERT_TRUE(JsonData::getInstance().AsynSaveUserData(JsonConvert::getInstance().dataToJson()));
        const std::uintmax_t bare = std::filesystem::file_size(JsonData::getInstance().getFile());
        auto idOf = [&](std::size_t i) {
            std::string id = std::to_string(i) + "-" + std::string(AnswerLists::kMostIdentifierBytes, c.fill);
            id.resize(AnswerLists::kMostIdentifierBytes);
            return id;
        };
        // Each reward's message names it; every message shown is taken.
        std::map<std::string, int> given;
        auto list = [&](std::size_t from, std::size_t to) {
            Value rewards = Value::Array{};
            for (std::size_t i = from; i < to; ++i)
                rewards.append(Value::Dictionary{
                    {"id", idOf(i)}, {"type", "3"}, {"count", "1"}, {"message", std::to_string(i)}});
            netView.clear();
            answer(1053, Value::Dictionary{{"list", rewards}});
            for (std::size_t taken = 0;; ++taken) {
                // Once none is up, the acknowledgements on their way may make room for one.
                if (netView.named("showMessage").size() == taken) {
                    ASSERT_TRUE(settle());
                }
                const std::vector<std::string> shown = netView.named("showMessage");
                if (shown.size() == taken) break;
                ++given[shown.back().substr(std::string("showMessage ").size())];
                netView.answerLast(0);
                loop.advance(0.7);
            }
        };
        const int gems = user.gems;
        const std::size_t n = c.ids;
        // The first 100, the others 100 at a time, the first 100 again.
        for (std::size_t from = 0; from < n; from += 100)
            list(from, std::min(from + 100, n));
        list(0, 100);
        EXPECT_EQ(net().rewardIds().count(), given.size());
        EXPECT_LT(given.size(), n) << "some wait";
        for (const auto& [reward, times] : given)
            EXPECT_EQ(times, 1) << "reward " << reward;
        EXPECT_EQ(user.gems, gems + static_cast<int>(given.size()));
        std::optional<Value> save = Value::fromJson(JsonData::getInstance().getUserData().value_or(""));
        ASSERT_TRUE(save.has_value());
        EXPECT_EQ((*save)[ServerGrants::kRewardsKey].count(), given.size());
        EXPECT_LE(std::filesystem::file_size(JsonData::getInstance().getFile()), bare + kIdsRoom + 16);

        // The server takes note of each reward it hears of from now on: as
        // it acknowledges those given, those that waited come.
        server.echoData("1054");
        const std::size_t before = given.size();
        list(c.thenFrom, c.thenTo);
        EXPECT_GT(given.size(), before);
        for (std::size_t i = c.thenFrom; i < c.thenTo; ++i) {
            EXPECT_EQ(given[std::to_string(i)], 1) << "reward " << i;
            EXPECT_FALSE(net().isRewardIdExist(idOf(i))) << "reward " << i << " acknowledged";
        }
        for (const auto& [reward, times] : given)
            EXPECT_EQ(times, 1) << "reward " << reward;
        EXPECT_EQ(user.gems, gems + static_cast<int>(given.size()));
        server.setData("1054", Value::Dictionary{});
    }
}

} // namespace
