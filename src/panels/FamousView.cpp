/*
 * Shows the residents of data_["citizenList"] as numbered cards, with prices read from
 * data_["infoDic"] by template id. A buy button's ButtonInfo mirrors the chosen card. Cards count
 * from 1: onSelect reads the number from the card's tag, while cardOf reads it from a figure's
 * userInfo, so each figure's download callbacks find their card. A card's art state goes from the
 * figure's report, through a tap on the download button, to the success or failure callback. It is
 * kept in citizenDownloadState_ together with a strong reference to the figure.
 */
#include "panels/FamousView.h"

#include "panels/PanelKit.h"
#include "panels/ResidentCard.h"

#include "shell/CunstomButton.h"
#include "shell/ImageCache.h"
#include "shell/MainView.h"
#include "shell/MusicEngine.h"
#include "shell/QYGlobal.h"
#include "shell/QYLoadingView.h"
#include "shell/SystemInfo.h"
#include "shell/UIColorCreate.h"
#include "shell/UILabelCreate.h"

#include "controller/OCCitizenInfo.h"

#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/ScrollView.h"

namespace {

// The rotation given to each new or hot mark layer.
constexpr double kMarkTurn = 0.1745;

void fillButtonImages(CunstomButton& card, const std::string& normal, const std::string& highlighted) {
    card.setBackgroundImage(QYGlobal::capImageNamed(normal, 10, 10), ui::Button::State::Normal);
    card.setBackgroundImage(QYGlobal::capImageNamed(highlighted, 10, 10), ui::Button::State::Highlighted);
}

} // namespace

FamousView::~FamousView() {
    // Figures may outlive the panel on the download queue: they must not call back.
    for (const auto& figure : figures_)
        if (figure) figure->setDowloadDelegate(nullptr);
}

// The n-th resident (n counted from 1) gives a template id, whose decimal string keys infoDic; for
// example, id 512 reads infoDic["512"]. An entry that is not an OCCitizenInfo gives a shared empty
// Value.
const platform::Value& FamousView::offer(int n) const {
    const platform::Value& resident = data_["citizenList"].at(static_cast<std::size_t>(n - 1));
    auto info = resident.objectAs<OCCitizenInfo>();
    static const platform::Value none;
    if (!info) return none;
    return data_["infoDic"][std::to_string(info->citizenId())];
}

void FamousView::update(const platform::Value& info) {
    // Cleared first, so art states from an earlier list do not attach to cards of the same number.
    citizenDownloadState_.clear();
    data_ = info;
    setViewTitle(SystemInfo::getInfo(1209));
    // Card 1 starts chosen; initList gives it the chosen background and copies its info to the buy
    // button.
    selectIndex_ = 1;

    scrollView_ = ResidentCard::makeList();
    addSubview(scrollView_);

    ui::ImagePtr wide = ImageCache::loadNamed("qy_btn_orange1.png");
    ui::ImagePtr high = ImageCache::loadNamed("qy_btn_orange2.png");
    // The width comes from the normal image and the height from the highlighted one, with 120 by
    // 40 when they are missing. The button is centred in 320 points, so a width of 120 puts it at
    // x 100.
    double w = wide ? wide->size().width : 120, h = high ? high->size().height : 40;
    replyButton_ = ResidentCard::bottomButton(ui::Rect((320 - w) / 2, 375, w, h), "qy_btn_blue1.png",
                                              "qy_btn_blue2.png", "qy_btn_disabled1.png", 1063, kButtonIndex);
    std::weak_ptr<View> weak = weak_from_this();
    replyButton_->setOnTouchUpInside([weak](ui::Button& button) {
        if (auto self = std::static_pointer_cast<FamousView>(weak.lock()))
            self->onClick(static_cast<CunstomButton&>(button));
    });
    addSubview(replyButton_);
    initList();
}

