/*
 * Builds a full-screen notice that lists floor kinds, each shown as a name over a framed picture,
 * inside a scroll view under a measured header, with an OK button that only removes the view.
 * initWithInfo must run first: it stores the rows and sets gap_, then draws the background,
 * header, scroll view and button, and finally calls initNotifyView. initNotifyView needs
 * scrollView_ to exist already. It adds one label and one picture layer per row. The pictures
 * themselves are cut on a shared serial queue. Each result is delivered back on the application's
 * run loop and set on its layer, if that layer still exists.
 */
#include "panels/FloorNotifyView.h"

#include "panels/PanelKit.h"

#include "shell/ImageCache.h"
#include "shell/QYGlobal.h"
#include "shell/SystemInfo.h"
#include "shell/UIColorCreate.h"
#include "shell/UILabelCreate.h"

#include "ui/Application.h"
#include "ui/ImageView.h"

#include <algorithm>
#include <filesystem>
#include <string>

namespace {

void addImage(ui::View& view, const ui::ImagePtr& image, const ui::Rect& frame) {
    auto picture = ui::make<ui::ImageView>(image);
    picture->setFrame(frame);
    view.addSubview(picture);
}

} // namespace

platform::SerialQueue& FloorNotifyView::pictureQueue() {
    // This is a function-local static, so it is built on the first call and shared by every notice
    // view. Because the queue is serial, cuts run one at a time in the order they were queued.
    static platform::SerialQueue queue("com.vant.floor.notice");
    return queue;
}

// The cut is made in pixels. For example, art 300×150 points at scale 2 gives a 270×135-point
// copy. If that copy is 540 pixels wide, then x=24, y=22, and w = min(460, 516) = 460. A crop that
// would be empty or negative gives no image.
ui::ImagePtr FloorNotifyView::cutPicture(const ui::ImagePtr& art) {
    if (!art) return nullptr;
    double scale = art->scale();
    ui::Size size = art->size();
    ui::ImagePtr small = art->resized({size.width * 0.9, size.height * 0.9}, scale);
    if (!small) return nullptr;
    double x = 12 * scale, y = 11 * scale;
    double w = std::min(230 * scale, small->pixelWidth() - x),
           h = std::min(108 * scale, small->pixelHeight() - y);
    if (w <= 0 || h <= 0) return nullptr;
    return small->cropped(ui::Rect(x, y, w, h));
}

void FloorNotifyView::initWithInfo(const platform::Value& rows) {
    View::init(ui::Rect(0, 0, QYGlobal::width(), QYGlobal::height()));
    gap_ = QYGlobal::gap() / 2;
    // Anything other than an array becomes an empty list, so the notice shows no rows.
    floorList_ = rows.isArray() ? rows : platform::Value(platform::Value::Array{});
    drawBackGround();

    header_ = UILabelCreate::labelWithFrame(ui::Rect(40, 90 + gap_, 240, 30), {"ArialRoundedMTBold", 12},
                                            ui::Color::black(), ui::TextAlignment::Center);
    header_->setNumberOfLines(0);
    header_->setText(SystemInfo::getInfo(2024));
    // The header may wrap to several lines, so its real height at 240 wide is measured and then
    // applied to its frame.
    double height = header_->sizeThatFits({240, 30}).height;
    header_->setFrame(ui::Rect(40, 90 + gap_, 240, height));
    addSubview(header_);

    // Any header height above 20 moves the scroll view down by that much and shortens it by the
    // same amount. For example, a height of 34 gives d=14, a top of 129+gap_ and a height of 251.
    double d = std::max(0.0, height - 20);
    scrollView_ = ui::make<ui::ScrollView>(ui::Rect(40, 115 + gap_ + d, 240, 265 - d));
    scrollView_->setShowsScrollIndicators(false);
    scrollView_->setDecelerationRate(ui::ScrollView::kDecelerationFast);
    scrollView_->setBackgroundColor(ui::Color::clear());
    // One point more than the list: it always bounces.
    scrollView_->setContentSize({240, 265 - d + 1});
    addSubview(scrollView_);

    ui::ImagePtr normal = ImageCache::loadNamed("qy_btn_blue1.png");
    ui::Size size = normal ? normal->size() : ui::Size{};
    size = {size.width * 0.9, size.height * 0.9};
    // The button uses 0.9 of its image size and is centred on x=160. If the image is missing, the
    // button has zero size.
    okButton_ = ui::make<ui::Button>(ui::Rect(160 - size.width / 2, 383 + gap_, size.width, size.height));
    okButton_->setBackgroundImage(normal);
    okButton_->setBackgroundImage(ImageCache::loadNamed("qy_btn_blue2.png"), ui::Button::State::Highlighted);
    okButton_->setTag(kOkTag);
    okButton_->setTitle(PanelText::upper(SystemInfo::getInfo(1025)));
    okButton_->setTitleFont(PanelText::prefersEnglish() ? ui::Font{"--unknown-1--", 16}
                                                        : ui::Font{"ArialRoundedMTBold", 14});
    // The view owns the button, and the button owns this closure. Holding the view weakly
    // therefore avoids a cycle, and a tap after the view is gone does nothing.
    std::weak_ptr<View> weak = weak_from_this();
    okButton_->setOnTouchUpInside([weak](ui::Button&) {
        if (auto self = std::static_pointer_cast<FloorNotifyView>(weak.lock())) self->onClick();
    });
    addSubview(okButton_);

    initNotifyView();
}

