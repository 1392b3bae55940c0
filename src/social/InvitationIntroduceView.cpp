#include "social/InvitationIntroduceView.h"

#include "panels/PanelKit.h"

#include "shell/ImageCache.h"
#include "shell/MainView.h"
#include "shell/QYGlobal.h"

#include "ui/ImageView.h"

void InvitationIntroduceView::update(const platform::Value&) {
    setViewTitle("请柬介绍");
    ui::ImagePtr picture = ImageCache::loadNamed("qy_flower_description.png");
    ui::Size size = picture ? picture->size() : ui::Size{};
    auto pictureView = ui::make<ui::ImageView>(picture);
    pictureView->setFrame(ui::Rect(160 - size.width / 2, 60, size.width, size.height));
    addSubview(pictureView);

    ui::ImagePtr green = ImageCache::loadNamed("qy_btn_green1.png");
    ui::Size greenSize = green ? green->size() : ui::Size{};
    buyButton_ = ui::make<CunstomButton>(ui::Rect(160 - greenSize.width / 2, 376, greenSize.width, greenSize.height));
    buyButton_->setBackgroundImage(green);
    buyButton_->setBackgroundImage(ImageCache::loadNamed("qy_btn_green2.png"), ui::Button::State::Highlighted);
    buyButton_->setTitle("立刻购买");
    buyButton_->setTitleColor(ui::Color::white());
    buyButton_->setTitleFont({"ArialRoundedMTBold", 14});
    buyButton_->btnInfo()->setButtonIndex(68);
    onClickGoesTo(*buyButton_, *this);
    addSubview(buyButton_);
}

// The comment strips and their brown fill; the picture carries the board
// (the inner board is left empty). With no board to cast it, the floor
// shadow would lie behind the fill, out of sight: it is not drawn.
void InvitationIntroduceView::drawbackGround() {
    PanelBackground::Board board;
    board.shadow = false;
    PanelBackground::drawBoard(*this, board);
}

void InvitationIntroduceView::onClick(const ButtonInfoPtr& info) {
    if (const auto& scene = MainView::getInstance()) scene->btnInfo(info);
}
