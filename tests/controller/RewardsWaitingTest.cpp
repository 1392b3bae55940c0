// Server rewards a server never acknowledges: none is given twice, and the
// save that keeps their ids stays bounded.
#include "NetTestSupport.h"

#include "controller/AnswerLists.h"
#include "controller/GameConvert.h"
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
// ids of 256 bytes, letters or control characters (six times as long in
// the save's text), to a new player in the guide, whose tower is saved
// first at the guide's end: no reward is given twice; those given wait in
// the save for it, as many as its bounded room holds, and the others wait,
// not shown. Once the guide's end saves, the server hears of those given,
// which leaves their room: those that waited come, each once, and the save
// keeps none as waiting.
TEST_F(RewardsWaitingTest, RewardsWaitForRoomUntilTheirSaveAndEachComesOnce) {
    loginNow();
    UserInfo& user = General::userInfo[0];
    struct Case {
        const char* what;
        std::size_t ids;
        char fill;
    };
    const Case cases[] = {{"101 ids of letters", 101, 'a'}, {"300 ids of control characters", 300, '\x01'}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ServerGrants::resetForTests();
        user.guideFlag = 0;
        ASSERT_TRUE(JsonData::getInstance().AsynSaveUserData(JsonConvert::getInstance().dataToJson()));
        const std::uintmax_t bare = std::filesystem::file_size(JsonData::getInstance().getFile());
        auto idOf = [&](std::size_t i) {
            std::string id = std::to_string(i) + "-" + std::string(AnswerLists::kMostIdentifierBytes, c.fill);
            id.resize(AnswerLists::kMostIdentifierBytes);
            return id;
        };
        // Each reward's message names it; every message shown is taken.
        std::map<std::string, int> given;
        auto takeShown = [&] {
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
        auto list = [&](std::size_t from, std::size_t to) {
            Value rewards = Value::Array{};
            for (std::size_t i = from; i < to; ++i)
                rewards.append(Value::Dictionary{
                    {"id", idOf(i)}, {"type", "3"}, {"count", "1"}, {"message", std::to_string(i)}});
            netView.clear();
            answer(1053, Value::Dictionary{{"list", rewards}});
            takeShown();
        };
        const int gems = user.gems;
        const std::size_t n = c.ids;
        // The first 100, the others 100 at a time, the first 100 again.
        for (std::size_t from = 0; from < n; from += 100)
            list(from, std::min(from + 100, n));
        list(0, 100);
        EXPECT_EQ(net().rewardIds().count(), given.size());
        EXPECT_LT(given.size(), n) << "some wait";
        EXPECT_LE(ServerGrants::getInstance().grantedBytes(ServerGrants::Kind::Reward), kIdsRoom);
        for (const auto& [reward, times] : given)
            EXPECT_EQ(times, 1) << "reward " << reward;
        EXPECT_TRUE(JsonData::getInstance().getUserData().value_or("").find(idOf(0).substr(0, 8)) ==
                    std::string::npos)
            << "saved before the guide's end";

        // The guide's end saves: the server hears of those given, and the
        // newest that waited comes; the whole list again brings the rest.
        user.guideFlag = kGuideDone;
        netView.clear();
        GameConvert::getInstance().saveGameData();
        takeShown();
        for (std::size_t from = 0; from < n; from += 100)
            list(from, std::min(from + 100, n));
        EXPECT_EQ(given.size(), n);
        for (std::size_t i = 0; i < n; ++i)
            EXPECT_EQ(given[std::to_string(i)], 1) << "reward " << i;
        EXPECT_EQ(user.gems, gems + static_cast<int>(n));
        EXPECT_EQ(net().rewardIds().count(), 0u);
        GameConvert::getInstance().saveGameData();
        ASSERT_TRUE(settle());
        std::optional<Value> save = Value::fromJson(JsonData::getInstance().getUserData().value_or(""));
        ASSERT_TRUE(save.has_value());
        EXPECT_FALSE(save->contains(ServerGrants::kRewardsKey));
        EXPECT_LE(std::filesystem::file_size(JsonData::getInstance().getFile()), bare + kIdsRoom + 16);
    }
}

} // namespace
