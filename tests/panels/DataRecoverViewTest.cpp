#include "PanelTestSupport.h"

#include "panels/DataRecoverView.h"

#include "shell/CunstomButton.h"
#include "shell/SystemInfo.h"

#include "ui/TextView.h"

namespace {

using DataRecoverViewTest = paneltest::PanelTest;

TEST_F(DataRecoverViewTest, ThreeButtonsAndAReadOnlyHint) {
    auto panel = open<DataRecoverView>(2035, {});
    ASSERT_TRUE(panel);
    EXPECT_EQ(panel->viewTitle()->text(), SystemInfo::getInfo(1212));
    ASSERT_EQ(panel->buttons().size(), 3u);
    const double ys[] = {90, 160, 230};
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(panel->buttons()[i]->frame().origin, (ui::Point{33, ys[i]}));
        EXPECT_EQ(panel->buttons()[i]->frame().size.width, 254);
        tap(*panel->buttons()[i]);
    }
    EXPECT_EQ(panel->buttons()[2]->title(ui::Button::State::Normal), "重置游戏");
    EXPECT_EQ(panel->hint()->text(), "提示: 备份数据和恢复数据都需要连接网络。");
    EXPECT_FALSE(panel->hint()->becomeFirstResponder());
    tap(*panel->closeButton());
    EXPECT_EQ(sent(), (std::vector<std::pair<int, int>>{{87, 0}, {88, 0}, {93, 0}, {42, 2035}}));
}

} // namespace