void FamousView::setBackground(CunstomButton& card, bool chosen) {
    fillButtonImages(card, chosen ? "qy_btn_floorBkg2.png" : "qy_btn_floorBkg1.png", "qy_btn_floorBkg2.png");
}

void FamousView::initList() {
    std::weak_ptr<View> weak = weak_from_this();
    const platform::Value& list = data_["citizenList"];
    // A non-array list gives no cards, and the buy button is disabled at the end.
    const std::size_t count = list.isArray() ? list.count() : 0;
    scrollView_->setContentSize(
        {ResidentCard::kContentWidth, ResidentCard::contentHeight(static_cast<int>(count))});
    for (std::size_t i = 0; i < count; ++i) {
        const int n = static_cast<int>(i) + 1;
        auto resident = list.at(i).objectAs<OCCitizenInfo>();
        const platform::Value& entry = offer(n);
        int id = resident ? resident->citizenId() : 0;
        int price = entry["gems"].intValue();

        auto card = ResidentCard::makeCard(n);
        setBackground(*card, false);
        // The type takes selectIndex_ as it stands: 1, or 0 once card 1's figure has already
        // reported missing art during this loop.
        card->btnInfo()->setType(selectIndex_);
        card->btnInfo()->setValue(id);
        card->btnInfo()->setValue2(price);
        card->setOnTouchUpInside([weak](ui::Button& button) {
            if (auto self = std::static_pointer_cast<FamousView>(weak.lock()))
                self->onSelect(static_cast<CunstomButton&>(button));
        });
        cards_.push_back(card);
        scrollView_->addSubview(card);
        // Card 1's defaults go to the buy button: type 1, its id and its price.
        if (n == 1) {
            setBackground(*card, true);
            selectedButton_ = card.get();
            replyButton_->btnInfo()->setType(1);
            replyButton_->btnInfo()->setValue(id);
            replyButton_->btnInfo()->setValue2(price);
        }

        // The price and the mark first: the figure may report at once.
        auto gems = ui::make<ui::ImageView>(ImageCache::loadNamed("qy_show_gems.png"));
        ui::Size size = gems->image() ? gems->image()->size() : ui::Size{};
        gems->setFrame(ui::Rect(178, 102, size.width * 0.6, size.height * 0.6));
        gems->setUserInteractionEnabled(false);
        card->addSubview(gems);
        auto priceLabel =
            UILabelCreate::labelWithFrame(ui::Rect(203, 104, 100, 14), {"ArialRoundedMTBold", 13},
                                          ui::Color::black(), ui::TextAlignment::Left);
        priceLabel->setText(std::to_string(price));
        card->addSubview(priceLabel);

        // "is_new" wins over "hot". marks_ also stores "" for no mark, so markName(n) stays
        // aligned with the card numbers.
        std::string mark = entry["is_new"].intValue() == 1 ? "qy_famous_new.png"
                           : entry["hot"].intValue() == 1  ? "qy_famous_hot.png"
                                                           : "";
        marks_.push_back(mark);
        if (!mark.empty()) {
            ui::ImagePtr image = ImageCache::loadNamed(mark);
            // The mark is a rotated sublayer of the card, placed at y -18 so it stands partly
            // above the card's top edge.
            auto layer = std::make_shared<ui::Layer>();
            layer->setContents(image);
            layer->setFrame(ui::Rect({213, -18}, image ? image->size() : ui::Size{}));
            ui::Transform turned = layer->transform();
            turned.rotation = kMarkTurn;
            layer->setTransform(turned);
            card->layer().addSublayer(layer);
        }

        // The figure may tell at once whether its art is there.
        auto figure = ResidentCard::fill(*card, resident, this, n);
        // Kept so the destructor can detach the figures' delegate.
        if (figure) figures_.push_back(figure);
    }
    // With no cards there is nothing to buy.
    if (count == 0) replyButton_->setEnabled(false);
}

int FamousView::cardOf(const CitizenLayer& figure) {
    return figure.userInfo().intValue();
}

