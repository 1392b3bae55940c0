// The controller's calls on the scene that only translate to the scene's own
// operations: answers of messages as button codes, styled texts, icons by
// name, alerts with titles.
#include "shell/MainView.h"

#include "shell/AlertView.h"
#include "shell/NotifyView.h"
#include "shell/SceneViewInterfaces.h"
#include "shell/SystemInfo.h"

#include "ui/AttributedString.h"
#include "ui/Color.h"

#include <algorithm>

namespace {

// Text ids for the apply and cancel captions, looked up through SystemInfo::getInfo; both captions
// are shown upper-cased.
constexpr int kTextOk = 1025;
constexpr int kTextCancel = 1026;

// Maps one 0..255 channel to 0..1 and clamps it first: 300 gives 1.0, -4 gives 0.0, and 128 gives
// about 0.502.
double component(int value) {
    return std::clamp(value, 0, 255) / 255.0;
}

// An empty font name, or a size of 0 or less, leaves that attribute unset. The colour is always
// set and is fully opaque.
ui::AttributedString::Attributes attributesOf(const std::string& font, int size, int r, int g, int b) {
    ui::AttributedString::Attributes out;
    if (!font.empty()) out.fontName = font;
    if (size > 0) out.fontSize = size;
    out.color = ui::Color{component(r), component(g), component(b), 1};
    return out;
}

// The controller's styled text as the alert and the banner draw it.
ui::AttributedString styled(const AttributedText& text) {
    // The whole text takes the base attributes first. Then each run lays its own attributes over
    // the range from start to start + length.
    ui::AttributedString out(text.text, attributesOf(text.fontName, text.fontSize, text.r, text.g, text.b));
    for (const AttributedText::Run& run : text.runs)
        out.addAttributes(run.start, run.length,
                          attributesOf(run.fontName, run.fontSize, run.r, run.g, run.b));
    return out;
}

// Only ASCII a to z change. Every other byte passes through untouched, including the bytes of
// multi-byte characters.
std::string upper(std::string text) {
    for (char& c : text)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return text;
}

// An alert whose click goes to `answer` as the button's code (none: to the scene's delegate).
void showAnswered(MainView& scene, const AlertView::Message& message, bool withCancel,
                  MainViewInterface::MessageAnswer answer) {
    // Without a cancel caption, the alert has only the apply button.
    std::optional<std::string> cancel;
    if (withCancel) cancel = upper(SystemInfo::getInfo(kTextCancel));
    auto alert =
        ui::make<AlertView>(message, answer ? nullptr : &scene, upper(SystemInfo::getInfo(kTextOk)), cancel);
    if (answer) alert->setClickBlock([answer](AlertView&, int tag) { answer(tag); });
    alert->show();
}

} // namespace

// The image name is ignored. The call goes to the overload that takes a number, passing 0.
void MainView::setFloorIcon(const std::string& image, int type, int floorNum) {
    (void)image; // the bar draws the icon of the state
    setFloorIcon(0, type, floorNum);
}

void MainView::showMessage(const std::string& text, MessageAnswer answer) {
    showAnswered(*this, text, false, std::move(answer));
}

void MainView::showMessage(const AttributedText& text, MessageAnswer answer) {
    showAnswered(*this, styled(text), false, std::move(answer));
}

void MainView::showMessageWithCancel(const std::string& text, MessageAnswer answer) {
    showAnswered(*this, text, true, std::move(answer));
}

void MainView::showMessageWithCancel(const AttributedText& text, MessageAnswer answer) {
    showAnswered(*this, styled(text), true, std::move(answer));
}

void MainView::showMessageWithCancelNeedGems(const std::string& text, int gems) {
    // Goes to the overload that takes a gem count. That overload makes the scene the delegate and
    // stores the gems on the alert, so the click reports them as its value.
    showMessageWithCancel(text, gems);
}

void MainView::showNotification(const AttributedText& text) {
    ui::make<NotifyView>(styled(text))->show();
}

// Does nothing when no view carries the tag.
void MainView::removeViewWithTag(int tag) {
    if (ui::ViewPtr view = getViewWithTag(tag)) view->removeFromSuperview();
}

void MainView::showAlert(const std::string& title, const std::string& message,
                         const std::vector<std::string>& buttons, int tag, MessageAnswer answer) {
    (void)tag;
    // A title goes on its own line above the message. With an empty title, only the message shows.
    std::string text = title.empty() ? message : title + "\n" + message;
    // With two buttons the first cancels: the alert's cancel is index 0, its apply index 1.
    bool twoButtons = buttons.size() >= 2;
    // The last button applies. The first cancels only when there are two or more buttons, so with
    // three the middle one is never shown. With no buttons, the OK text is used.
    std::string apply = buttons.empty() ? upper(SystemInfo::getInfo(kTextOk)) : buttons.back();
    std::optional<std::string> cancel;
    if (twoButtons) cancel = buttons.front();
    auto alert = ui::make<AlertView>(text, nullptr, apply, cancel);
    // Answers 1 only for the apply button of a two-or-more-button alert. A single button or an
    // empty list always answers 0. Example: buttons {"No", "Yes"}, tap "Yes", answer 1.
    alert->setClickBlock([answer, twoButtons](AlertView&, int button) {
        if (!answer) return;
        answer(twoButtons && button == AlertView::kApplyTag ? 1 : 0);
    });
    alert->show();
}

void MainView::setIAPTimeText(const std::string& text) {
    // Only showIAPRewardButton creates this label. Until it exists, the text is dropped.
    if (iapTimeLabel_) iapTimeLabel_->setText(text);
}

void MainView::showResetDialog(const AttributedText& text, InputAnswer answer) {
    showResetDialogAlert(text, std::move(answer));
}

void MainView::insertOneRankData(const platform::Value& row) {
    // Nothing happens when the tagged view is missing or does not keep rank rows.
    if (auto* rank = dynamic_cast<KeepsRankRows*>(getViewWithTag(2033).get())) rank->insertOneData(row);
}

void MainView::deleteOneRankData(const platform::Value& row) {
    auto* rank = dynamic_cast<KeepsRankRows*>(getViewWithTag(2033).get());
    if (rank == nullptr) return;
    // A dictionary row is deleted by its "u_id" string; any other value is deleted by its own
    // string value.
    rank->deleteOneData(row.isDictionary() ? row["u_id"].stringValue() : row.stringValue());
}