// Every piece is shifted down by gap_, half the extra screen height.
void FloorNotifyView::drawBackGround() {
    addImage(*this, QYGlobal::capImageNamed("qy_box_floor_notify_bkg.png", 16, 0),
             ui::Rect(10, 43 + gap_, 300, 360));
    ui::ImagePtr title = ImageCache::loadNamed("qy_box_floor_notify_title.png");
    addImage(*this, title, ui::Rect({80, 25 + gap_}, title ? title->size() : ui::Size{}));
    ui::ImagePtr shadow = ImageCache::loadNamed("qy_box_floor_shadow.png");
    addImage(*this, shadow, ui::Rect({12, 338 + gap_}, shadow ? shadow->size() : ui::Size{}));
}

void FloorNotifyView::initNotifyView() {
    std::filesystem::path bundle = std::filesystem::path(QYGlobal::bundlePath()) / QYGlobal::kArtFolder;
    double scale = QYGlobal::scale();
    platform::RunLoop& loop = ui::Application::getInstance().runLoop();
    double lastTop = -1;
    // Row j's name sits at 5+128j and its picture at 19+128j, 14 points below the name.
    for (std::size_t j = 0; j < floorList_.count(); ++j) {
        const platform::Value& row = floorList_.at(j);
        double top = 5 + kRowStep * static_cast<double>(j);
        auto name = UILabelCreate::labelWithFrame(ui::Rect(3, top, 220, 12), {"ArialRoundedMTBold", 12},
                                                  UIColorCreate::darkBlue(), ui::TextAlignment::Left);
        name->setText(row["name"].stringValue());
        scrollView_->addSubview(name);
        names_.push_back(name);

        auto picture = std::make_shared<ui::Layer>();
        picture->setFrame(ui::Rect(5, 19 + kRowStep * static_cast<double>(j), 230, 108));
        picture->setBorderWidth(2);
        picture->setBorderColor(UIColorCreate::r(202, 187, 175));
        picture->setCornerRadius(4);
        picture->setMasksToBounds(true);
        scrollView_->layer().addSublayer(picture);
        pictures_.push_back(picture);
        lastTop = top;

        // Only the template id, as a number, makes the file name.
        int sysId = row["sysId"].intValue();
        // A row without a positive sysId keeps its name and empty bordered frame, but no picture
        // is loaded for it.
        if (sysId <= 0) continue;
        std::string file = std::to_string(sysId) + "_f.png";
        // The layer is held weakly. If the notice closes before the cut finishes, the result is
        // dropped instead of keeping the layer alive.
        std::weak_ptr<ui::Layer> weakPicture = picture;
        pictureQueue().async(
            [path = (bundle / file).string(), scale] { return cutPicture(ui::Image::fromFile(path, scale)); },
            loop,
            [weakPicture](ui::ImagePtr image) {
                auto layer = weakPicture.lock();
                if (layer && image) layer->setContents(image);
            });
    }
    // The content height grows to the last row's top plus one row step only when that top plus 372
    // exceeds the current height. For example, with three rows lastTop is 261, so 633 exceeds
    // 266−d and the content height becomes 389.
    if (lastTop >= 0 && lastTop + 372 > scrollView_->contentSize().height)
        scrollView_->setContentSize({240, lastTop + kRowStep});
}

// Removal is the whole answer: no button info or delegate call follows.
void FloorNotifyView::onClick() {
    removeFromSuperview();
}
