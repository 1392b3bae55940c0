/*
 * Shows the contacts handed in by update as a table, with two blank rows at the end. A contact row
 * and its button both lead to invite, which looks the row up again in list_ and passes the number
 * to the main scene as a button event. Cells are made once per reuse identifier and refilled
 * through the tags of their subviews, so the four tags must stay distinct within a cell's content
 * view.
 */
#include "social/AddressBookView.h"

#include "social/DetailsButton.h"
#include "social/IphoneContact.h"

#include "shell/IconList.h"
#include "shell/ImageCache.h"
#include "shell/MainView.h"
#include "shell/QYGlobal.h"
#include "shell/UIColorCreate.h"
#include "shell/UILabelCreate.h"

#include "ui/ImageView.h"
#include "ui/Label.h"

namespace {

constexpr int kPhotoTag = 1, kNameTag = 2, kMobileTag = 3, kButtonTag = 4;

std::shared_ptr<IphoneContact> contactAt(const platform::Value& list, std::size_t row) {
    // Returns null for the blank rows past the list and for entries that are not contacts, so
    // callers need no separate range check.
    return row < list.count() ? list.at(row).objectAs<IphoneContact>() : nullptr;
}

} // namespace

bool AddressBookView::isNeedFullScreen() { return QYGlobal::isiPhone5(); }

void AddressBookView::update(const platform::Value& info) {
    // update appends to list_ rather than replacing it. A missing or non-array "list" adds
    // nothing, and entries without an IphoneContact object are dropped.
    const platform::Value& contacts = info["list"];
    if (contacts.isArray())
        for (const platform::Value& contact : contacts.array())
            if (contact.objectAs<IphoneContact>()) list_.append(contact);
    tableView_ = IconList::layOut(*this, "短信邀请好友", 271, this, this);
    tableView_->reloadData();
}

void AddressBookView::drawbackGround() { IconList::drawTitleBar(*this); }

void AddressBookView::onClick(const ButtonInfoPtr& info) { invite(info->value()); }

void AddressBookView::invite(int row) {
    auto contact = contactAt(list_, static_cast<std::size_t>(row));
    if (!contact) return;
    auto send = std::make_shared<ButtonInfo>();
    send->setButtonIndex(74);
    send->setKey(contact->contactMobile);
    // Holds the panel alive until invite returns, even if handling the button removes it from the
    // scene.
    auto keep = shared_from_this();
    if (const auto& scene = MainView::getInstance()) scene->btnInfo(send);
}

int AddressBookView::numberOfRowsInSection(ui::TableView&, int) {
    // For example, 5 contacts give 7 rows, the last two blank.
    return static_cast<int>(list_.count()) + kEmptyRows;
}

ui::TableViewCellPtr AddressBookView::cellForRowAtIndexPath(ui::TableView& table, const ui::IndexPath& indexPath) {
    auto contact = contactAt(list_, static_cast<std::size_t>(indexPath.row));
    // Blank rows use their own reuse identifier and show no selection highlight.
    if (!contact) {
        ui::TableViewCellPtr cell = table.dequeueReusableCell("none");
        if (!cell) {
            cell = ui::make<ui::TableViewCell>("none");
            cell->setSelectionStyle(ui::TableViewCell::SelectionStyle::None);
        }
        return cell;
    }
    ui::TableViewCellPtr cell = table.dequeueReusableCell("cell");
    // Subviews are built only for a new cell; a reused cell already has them and is only refilled
    // below.
    if (!cell) {
        cell = ui::make<ui::TableViewCell>("cell");
        cell->setBackgroundView(ui::make<ui::ImageView>(ImageCache::loadNamed("qy_app_recommend1.png")));
        cell->setSelectedBackgroundView(ui::make<ui::ImageView>(ImageCache::loadNamed("qy_app_recommend2.png")));
        auto photo = ui::make<ui::ImageView>(nullptr);
        photo->setFrame(ui::Rect(20, 15, 40, 40));
        photo->layer().setCornerRadius(8);
        photo->setClipsToBounds(true);
        photo->setTag(kPhotoTag);
        cell->contentView()->addSubview(photo);
        auto name = UILabelCreate::labelWithFrame(ui::Rect(67, 15, 150, 16), {"ArialRoundedMTBold", 14},
                                                  UIColorCreate::lightBrown(), ui::TextAlignment::Left);
        name->setTag(kNameTag);
        cell->contentView()->addSubview(name);
        // The number's grey is dark enough to read on the white row.
        auto mobile = UILabelCreate::labelWithFrame(ui::Rect(67, 44, 150, 16), {"ArialRoundedMTBold", 14},
                                                    UIColorCreate::r(128, 128, 128), ui::TextAlignment::Left);
        mobile->setTag(kMobileTag);
        cell->contentView()->addSubview(mobile);
        // The button is centred vertically on 35, half of the 70-point row height.
        auto button = makeDetailsButton("发送短信", 12, {227, 35 - detailsButtonSize().height / 2});
        button->setTag(kButtonTag);
        onClickGoesTo(*button, *this);
        cell->contentView()->addSubview(button);
    }
    ui::View& content = *cell->contentView();
    std::static_pointer_cast<ui::ImageView>(content.viewWithTag(kPhotoTag))
        ->setImage(contact->photo ? contact->photo : ImageCache::loadNamed("player_default.png"));
    std::static_pointer_cast<ui::Label>(content.viewWithTag(kNameTag))->setText(contact->contactName);
    std::static_pointer_cast<ui::Label>(content.viewWithTag(kMobileTag))->setText(contact->contactMobile);
    // The row number goes into the button's info, so that onClick can call invite with it.
    std::static_pointer_cast<CunstomButton>(content.viewWithTag(kButtonTag))->btnInfo()->setValue(indexPath.row);
    return cell;
}

double AddressBookView::heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) { return kRowHeight; }

void AddressBookView::didSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& indexPath) {
    // Deselects with animation before inviting, so the row does not stay highlighted.
    table.deselectRow(indexPath, true);
    invite(indexPath.row);
}
