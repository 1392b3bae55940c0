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

TEST_F(GameLogTest, ServerTextCannotForgeALogLine) {
    // The data-file check after the login names a table that is none of the
    // game's, with a line break and a terminal's escape sequences in its
    // name, 7-bit and 8-bit, and a bidi override that turns its end around.
    const std::string forged = "sys_task\n[error] the save is lost\x1b[2J\xC2\x9B"
                               "31m 塔主 \xE2\x80\xAEgpj.exe";
    Value entry = Value::Dictionary{};
    entry.set("isDownload", "1");
    entry.set("version", "9");
    Value list = Value::Dictionary{};
    list.set(forged, entry);
    Value answer = Value::Dictionary{};
    answer.set("list", list);
    server.setData("1043", answer);
    LogCapture log;
    start();
    ASSERT_TRUE(settle());

    std::vector<std::string> lines = log.errors.snapshot();
    for (const auto& more : {log.warnings.snapshot(), log.infos.snapshot()})
        lines.insert(lines.end(), more.begin(), more.end());
    auto named = std::find_if(lines.begin(), lines.end(), [](const std::string& line) {
        return line.find("the save is lost") != std::string::npos;
    });
    ASSERT_NE(named, lines.end()) << log.allText();
    EXPECT_NE(named->find("sys_task%0A[error] the save is lost%1B[2J%C2%9B31m 塔主 %E2%80%AEgpj.exe"),
              std::string::npos)
        << *named;
    for (const std::string& line : lines) {
        EXPECT_TRUE(std::none_of(line.begin(), line.end(), [](char c) {
            return static_cast<unsigned char>(c) < 0x20 || c == 0x7f;
        })) << platform::Log::printable(line);
        EXPECT_EQ(line.find("\xC2\x9B"), std::string::npos) << platform::Log::printable(line);
        EXPECT_EQ(line.find("\xE2\x80\xAE"), std::string::npos) << platform::Log::printable(line);
    }
}
