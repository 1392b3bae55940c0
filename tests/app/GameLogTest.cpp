#include "AppTestSupport.h"

#include "../platform/LogCapture.h"

using namespace apptest;
using platform::Value;
using testserver::GameFault;

// What the program (GameStart) writes to its log while the tests' game
// server answers: lines a player may paste into a bug report.
class GameLogTest : public AppTest {};

TEST_F(GameLogTest, ARefusedLoginLeavesTheIdentityOutOfTheLog) {
    server.enqueueFault(GameFault::of(GameFault::Kind::HttpError)); // the login's answer: HTTP 500
    LogCapture log;
    start();
    ASSERT_TRUE(settle());
    std::vector<testserver::GameRequest> sent = server.requests();
    ASSERT_FALSE(sent.empty());
    ASSERT_EQ(sent.front().actions, std::vector<std::string>{"1034"});
    // The login's "uuid" (the open device id, then "-brask") and "mac" prove who the player is.
    const Value& login = sent.front().dataFor("1034");
    std::string openId = login["uuid"].stringValue().substr(0, login["uuid"].stringValue().find('-'));
    std::string mac = login["mac"].stringValue();
    ASSERT_EQ(openId.size(), 40u);
    ASSERT_EQ(mac.size(), 32u);

    std::string text = log.allText();
    ASSERT_NE(text.find("action=1034"), std::string::npos) << "the refused login has its line:\n" << text;
    EXPECT_NE(text.find(R"("model":"1")"), std::string::npos) << "the rest of it stays readable:\n" << text;
    EXPECT_EQ(text.find(openId), std::string::npos) << text;
    EXPECT_EQ(text.find(mac), std::string::npos) << text;
}
