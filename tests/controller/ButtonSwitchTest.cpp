/*
 * Presses buttons through GameConvert::buttonEventDelegate and checks what each code produces.
 * Results are model events, caught by EventRecorder listeners registered with EventManage, along
 * with view panels, notices, sounds and payment calls. SetUp loads a small text table so that
 * notices and titles resolve to text. press clears every recording first, so each expectation
 * covers one press only.
 */
#include "BridgeTestSupport.h"

#include "controller/ButtonInfo.h"
#include "controller/GameConvert.h"

#include "model/EventBase.h"
#include "model/EventManage.h"
#include "model/General.h"

#include <memory>
#include <string>
#include <vector>

namespace {

// Records the model events of one id as "id type key data" (a dash for none);
// a named listener, which is not told the id, as "name type data".
class EventRecorder : public EventBase {
  public:
    // The recorder keeps a reference to the lines, so the vector must outlive it. The fixture owns
    // both.
    EventRecorder(int id, std::vector<std::string>& lines) : id_(id), lines_(lines) {}
    // Data and key are read as ints, and a null pointer is written as "-".
    void onEventHandle(int type, void* key, void* data) override {
        std::string dataText = data == nullptr ? "-" : std::to_string(*static_cast<int*>(data));
        // Listeners with ids from 3000 to 4999 get a C-string name as key, so they record "name
        // type data". For example, id 3000 with "Menu" records "Menu 22 -".
        if (id_ >= 3000 && id_ < 5000) {
            lines_.push_back(std::string(static_cast<const char*>(key)) + " " + std::to_string(type) + " " +
                             dataText);
            return;
        }
        std::string keyText = key == nullptr ? "-" : std::to_string(*static_cast<int*>(key));
        lines_.push_back(std::to_string(id_) + " " + std::to_string(type) + " " + keyText + " " + dataText);
    }

  private:
    int id_;
    std::vector<std::string>& lines_;
};

} // namespace