CunstomButton* FamousView::card(int n) const {
    // An n outside 1 to the card count gives null, and every caller then does nothing.
    if (n < 1 || static_cast<std::size_t>(n) > cards_.size()) return nullptr;
    return cards_[static_cast<std::size_t>(n - 1)].get();
}

std::string FamousView::downloadState(int n) const {
    auto it = citizenDownloadState_.find(n);
    return it == citizenDownloadState_.end() ? "" : it->second.state;
}

std::string FamousView::markName(int n) const {
    if (n < 1 || static_cast<std::size_t>(n) > marks_.size()) return "";
    return marks_[static_cast<std::size_t>(n - 1)];
}

// Records the art state and keeps the figure for a later download. Missing art shows the download
// offer and hides the figure. If the card is card 1, its preset choice is undone: no card is
// chosen, the buy button is disabled and the card gets the unchosen background.
void FamousView::citizenImageShouldDownload(bool missing, CitizenLayer& figure) {
    int n = cardOf(figure);
    CunstomButton* target = card(n);
    if (!target) return;
    citizenDownloadState_[n] = {missing ? "1" : "0",
                                std::static_pointer_cast<CitizenLayer>(figure.shared_from_this())};
    if (!missing) return;
    showDownloadButton(n);
    figure.setHidden(true);
    if (n == 1) {
        selectIndex_ = 0;
        selectedButton_ = nullptr;
        replyButton_->setEnabled(false);
        setBackground(*target, false);
    }
}

void FamousView::onSelect(CunstomButton& chosen) {
    // The card's number comes from its tag.
    int n = chosen.tag();
    std::string state = downloadState(n);
    // A card whose art is missing or downloading cannot be chosen. The buy button is disabled and
    // the earlier choice is left untouched.
    if (state == "1" || state == "2") {
        replyButton_->setEnabled(false);
        return;
    }
    replyButton_->setEnabled(true);
    // A second tap buys through the same path as the buy button. Both the number and the pointer
    // must match, so after card 1's choice is undone (0 and null) a first tap never counts as a
    // second.
    if (n == selectIndex_ && selectedButton_ == &chosen) {
        onClick(*replyButton_);
        return;
    }
    MusicEngine::getInstance()->playAudioClip("buttonClick.wav");
    if (selectedButton_) setBackground(*selectedButton_, false);
    selectedButton_ = &chosen;
    // The chosen card shows the chosen background in both states.
    fillButtonImages(chosen, "qy_btn_floorBkg2.png", "qy_btn_floorBkg2.png");
    selectIndex_ = n;
    replyButton_->btnInfo()->setType(n);
    replyButton_->btnInfo()->setValue(chosen.btnInfo()->value());
    replyButton_->btnInfo()->setValue2(offer(n)["gems"].intValue());
}

void FamousView::onClick(CunstomButton& button) {
    if (EventDelegate* delegate = eventDelegate()) delegate->buttonEventDelegate(button.btnInfo());
}

void FamousView::showDownloadButton(int n) {
    CunstomButton* target = card(n);
    // The n + 1000 tag check keeps a repeated report or failure from stacking a second download
    // button.
    if (!target || target->viewWithTag(n + 1000)) return;
    auto button = ui::make<CunstomButton>(ui::Rect(33, 28, 103, 64));
    button->setTag(n + 1000);
    ui::ImagePtr arrow = ImageCache::loadNamed("qy_btn_download1.png");
    auto icon = ui::make<ui::ImageView>(arrow);
    icon->setFrame(ui::Rect({40, 15}, arrow ? arrow->size() : ui::Size{}));
    icon->setUserInteractionEnabled(false);
    button->addSubview(icon);
    std::weak_ptr<View> weak = weak_from_this();
    button->setOnTouchUpInside([weak](ui::Button& tapped) {
        if (auto self = std::static_pointer_cast<FamousView>(weak.lock()))
            self->download(static_cast<CunstomButton&>(tapped));
    });
    target->addSubview(button);

    ui::ImagePtr shade = ImageCache::loadNamed("qy_citizen_shadow_layer.png");
    auto hint = ui::make<ui::ImageView>(shade);
    hint->setFrame(ui::Rect({33, 28}, shade ? shade->size() : ui::Size{}));
    // The n + 3000 tag lets removeDownloadButton find the hint.
    hint->setTag(n + 3000);
    hint->setUserInteractionEnabled(false);
    ui::Size hintSize = hint->frame().size;
    auto text = UILabelCreate::labelWithFrame(
        ui::Rect((hintSize.width - 100) / 2, (hintSize.height - 20) / 2, 100, 20), {"ArialRoundedMTBold", 12},
        SystemInfo::getColor("pink"), ui::TextAlignment::Center);
    text->setText("点击下载图片");
    hint->addSubview(text);
    target->addSubview(hint);
}

