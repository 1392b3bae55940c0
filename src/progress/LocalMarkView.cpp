/*
 * Builds the sign-in list and keeps it in step with its data. initWithData lays out the board, the
 * series label, the table and the close button, then calls update, which takes the "list" array
 * into list_ and reloads the table. The view is its own table data source and delegate. Each row
 * is rebuilt from its list_ entry by fillRow: a day circle, the reward text, a type icon and a
 * mark for the day's state. A row tap changes nothing here; it sends ButtonInfo 77 with the row's
 * day to the scene.
 */
#include "progress/LocalMarkView.h"

#include "panels/PanelKit.h"

#include "shell/ImageCache.h"
#include "shell/MainView.h"
#include "shell/QYGlobal.h"
#include "shell/QYNumberView.h"
#include "shell/UIColorCreate.h"
#include "shell/UILabelCreate.h"

#include "controller/ButtonInfo.h"

#include "ui/Animation.h"
#include "ui/ImageView.h"

#include <string>

namespace {

// Every row has the same layout and has its subviews rebuilt each time, so all cells share one
// reuse identifier.
const char* const kCellIdentifier = "markCell";

// A missing image gives a zero size, so frames built from it collapse instead of dereferencing
// null.
ui::Size sizeOf(const ui::ImagePtr& image) {
    return image ? image->size() : ui::Size{};
}

// The frame is the image's size times `scale`: a 40×30 image at 0.7 gives 28×21. A missing image
// gives a zero-sized view at `origin`.
std::shared_ptr<ui::ImageView> imageAt(const std::string& name, ui::Point origin, double scale = 1) {
    ui::ImagePtr image = ImageCache::loadNamed(name);
    auto view = ui::make<ui::ImageView>(image);
    ui::Size size = sizeOf(image);
    view->setFrame(ui::Rect(origin, {size.width * scale, size.height * scale}));
    return view;
}

// Any other type gives nullptr, and fillRow then adds no icon for the row.
const char* typeIcon(int type) {
    switch (type) {
    case 1:
        return "qy_show_coin.png";
    case 2:
        return "qy_show_good.png";
    case 3:
        return "qy_show_gems.png";
    default:
        return nullptr;
    }
}

} // namespace

void LocalMarkView::initWithData(const platform::Value& data) {
    View::init(ui::Rect(0, 0, QYGlobal::width(), QYGlobal::height()));
    setData(data);
    // The board is inserted at index 0, so it lies under every view added before or after it.
    drawBackGroud();

    dayLabel_ = UILabelCreate::labelWithFrame(ui::Rect(30, 75, 260, 16), {"ArialRoundedMTBold", 16},
                                              UIColorCreate::r(252, 102, 33), ui::TextAlignment::Center);
    addSubview(dayLabel_);

    // The table grows with QYGlobal::gap(), matching the board's height, which grows by the same
    // amount.
    tableView_ = PanelList::makeTable(ui::Rect(15, 104, 290, QYGlobal::gap() + 293));
    tableView_->setDataSource(this);
    tableView_->setTableDelegate(this);
    addSubview(tableView_);

    ui::ImagePtr normal = ImageCache::loadNamed("qy_btn_close1.png");
    ui::Size size = sizeOf(normal);
    closeButton_ = ui::make<ui::Button>(ui::Rect(
        (QYGlobal::width() - size.width) / 2, QYGlobal::height() - size.height - 1, size.width, size.height));
    closeButton_->setBackgroundImage(normal);
    closeButton_->setBackgroundImage(ImageCache::loadNamed("qy_btn_close2.png"),
                                     ui::Button::State::Highlighted);
    closeButton_->setTag(kCloseTag);
    // The closure holds only a weak pointer, so the button it belongs to does not keep the view
    // alive. weak_from_this gives a View, hence the cast.
    std::weak_ptr<View> weak = weak_from_this();
    closeButton_->setOnTouchUpInside([weak](ui::Button&) {
        if (auto self = std::static_pointer_cast<LocalMarkView>(weak.lock())) self->onClose();
    });
    addSubview(closeButton_);
    // update must run last: it writes to dayLabel_ and reloads tableView_, both made above.
    // setData therefore runs twice, with the same result.
    update(data);
}

void LocalMarkView::drawBackGroud() {
    auto board = ui::make<ui::ImageView>(QYGlobal::capImageNamed("qy_reward_details_bkg.png", 20, 200));
    board->setFrame(ui::Rect(0, 24, 320, QYGlobal::gap() + 404));
    insertSubview(board, 0);
    board->addSubview(imageAt("qy_rect_title.png", {47, -10}));
    auto title = imageAt("qy_reward_details.png", {0, 0});
    ui::Size size = title->frame().size;
    // The title is centred on the 320-wide board, with its middle at y 31: a 24-high title goes at
    // y 19.
    title->setFrame(ui::Rect((320 - size.width) / 2, 31 - size.height / 2, size.width, size.height));
    board->addSubview(title);
}