class ButtonSwitchTest : public BridgeTest {
  protected:
    void SetUp() override {
        BridgeTest::SetUp();
        tables->writeBundle("sys_info_zh-Hans", TableFixtures::rows(R"(
            <r id="1219" info="公告"/><r id="2004" info="楼币不足，要去充值吗？"/>
            <r id="2005" info="金币不足，要去兑换吗？"/>)"));
        reload();
    }
    // Listens to box and floor ids (keyed as the model keys them).
    void listen(int id, int floorNum = 0) {
        // The fixture keeps each recorder alive for the whole test, since EventManage holds only a
        // raw pointer.
        recorders.push_back(std::make_unique<EventRecorder>(id, events));
        // The keys are static so that the pointers handed to EventManage stay valid after listen
        // returns.
        static char menu[] = "Menu";
        static char roof[] = "Roof";
        static int floorKeys[10];
        void* key = nullptr;
        // Floor listeners are keyed by a pointer to their own floor number. floorKeys has 10
        // slots, so floorNum must be below 10.
        if (id == 1001) {
            floorKeys[floorNum] = floorNum;
            key = &floorKeys[floorNum];
        } else if (id == 4001) {
            key = roof;
        } else if (id >= 3000 && id < 5000) {
            key = menu;
        }
        EventManage::addEvent(id, 1, key, recorders.back().get());
    }
    // Builds a button with the code as its index. The value defaults to 0 and the key to empty.
    ButtonInfoPtr button(int code, int value = 0, const std::string& key = {}) {
        auto info = std::make_shared<ButtonInfo>();
        info->setButtonIndex(code);
        info->setValue(value);
        info->setKey(key);
        return info;
    }
    void press(const ButtonInfoPtr& info) {
        clear();
        convert.buttonEventDelegate(info);
    }
    void clear() {
        events.clear();
        view.clear();
        shell.calls.clear();
    }
    // This is the only shell call a press makes for an unknown code.
    const std::vector<std::string> click{"playAudioClip buttonClick.wav"};

    std::vector<std::string> events;
    std::vector<std::unique_ptr<EventRecorder>> recorders;
    GameConvert& convert = GameConvert::getInstance();
};

TEST_F(ButtonSwitchTest, CodesBecomeModelEventsPanelsAndNotes) {
    for (int id : {2001, 2016, 2002, 2006, 2009, 2011, 3000, 4001})
        listen(id);
    // Floors 1 and 3 are each listened to under their own key.
    listen(1001, 1);
    listen(1001, 3);

    // Code 1 with value 5 opens box 3003, while value 20 only plays the click.
    press(button(1, 5));
    EXPECT_EQ(view.named("showBoxWithInfo"), (std::vector<std::string>{"showBoxWithInfo 3003"}));
    press(button(1, 20));
    EXPECT_EQ(shell.calls, click);
    EXPECT_TRUE(view.calls.empty());
    EXPECT_TRUE(events.empty());

    struct Case {
        int code, value;
        std::vector<std::string> events;
    };
    // Each case is a code and value, with the event lines the press must produce. For example,
    // code 4 goes to 2001 with value 0 but to 2016 with value 3.
    const std::vector<Case> cases = {
        {4, 0, {"2001 1 1 -"}}, {4, 3, {"2016 1 1 -"}},  {5, 0, {"2001 1 2 -"}},  {6, 0, {"2002 1 1 -"}},
        {3, 3, {"1001 1 3 -"}}, {44, 6, {"2006 1 6 -"}}, {52, 7, {"2011 1 7 -"}}, {48, 2, {"2009 1 2 -"}},
        {1, 2, {"Menu 22 -"}},  {1, 4, {"Menu 24 -"}},   {51, 0, {"Menu 24 -"}},  {42, 2006, {"2006 2 - -"}},
        {2, 0, {"Roof 1 -"}},
    };
    for (const Case& c : cases) {
        press(button(c.code, c.value));
        EXPECT_EQ(events, c.events) << "code " << c.code << " value " << c.value;
    }

    // The elevator's message button on the ground floor starts the visitor's ride instead.
    view.openTags = {20009};
    // With view 20009 open, the message button on floor 1 sends Menu 26, starts the task and
    // removes that view instead of sending a floor event.
    press(button(3, 1));
    EXPECT_EQ(events, (std::vector<std::string>{"Menu 26 -"}));
    EXPECT_EQ(view.calls, (std::vector<std::string>{"startTask", "removeViewWithTag 20009"}));
}

TEST_F(ButtonSwitchTest, UnknownCodesOnlyClickAndTheDelegatesOwnCodesDoNot) {
    // Unknown codes play only the click and touch no view.
    for (int code : {12, 100, -1, 7, 97}) {
        press(button(code, 1));
        EXPECT_EQ(shell.calls, click) << code;
        EXPECT_TRUE(view.calls.empty()) << code;
    }
    // These codes make no sound with value 2099. Code 42, which with value 2006 gave a model event
    // above, is among them.
    for (int code : {37, 42, 53, 54, 55}) {
        press(button(code, 2099));
        EXPECT_TRUE(shell.calls.empty()) << code;
    }
}

TEST_F(ButtonSwitchTest, PaymentInputsAreCheckedBeforeAnythingIsSent) {
    // Code 95 with value 1 and amount "10000" is refused before any payment call. Value 3 with
    // "50" reaches unionPay.
    auto amount = button(95, 1, "10000");
    press(amount);
    EXPECT_EQ(view.calls, (std::vector<std::string>{"showNotification 输入的金额有误，请按照规则输入!"}));
    press(button(95, 3, "50"));
    EXPECT_EQ(money.calls, (std::vector<std::string>{"unionPay 50"}));

    struct Case {
        platform::Value fields;
        std::string note;
    };
    // A valid card is 17 digits and a valid password is 18; the 16- and 17-character strings each
    // miss by one.
    std::string card17(17, '1'), card16(16, '1'), pass18(18, '2'), pass17(17, '2');
    // The fields are read as an array of amount, card and password. A dictionary or a null value
    // gets the amount notice.
    const std::vector<Case> cases = {
        {platform::Value::Array{"50", card16, pass18}, "卡号不是17位数字"},
        {platform::Value::Array{"50", card17, pass17}, "密码不是18位数字"},
        {platform::Value::Array{"0", card17, pass18}, "输入的金额有误，请按照规则输入!"},
        {platform::Value::Dictionary{{"amount", "50"}}, "输入的金额有误，请按照规则输入!"},
        {platform::Value(), "输入的金额有误，请按照规则输入!"},
    };
    money.calls.clear();
    for (const Case& c : cases) {
        auto card = button(96);
        card->setUserInfo(c.fields);
        press(card);
        EXPECT_EQ(view.calls, (std::vector<std::string>{"showNotification " + c.note}));
    }
    // No refused case reached the payment service.
    EXPECT_TRUE(money.calls.empty());
    auto good = button(96);
    good->setUserInfo(platform::Value::Array{"50", card17, pass18});
    press(good);
    EXPECT_EQ(money.calls, (std::vector<std::string>{"cardPay 50"}));
}

TEST_F(ButtonSwitchTest, PagesPanelsAndTheSignIn) {
    // Code 92 opens box 2036, whose title comes from table row 1219 and whose url is the game host
    // plus the page path.
    press(button(92));
    platform::Value page = view.box(2036);
    EXPECT_EQ(page["title"].stringValue(), "公告");
    EXPECT_EQ(page["url"].stringValue(),
              ControllerSetup::current().settings.gameHost() + "/view/cooperation.php");

    press(button(68));
    EXPECT_EQ(view.box(3002)["type"].stringValue(), "2");

    // With a reward due, code 77 finishes day 3's mark and refreshes the mark view and its button.
    progress.needReward = true;
    press(button(77, 3));
    EXPECT_EQ(progress.calls.back(), "finishDayMark 3");
    EXPECT_EQ(view.calls, (std::vector<std::string>{"updateLocalMarkView", "startButtonAnimation 1"}));

    press(button(94, 2));
    EXPECT_EQ(view.box(2043)["type"].stringValue(), "2");

    // Code 98 passes its value on as the drop to reward.
    press(button(98, 12));
    EXPECT_EQ(progress.calls.back(), "rewardDrop 12");
}

TEST_F(ButtonSwitchTest, TheResetDialogAsksForTheWordBeforeAnythingGoes) {
    press(button(93));
    ASSERT_EQ(
        view.calls,
        (std::vector<std::string>{
            "showResetDialog "
            "重置数据会删除所有数据，包括楼币及存档，输入汉字“确定”并点击确定，删除所有存档，从新玩游戏"}));
    // The rich text has exactly one styled run, and it covers the quoted word the player must
    // type.
    const AttributedText& text = view.rich.back();
    ASSERT_EQ(text.runs.size(), 1u);
    EXPECT_EQ(text.text.substr(text.runs[0].start, text.runs[0].length), "“确定”");
    ASSERT_TRUE(view.inputAnswer);
    EXPECT_TRUE(view.inputAnswer(5, "确定"));    // cancel: the dialog goes, nothing is reset
    EXPECT_FALSE(view.inputAnswer(4, "不确定")); // a wrong word keeps the dialog
    // The dialog alone starts no waiting state.
    EXPECT_FALSE(convert.isWaiting());
}
