// What the game takes of its server's answers, as the table of fields holds
// them where the answer is read: only the fields with a row, each within its
// bound; and the README's table is the code's.
#include "ServerTestSupport.h"

#include "controller/AnswerFields.h"
#include "controller/AnswerLists.h"
#include "controller/ServerSave.h"

#include "platform/LogCapture.h"

#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>

using platform::Value;

namespace {

// A Chinese text of at least `bytes` bytes (three bytes a character).
std::string chinese(std::size_t bytes) {
    // Appends six bytes per pass. For example, chinese(7) grows to 6 and then 12 bytes, so the
    // result is only ever whole characters.
    std::string text;
    while (text.size() < bytes)
        text += "云塔";
    return text;
}

// A notice's picture as the server sends it: a signed address on its image host.
const std::string kNoticePicture =
    "https://img.brask-game.example.com/notice/20240501/banner_640x300.png?expires=1714550400&sign=" +
    std::string(64, 'f');

// The one result of an answer given as its action's data, after the table.
Value applied(int action, Value data, Value element = Value::Dictionary{}) {
    // The answer is a one-element array whose element carries the action and data. applyTo
    // rewrites it in place, and the rewritten element is returned.
    element.set("action", action);
    element.set("data", std::move(data));
    Value answer = Value::Array{std::move(element)};
    AnswerFields::applyTo(answer);
    return answer.at(0);
}

// Each case names the action, its data, how many error lines the log must hold and the checks on
// the applied result.
TEST(AnswerFieldsTest, EachKindOfFieldIsHeldToItsBound) {
    // One byte past the identifier bound.
    const std::string longId(AnswerLists::kMostIdentifierBytes + 1, '7');
    std::string pastAddress = "http://x/";
    pastAddress.resize(AnswerFields::kAddressBytes + 1, 'a');
    struct Case {
        const char* what;
        int action;
        Value data;
        std::size_t lines;
        std::function<void(const Value& result)> expect;
    } cases[] = {
        {"a text shown is cut between two characters", ActionCheckUpdate,
         Value::Dictionary{{"need_update", "1"}, {"update_msg", chinese(AnswerFields::kTextBytes + 1)}}, 0,
         [](const Value& result) {
             const std::string shown = result["data"]["update_msg"].stringValue();
             EXPECT_LE(shown.size(), AnswerFields::kTextBytes);
             // The input holds only three-byte characters, so a cut at a character boundary loses
             // at most two bytes below the bound. With a bound of 100, for example, the input is
             // 102 bytes and the kept text is 99.
             EXPECT_GT(shown.size(), AnswerFields::kTextBytes - 3);
             EXPECT_EQ(shown.size() % 3, 0u) << "cut through a character";
             EXPECT_EQ(shown.substr(0, 6), "云塔");
             EXPECT_EQ(result["data"]["need_update"], Value("1"));
         }},
        {"an update address past its bound is refused, the prompt stays", ActionCheckUpdate,
         Value::Dictionary{{"need_update", "2"}, {"update_msg", "新版本"}, {"url", pastAddress}},
         1,
         [](const Value& result) {
             // An address past its bound is dropped whole rather than cut, and the sibling fields
             // stay.
             EXPECT_FALSE(result["data"].contains("url"));
             EXPECT_EQ(result["data"]["update_msg"], Value("新版本"));
         }},
        {"an address at its bound is kept", ActionGetAppRecommend,
         Value::Dictionary{{"list", Value::Array{Value::Dictionary{
                                        {"app_name", "塔"},
                                        {"down_url", std::string(AnswerFields::kAddressBytes, 'h')}}}}},
         0,
         [](const Value& result) {
             // A value exactly at kAddressBytes is not cut.
             EXPECT_EQ(result["data"]["list"].at(0)["down_url"].stringValue().size(), AnswerFields::kAddressBytes);
         }},
        {"a notice's id after the first refuses its notice", ActionGetNotices,
         Value::Dictionary{{"list", Value::Array{Value::Dictionary{{"id", "1"}, {"title", "一"}},
                                                 Value::Dictionary{{"id", longId}, {"title", "二"}},
                                                 Value::Dictionary{{"id", "3"}, {"title", "三"}}}}},
         1,
         [](const Value& result) {
             const Value& list = result["data"]["list"];
             // Only the notice with the long id is removed, so the third notice moves to index 1.
             ASSERT_EQ(list.count(), 2u);
             EXPECT_EQ(list.at(1)["id"], Value("3"));
         }},
        {"a notice's picture is an address, its type a number or a text", ActionGetNoticeDetail,
         [] {
             const std::string pastBound = "https://x/" + std::string(AnswerFields::kAddressBytes - 9, 'p');
             Value elements = Value::Array{};
             // Each content is tried once with type "2" as a text and once with 2 as a number.
             for (const Value& type : {Value("2"), Value(2)}) {
                 elements.append(Value::Dictionary{{"type", type}, {"content", kNoticePicture}});
                 elements.append(Value::Dictionary{{"type", type}, {"content", pastBound}});
             }
             return Value::Dictionary{{"id", "n1"}, {"new", elements}};
         }(),
         1,
         [](const Value& result) {
             const Value& elements = result["data"]["new"];
             // Elements whose content is refused stay in the list, only without their content.
             ASSERT_EQ(elements.count(), 4u);
             for (std::size_t i : {0u, 2u})
                 EXPECT_EQ(elements.at(i)["content"], Value(kNoticePicture));
             for (std::size_t i : {1u, 3u})
                 EXPECT_FALSE(elements.at(i).contains("content")) << "a picture's address kept as a text";
             // The type keeps its text kind rather than being turned into a number.
             EXPECT_EQ(elements.at(1)["type"], Value("2"));
         }},
        {"a notice's own id past its bound refuses the result", ActionGetNoticeDetail,
         Value::Dictionary{{"id", longId}, {"new", Value::Array{}}}, 1,
         [](const Value& result) { EXPECT_TRUE(AnswerFields::isRefused(result)); }},
        {"a follow's name sent back, a dictionary, refuses the result", ActionFollowPlayer,
         Value::Dictionary{{"u_id", "5"}, {"name", Value::Dictionary{{"a", "b"}}}}, 1,
         [](const Value& result) { EXPECT_TRUE(AnswerFields::isRefused(result)); }},
        {"a list is cut to its bound", ActionGetNotices,
         [] {
             Value list = Value::Array{};
             // The loop runs from 0 through kMostNotices, which is one notice more than the bound.
             for (std::size_t i = 0; i <= AnswerFields::kMostNotices; ++i)
                 list.append(Value::Dictionary{{"id", std::to_string(i)}});
             return Value::Dictionary{{"list", list}};
         }(),
         1, [](const Value& result) { EXPECT_EQ(result["data"]["list"].count(), AnswerFields::kMostNotices); }},
        {"a list given as a dictionary keeps its names", ActionCheckDataFiles,
         Value::Dictionary{{"list", Value::Dictionary{{"sys_task", Value::Dictionary{{"isDownload", "1"},
                                                                                       {"version", "7"},
                                                                                       {"note", "x"}}}}}},
         0,
         [](const Value& result) {
             // The list's key sys_task survives, while the inner "note" field is gone.
             EXPECT_EQ(result["data"]["list"],
                       Value(Value::Dictionary{
                           {"sys_task", Value::Dictionary{{"isDownload", "1"}, {"version", "7"}}}}));
         }},
        {"a balance keeps its text", ActionGetBalance,
         Value::Dictionary{{"money", "12"}}, 0,
         [](const Value& result) { EXPECT_EQ(result["data"]["money"], Value("12")); }},
        {"a count given as a long text is refused", ActionBuyWithBalance,
         Value::Dictionary{{"type", "cash"}, {"count", std::string(1000, '9')}}, 1,
         [](const Value& result) {
             EXPECT_FALSE(result["data"].contains("count"));
             EXPECT_EQ(result["data"]["type"], Value("cash"));
         }},
        {"a save past its bound becomes null", ActionGetServerSave,
         Value::Dictionary{{"game_data", std::string(ServerSave::kMostBytes + 1, ' ')}}, 1,
         [](const Value& result) {
             // A save past its bound keeps its key with a null value instead of disappearing.
             ASSERT_TRUE(result["data"].contains("game_data"));
             EXPECT_TRUE(result["data"]["game_data"].isNull());
         }},
        {"a kept answer is kept whole", ActionGetInfo1058,
         Value::Dictionary{{"anything", Value::Array{1, 2}}, {"else", "x"}}, 0,
         [](const Value& result) {
             // The data for ActionGetInfo1058 comes back unchanged, arrays and unknown keys
             // included.
             EXPECT_EQ(result["data"],
                       Value(Value::Dictionary{{"anything", Value::Array{1, 2}}, {"else", "x"}}));
         }},
        {"an action the game reads nothing of keeps its data's kind alone", ActionUploadSave,
         Value::Dictionary{{"big", std::string(1000, 'x')}}, 0,
         [](const Value& result) { EXPECT_EQ(result["data"], Value(Value::Dictionary{})); }},
    };
    for (Case& c : cases) {
        // SCOPED_TRACE puts the case's description on every failure raised inside this iteration.
        SCOPED_TRACE(c.what);
        // A fresh capture per case keeps each case's count of error lines separate from the
        // others.
        LogCapture log;
        // The data is moved because each case runs once.
        const Value result = applied(c.action, std::move(c.data));
        EXPECT_EQ(log.errors.size(), c.lines) << log.allText();
        c.expect(result);
    }
}

// The element's own fields: a failed action's message is cut; of its data
// only what the failure's handlers read; anything else beside them is gone.
TEST(AnswerFieldsTest, AFailedResultKeepsItsOwnFieldsWithinTheirBounds) {
    LogCapture log;
    const Value result = applied(ActionCheckGemsOrder,
                                 Value::Dictionary{{"order_id", "O-1"}, {"secret", std::string(1000, 's')}},
                                 Value::Dictionary{{"status", false},
                                                   {"error_code", "3"},
                                                   {"msg", chinese(AnswerFields::kTextBytes + 1)},
                                                   {"note", "x"}});
    // Cutting a too-long message logs no error.
    EXPECT_TRUE(log.errors.empty()) << log.allText();
    EXPECT_TRUE(AnswerFields::isFailed(result));
    EXPECT_LE(result["msg"].stringValue().size(), AnswerFields::kTextBytes);
    EXPECT_EQ(result["error_code"], Value("3"));
    // An unknown field beside status, error_code and msg is removed.
    EXPECT_FALSE(result.contains("note"));
    // Of the failed action's data, only order_id remains, and the long secret is gone.
    EXPECT_EQ(result["data"], Value(Value::Dictionary{{"order_id", "O-1"}}));
}

TEST(AnswerFieldsTest, ACutNeverSplitsACharacter) {
    // A text shown (the balance) whose bound falls inside a three-byte character.
    const std::string head(AnswerFields::kTextBytes - 1, 'a');
    for (std::size_t past : {0u, 1u, 2u}) {
        const std::string text = head + "云" + std::string(past, 'b');
        const Value result = applied(ActionGetBalance, Value::Dictionary{{"money", text}});
        // With zero, one or two trailing bytes, the cut always drops the whole character and
        // everything after it.
        EXPECT_EQ(result["data"]["money"], Value(head)) << past;
    }
    // Exactly kTextBytes of single-byte characters, kept whole.
    const std::string fits = head + "b";
    EXPECT_EQ(applied(ActionGetBalance, Value::Dictionary{{"money", fits}})["data"]["money"], Value(fits));
}

// The README's table of fields is the code's, as renderMarkdown writes it,
// so that a field the game starts to read gets its row there too.
// TOWER_UPDATE_README=1 writes it into README.md.
TEST(AnswerFieldsTest, TheReadmeHoldsTheTable) {
    // TOWER_SOURCE_DIR is a string literal, so adjacent-literal concatenation forms the path.
    const std::string path = TOWER_SOURCE_DIR "/README.md";
    std::ifstream in(path);
    ASSERT_TRUE(in) << path;
    std::stringstream buffer;
    buffer << in.rdbuf();
    std::string readme = buffer.str();
    const std::string begin = "<!-- the fields table: AnswerFields::renderMarkdown() -->\n";
    const std::string end = "<!-- end of the fields table -->";
    const std::size_t from = readme.find(begin);
    const std::size_t to = readme.find(end);
    ASSERT_NE(from, std::string::npos) << "README.md lacks the line " << begin;
    ASSERT_NE(to, std::string::npos) << "README.md lacks the line " << end;
    // The table is the text strictly between the two marker lines.
    const std::string shown = readme.substr(from + begin.size(), to - from - begin.size());
    const std::string table = AnswerFields::renderMarkdown();
    // The file is rewritten only when it differs and the variable is set. The test then returns,
    // so the run that writes the table passes.
    if (shown != table && std::getenv("TOWER_UPDATE_README") != nullptr) {
        readme.replace(from + begin.size(), to - from - begin.size(), table);
        // Binary mode keeps the line endings as written.
        std::ofstream(path, std::ios::binary) << readme;
        return;
    }
    EXPECT_EQ(shown, table) << "run this test with TOWER_UPDATE_README=1 to write the table";
}

class AnswerFieldsServerTest : public ServerTest {
  protected:
    void SetUp() override {
        ServerTest::SetUp();
        // Each test here starts logged in.
        loginNow();
    }
};

// An answer with a field that no row names: the main thread gets the
// result without it, and nothing of its size.
TEST_F(AnswerFieldsServerTest, AFieldWithNoRowNeverReachesTheMainThread) {
    // The padding field has no row, so it must never reach the request's callback.
    server.setData("1019", Value::Dictionary{{"money", "12"}, {"padding", std::string(1000, 'p')}});
    std::vector<Value> got;
    net().sendRequest(Value(), ActionGetBalance, [&](const Value& answer) { got.push_back(answer); });
    settle();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0], Value(Value::Dictionary{{"money", "12"}}));
    // A bound on the serialized size, checking that nothing of the padding's thousand bytes came
    // through.
    EXPECT_LT(got[0].toJson().size(), 100u);
}

// A result refused where the answer is read is one line, and a block
// waiting for it hears of a result it cannot take.
TEST_F(AnswerFieldsServerTest, ARefusedResultFailsItsBlockInOneLine) {
    // The notice id is one byte past the identifier bound, which refuses the whole result.
    server.setData("1061", Value::Dictionary{{"id", std::string(AnswerLists::kMostIdentifierBytes + 1, '1')},
                                             {"new", Value::Array{}}});
    std::vector<Value> got;
    LogCapture log;
    net().sendRequest(Value::Dictionary{{"id", "1"}}, ActionGetNoticeDetail,
                      [&](const Value& answer) { got.push_back(answer); });
    settle();
    ASSERT_EQ(got.size(), 1u);
    // The callback gets a server_error answer instead of the refused data.
    EXPECT_TRUE(got[0].contains("server_error"));
    EXPECT_EQ(log.errors.size(), 1u) << log.allText();
}

} // namespace
