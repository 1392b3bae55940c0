/*
 * Tests that RichText messages and new-item tips become AttributedText. The message's text, font
 * and colour form the base style. Each item becomes a run at the byte offset of its first
 * occurrence, using the message's font name at the item's own size and colour. Items absent from
 * the text produce no run. Rich model messages dispatched as view events 2001 to 2003 reach the
 * cancel dialog, the message dialog and the notification in that order.
 */
#include "BridgeTestSupport.h"

#include "controller/ModelGlue.h"
#include "controller/PanelDataBuilders.h"

#include "model/RichText.h"

#include <string>

namespace {

// Builds a styled item; its font name is set only so the test can show that runs do not use it.
RichTextItem* run(const std::string& text, int size, int r, int g, int b) {
    auto* item = new RichTextItem;
    item->text = text;
    item->fontSize = size;
    item->fontName = "Run-Font-Not-Used";
    item->setColor(r, g, b);
    return item;
}

} // namespace

TEST(RichTextTest, TheBaseStyleCoversTheTextAndEachRunItsFirstOccurrence) {
    const std::string text =
        "重置数据会删除所有数据，包括楼币及存档，输入汉字“确定”并点击确定，删除所有存档，从新玩游戏";
    RichText message;
    message.setText(text);
    message.fontSize = 14;
    message.fontName = "ArialRoundedMTBold";
    message.setColor(0, 0, 0);
    message.addItem(run("“确定”", 16, 255, 0, 0));
    message.addItem(run("不在其中", 20, 1, 2, 3)); // absent: left out
    message.addItem(run("存档", 12, 300, 0, 0));   // components above 255 pass on

    AttributedText out = buildRichText(message);
    EXPECT_EQ(out.text, text);
    EXPECT_EQ(out.fontName, "ArialRoundedMTBold");
    EXPECT_EQ(out.fontSize, 14);
    EXPECT_EQ(out.r + out.g + out.b, 0);
    ASSERT_EQ(out.runs.size(), 2u);
    const AttributedText::Run& confirm = out.runs[0];
    // Offsets and lengths are counted in UTF-8 bytes of the std::string, not in characters.
    EXPECT_EQ(confirm.start, text.find("“确定”"));
    EXPECT_EQ(confirm.length, std::string("“确定”").size());
    EXPECT_EQ(confirm.fontName, "ArialRoundedMTBold"); // the message's font at the run's size
    EXPECT_EQ(confirm.fontSize, 16);
    EXPECT_EQ(confirm.r, 255);
    EXPECT_EQ(confirm.g + confirm.b, 0);
    EXPECT_EQ(out.runs[1].start, text.find("存档"));
    EXPECT_EQ(out.runs[1].r, 300);
}

TEST_F(BridgeTest, NewItemsShowAsAWhiteBannerWithTheirNamesColoured) {
    // The map pairs a name in the text with its colour; a component above 255 is passed on
    // unchanged.
    showNewItemTips("领取有米免费楼币奖励5楼币", {{"5", {94, 191, 326}}});
    ASSERT_EQ(view.calls, (std::vector<std::string>{"showNotification 领取有米免费楼币奖励5楼币"}));
    const AttributedText& banner = view.rich.at(0);
    EXPECT_EQ(banner.fontSize, 12);
    EXPECT_EQ(std::vector<int>({banner.r, banner.g, banner.b}), std::vector<int>({255, 255, 255}));
    ASSERT_EQ(banner.runs.size(), 1u);
    EXPECT_EQ(banner.runs[0].start, banner.text.find("5"));
    EXPECT_EQ(banner.runs[0].length, 1u);
    EXPECT_EQ(banner.runs[0].fontSize, 12);
    EXPECT_EQ(std::vector<int>({banner.runs[0].r, banner.runs[0].g, banner.runs[0].b}),
              std::vector<int>({94, 191, 326}));
}

TEST_F(BridgeTest, RichMessagesOfTheModelReachTheirDialogs) {
    RichText message;
    message.setText("花费10楼币");
    message.addItem(run("10", 16, 255, 0, 0));
    dispatchViewEvent(2001, 14, nullptr, &message);
    dispatchViewEvent(2002, 14, nullptr, &message);
    dispatchViewEvent(2003, 14, nullptr, &message);
    EXPECT_EQ(view.calls,
              (std::vector<std::string>{"showMessageWithCancel 花费10楼币", "showMessage 花费10楼币",
                                        "showNotification 花费10楼币"}));
    ASSERT_EQ(view.rich.size(), 3u);
    // The run starts at the byte length of the prefix before "10".
    EXPECT_EQ(view.rich[2].runs.at(0).start, std::string("花费").size());
}