void LocalMarkView::setData(const platform::Value& data) {
    const platform::Value& list = data["list"];
    // A missing or non-array "list" becomes an empty array, so the table shows no rows instead of
    // reading entries that are not there.
    list_ = list.isArray() ? list : platform::Value(platform::Value::Array{});
}

void LocalMarkView::update(const platform::Value& data) {
    setData(data);
    dayLabel_->setText("已经连续登录" + data["seriesDay"].stringValue() + "天");
    tableView_->reloadData();
}

void LocalMarkView::onClose() {
    // The scene's reference is cleared only while it still points to this view, so closing a view
    // that was replaced leaves the newer one registered.
    if (MainView* scene = MainView::instanceIfMade())
        if (scene->markView().get() == this) scene->setMarkView(nullptr);
    removeFromSuperview();
}

int LocalMarkView::numberOfRowsInSection(ui::TableView&, int) {
    return static_cast<int>(list_.count());
}

double LocalMarkView::heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) {
    return kRowHeight;
}

ui::TableViewCellPtr LocalMarkView::cellForRowAtIndexPath(ui::TableView& table,
                                                          const ui::IndexPath& indexPath) {
    ui::TableViewCellPtr cell = table.dequeueReusableCell(kCellIdentifier);
    if (!cell) {
        cell = ui::make<ui::TableViewCell>(kCellIdentifier);
        cell->setBackgroundColor(ui::Color::clear());
        cell->setSelectionStyle(ui::TableViewCell::SelectionStyle::None);
    }
    // The subviews are copied first because removeFromSuperview changes the list being walked. The
    // rows of a reused cell are cleared so that rows never stack.
    for (const ui::ViewPtr& old : std::vector<ui::ViewPtr>(cell->contentView()->subviews()))
        old->removeFromSuperview();
    // The row is within list_ because numberOfRowsInSection returns list_.count().
    fillRow(*cell->contentView(), list_.at(static_cast<std::size_t>(indexPath.row)), indexPath.row);
    return cell;
}

void LocalMarkView::fillRow(ui::View& content, const platform::Value& entry, int row) {
    auto back = ui::make<ui::ImageView>(
        QYGlobal::capImageNamed(isSpecialRow(row) ? "qy_btn_reward2.png" : "qy_btn_reward1.png", 30, 10));
    back->setFrame(ui::Rect(0, 3, 290, 38));
    content.addSubview(back);

    auto circle = imageAt("qy_reward_circle.png", {30, 2});
    auto number = ui::make<QYNumberView>(ui::Rect(6, 14, 30, 17));
    number->setFontSize(13);
    number->setNumber(entry["day"].intValue());
    circle->addSubview(number);
    content.addSubview(circle);

    auto dayWord = UILabelCreate::labelWithFrame(ui::Rect(68, 22, 20, 16), {"ArialRoundedMTBold", 14},
                                                 UIColorCreate::lightBrown(), ui::TextAlignment::Left);
    dayWord->setText("天");
    content.addSubview(dayWord);

    auto amount = UILabelCreate::labelWithFrame(ui::Rect(100, 16, 60, 14), {"ArialRoundedMTBold", 14},
                                                UIColorCreate::r(41, 155, 204), ui::TextAlignment::Right);
    amount->setText(entry["reward"].stringValue());
    content.addSubview(amount);

    if (const char* icon = typeIcon(entry["type"].intValue()))
        content.addSubview(imageAt(icon, {164, 12}, 0.7));

    // Only states 0, 1 and 2 get a mark; any other value leaves the right side empty.
    switch (entry["state"].intValue()) {
    case 0: {
        auto waiting =
            UILabelCreate::labelWithFrame(ui::Rect(220, 16, 60, 14), {"ArialRoundedMTBold", 14},
                                          UIColorCreate::r(165, 160, 152), ui::TextAlignment::Center);
        waiting->setText("未登录");
        content.addSubview(waiting);
        break;
    }
    case 1: {
        auto claim = imageAt("qy_get_reward.png", {208, 14});
        // A claimable day's button pulses between scale 1.0 and 1.2, 0.4 s each way, with no end.
        ui::AnimationPtr pulse = ui::Animation::basic("transform.scale");
        pulse->setFrom(1.0);
        pulse->setTo(1.2);
        pulse->setDuration(0.4);
        pulse->setAutoreverses(true);
        pulse->setRepeatCount(ui::Animation::kForever);
        claim->layer().addAnimation(pulse, "pulse");
        content.addSubview(claim);
        break;
    }
    case 2:
        content.addSubview(imageAt("qy_task_accept_icon.png", {230, 8}));
        break;
    default:
        break;
    }
}

void LocalMarkView::didSelectRowAtIndexPath(ui::TableView&, const ui::IndexPath& indexPath) {
    auto info = std::make_shared<ButtonInfo>();
    info->setButtonIndex(77);
    // The row's state is not checked here, so taps on days already claimed or not yet reached are
    // sent as well.
    info->setValue(list_.at(static_cast<std::size_t>(indexPath.row))["day"].intValue());
    // Without a scene the tap does nothing.
    if (MainView* scene = MainView::instanceIfMade()) scene->btnInfo(info);
}