void FamousView::removeDownloadButton(int n) {
    CunstomButton* target = card(n);
    if (!target) return;
    for (int tag : {n + 1000, n + 3000})
        if (auto view = target->viewWithTag(tag)) view->removeFromSuperview();
}

void FamousView::showLoading(int n) {
    CunstomButton* target = card(n);
    // The n + 20 tag lets removeLoading find the spinner; for example, card 3's spinner has tag
    // 23.
    if (!target || target->viewWithTag(n + 20)) return;
    auto spinner = std::make_shared<QYLoadingView>();
    spinner->initWithLoadingType(1);
    ui::Rect frame = spinner->frame();
    spinner->setFrame(ui::Rect({96, 52}, frame.size));
    spinner->setTag(n + 20);
    target->addSubview(spinner);
    spinner->startLoading();
}

void FamousView::removeLoading(int n) {
    CunstomButton* target = card(n);
    if (!target) return;
    if (auto spinner = std::dynamic_pointer_cast<QYLoadingView>(target->viewWithTag(n + 20))) {
        spinner->stopLoading();
        spinner->removeFromSuperview();
    }
}

void FamousView::download(CunstomButton& button) {
    // The button's tag minus 1000 gives the card, so tag 1004 means card 4.
    int n = button.tag() - 1000;
    auto it = citizenDownloadState_.find(n);
    // Only a card whose figure has reported and that is not already downloading goes on. State "2"
    // is set first, so a repeated tap returns here and onSelect refuses the card.
    if (it == citizenDownloadState_.end() || it->second.state == "2") return;
    it->second.state = "2";
    // Copied to a local before the download button is removed from the card.
    std::shared_ptr<CitizenLayer> figure = it->second.figure;
    removeDownloadButton(n);
    showLoading(n);
    if (figure) figure->download();
}

void FamousView::citizenDowloadSuccess(CitizenLayer& figure) {
    int n = cardOf(figure);
    // "0" lets the card be chosen again. The buy button is re-enabled only when a card is next
    // tapped.
    citizenDownloadState_[n].state = "0";
    removeLoading(n);
    figure.setHidden(false);
}

void FamousView::citizenDowloadFailed(CitizenLayer& figure) {
    int n = cardOf(figure);
    // Back to "1": the download is offered again and an alert names the resident, with "%@"
    // replaced by the name or by an empty string.
    citizenDownloadState_[n].state = "1";
    removeLoading(n);
    showDownloadButton(n);
    auto resident = data_["citizenList"].at(static_cast<std::size_t>(n - 1)).objectAs<OCCitizenInfo>();
    std::string text = "下载%@资源失败，请重新下载！";
    text.replace(text.find("%@"), 2, resident ? resident->name() : "");
    std::weak_ptr<View> weak = weak_from_this();
    // The alert's answer goes to alertView, which does nothing. The weak capture means an answer
    // after the panel is gone is dropped.
    MainView::getInstance()->showMessage(text, [weak](AlertView&, int index) {
        if (auto self = std::static_pointer_cast<FamousView>(weak.lock())) self->alertView(index);
    });
}
