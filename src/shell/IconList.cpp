/*
 * Builds the pieces that list panels share and carries the server's pictures from bytes to screen.
 * layOut sets the title, the close button and a table below a 44-point bar, drawTitleBar slides
 * the bar image beneath them, and IconRowCell lays out a row's icon and name. A picture is fetched
 * through pictureClient, then decodePicture runs pictureOf for an owner on the one serial picture
 * queue and posts the image to `done` on the main run loop. dropPictures cancels an owner's
 * waiting decodes, and resetForTests waits until the queue is idle.
 */
#include "shell/IconList.h"

#include "shell/ImageCache.h"
#include "shell/PopView.h"
#include "shell/QYGlobal.h"
#include "shell/UILabelCreate.h"

#include "controller/ControllerSetup.h"

#include "ui/Application.h"

#include "platform/Log.h"

#include <algorithm>
#include <cctype>
#include <optional>

std::shared_ptr<ui::TableView> IconList::layOut(PopView& panel, const std::string& title, double closeX,
                                                ui::TableViewDataSource* source, ui::TableViewDelegate* delegate) {
    panel.viewTitle()->setFrame(ui::Rect(0, 12, 320, 20));
    panel.viewTitle()->setFont({"ArialRoundedMTBold", 18});
    panel.viewTitle()->setTextColor(ui::Color::white());
    panel.setViewTitle(title);
    ui::ImagePtr close = ImageCache::loadNamed("qy_web_close1.png");
    panel.closeButton()->setBackgroundImage(close);
    panel.closeButton()->setBackgroundImage(ImageCache::loadNamed("qy_web_close2.png"),
                                            ui::Button::State::Highlighted);
    // The button takes the close picture's own size; when that picture does not load, the frame
    // has zero size.
    panel.closeButton()->setFrame(ui::Rect({closeX, 0}, close ? close->size() : ui::Size{}));

    // The table starts at 44, just below the bar, and fills the rest of the screen's height.
    auto table = ui::make<ui::TableView>(ui::Rect(0, 44, QYGlobal::width(), QYGlobal::height() - 44));
    table->setBackgroundColor(ui::Color::white());
    table->setShowsSeparators(false);
    table->setDataSource(source);
    table->setTableDelegate(delegate);
    panel.addSubview(table);
    return table;
}

void IconList::drawTitleBar(ui::View& panel) {
    ui::ImagePtr title = ImageCache::loadNamed("qy_web_title.png");
    auto bar = ui::make<ui::ImageView>(title);
    bar->setFrame(ui::Rect({0, 0}, title ? title->size() : ui::Size{}));
    // Index 0 puts the bar beneath the title, close button and table that layOut already added.
    panel.insertSubview(bar, 0);
}

std::unique_ptr<platform::HttpClient> IconList::pictureClient() {
    platform::HttpClient::Config config =
        platform::HttpClient::Config::fromSettings(ControllerSetup::current().settings);
    // This replaces the settings' body limit, so the client stops an answer larger than 1 MiB.
    config.maxBodyBytes = kMaxPictureBytes;
    return std::make_unique<platform::HttpClient>(ui::Application::getInstance().runLoop(), config);
}

ui::ImagePtr IconList::pictureOf(const std::string& bytes, const PictureKind& kind) {
    // Only the PNG header is read here; no size means the bytes are not a PNG, and none is
    // returned without a log line.
    std::optional<ui::Image::PixelSize> size = ui::Image::pngPixelSize(bytes);
    if (!size) return nullptr;
    // For example, a 300x200 avatar fails 300 <= 256 and is refused before any pixel is decoded.
    if (!kind.allows(*size)) {
        platform::Log::error(std::string(kind.name) + " refused: " + std::to_string(size->width) + "x" +
                             std::to_string(size->height) + " pixels, more than it may have (" +
                             std::to_string(kind.maxWidth) + "x" + std::to_string(kind.maxHeight) +
                             "); it is not shown");
        return nullptr;
    }
    return ui::Image::fromPngData(bytes);
}

void IconList::decodePicture(std::string bytes, const PictureKind& kind, const void* owner,
                             std::function<void(ui::ImagePtr)> done) {
    // The bytes are moved into the task and the kind is copied by value, so the task does not
    // depend on the caller's objects once it runs later.
    pictureQueue().async(
        owner, [bytes = std::move(bytes), kind] { return pictureOf(bytes, kind); },
        ui::Application::getInstance().runLoop(), std::move(done));
}

void IconList::dropPictures(const void* owner) {
    pictureQueue().cancel(owner);
}

platform::SerialQueue& IconList::pictureQueue() {
    // A function-local static, so one queue is made on first use and shared by every owner.
    static platform::SerialQueue queue("com.vant.pictures");
    return queue;
}

void IconList::resetForTests() {
    pictureQueue().waitIdle();
}

bool IconList::isPictureAddress(const std::string& address) {
    std::string head = address.substr(0, 8);
    std::transform(head.begin(), head.end(), head.begin(), [](unsigned char c) { return std::tolower(c); });
    return head.rfind("http://", 0) == 0 || head.rfind("https://", 0) == 0;
}

void IconRowCell::initIconRow(const std::string& reuseIdentifier) {
    ui::TableViewCell::init(reuseIdentifier);
    setBackgroundView(ui::make<ui::ImageView>(ImageCache::loadNamed("qy_app_recommend1.png")));
    setSelectedBackgroundView(ui::make<ui::ImageView>(ImageCache::loadNamed("qy_app_recommend2.png")));
    iconView_ = ui::make<ui::ImageView>(nullptr);
    iconView_->setFrame(ui::Rect(10, 10, 50, 50));
    iconView_->layer().setCornerRadius(8);
    iconView_->setClipsToBounds(true);
    contentView()->addSubview(iconView_);
    nameLabel_ = UILabelCreate::labelWithFrame(ui::Rect(68, 12, 150, 16), {"ArialRoundedMTBold", 15},
                                               ui::Color::black(), ui::TextAlignment::Left);
    contentView()->addSubview(nameLabel_);
}
