/*
 * Shows the credits panel. A fixed credit string is split into roles and names, and each becomes a
 * centred label stacked in a scroll view. update builds the scroll view and must run before
 * showCredits, which reads the scroll view's width. showCredits can be called again to replace the
 * labels.
 */
#include "panels/AboutUsView.h"

#include "panels/PanelKit.h"

#include "shell/SystemInfo.h"
#include "shell/UIColorCreate.h"
#include "shell/UILabelCreate.h"

#include "ui/Label.h"
#include "ui/ScrollView.h"

#include <sstream>

const char* const AboutUsView::kCredits = "出品:云塔工作室|"
                                          "制作人:林远|"
                                          "策划:周小雨,陈一鸣|"
                                          "程序:王路,赵晴,孙悦|"
                                          "美术:李想,郑好|"
                                          "音乐音效:吴迪|"
                                          "测试:冯晓,何安|"
                                          "特别鸣谢:每一位住进云塔的玩家";

namespace {

std::vector<std::string> split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::string part;
    std::istringstream in(text);
    // Empty pieces are dropped, so "a||b|" gives two parts.
    while (std::getline(in, part, separator))
        if (!part.empty()) parts.push_back(part);
    return parts;
}

} // namespace

std::vector<AboutUsView::Entry> AboutUsView::parseCredits(const std::string& text) {
    std::vector<Entry> entries;
    for (const std::string& item : split(text, '|')) {
        std::size_t colon = item.find(':');
        // With no colon, substr(0, npos) keeps the whole item as the role, and the people list
        // stays empty.
        Entry entry{item.substr(0, colon), {}};
        if (colon != std::string::npos) entry.people = split(item.substr(colon + 1), ',');
        entries.push_back(std::move(entry));
    }
    return entries;
}

void AboutUsView::update(const platform::Value&) {
    setViewTitle(PanelText::upper(SystemInfo::getInfo(1028)));
    scrollView_ = ui::make<ui::ScrollView>(ui::Rect(29, 72, 262, 325));
    scrollView_->setBackgroundColor(ui::Color::clear());
    scrollView_->setClipsToBounds(true);
    scrollView_->setShowsScrollIndicators(false);
    addSubview(scrollView_);
    showCredits(kCredits);
}

void AboutUsView::showCredits(const std::string& text) {
    // The old labels are removed first, so a second call replaces the earlier layout instead of
    // stacking over it.
    for (const auto& label : labels_)
        label->removeFromSuperview();
    labels_.clear();
    double width = scrollView_->frame().size.width;
    auto line = [&](const std::string& words, const ui::Color& color, double y) {
        auto label = UILabelCreate::labelWithFrame(ui::Rect(0, y, 0, 19), {"ArialRoundedMTBold", 14}, color,
                                                   ui::TextAlignment::Center);
        label->setText(words);
        // Each label is measured on one line, capped at the view width, then centred: a 100-wide
        // text in a 262-wide view sits at x 81.
        double w = std::min(width, label->sizeThatFits({1e6, 19}).width);
        label->setFrame(ui::Rect((width - w) / 2, y, w, 19));
        scrollView_->addSubview(label);
        labels_.push_back(label);
    };
    double y = 10;
    for (const Entry& entry : parseCredits(text)) {
        line(entry.role, UIColorCreate::darkBlue(), y);
        y += 19;
        for (std::size_t i = 0; i < entry.people.size(); ++i) {
            line(entry.people[i], UIColorCreate::darkBrown(), y);
            // Each name moves down 19 and the last name 29, which leaves a 10-point gap before the
            // next role; a role with no people moves down only 19.
            y += i + 1 == entry.people.size() ? 29 : 19;
        }
    }
    // The content height covers the last line plus 10 below it; with no entries it is 20.
    scrollView_->setContentSize({width, y + 10});
}

void AboutUsView::drawbackGround() {
    PanelBackground::Board board{ui::Rect(13, 56, 294, 355)};
    board.shadow = false;
    PanelBackground::drawBoard(*this, board);
}
