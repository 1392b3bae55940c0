#pragma once

#include "shell/IconList.h"

#include "shell/PopView.h"

#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/TableView.h"

#include "platform/HttpClient.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>

// One new follower: avatar, name and floor count.
class FollowDetailCell : public IconRowCell {
  public:
    void initFollowDetailCell();
    // The avatar argument is not used: the panel sets the photo itself.
    void update(const platform::Value& info, const ui::ImagePtr& photo);

    const std::shared_ptr<ui::ImageView>& photoView() const { return iconView(); }
    const std::shared_ptr<ui::Label>& floorLabel() const { return floorLabel_; }

  private:
    std::shared_ptr<ui::Label> floorLabel_;
    platform::Value info_;
};

// Panel 2040: the Sina Weibo users who followed the player, twenty a page,
// with a last row that asks for the next page (82). Avatars come from the
// avatar service, one image server of four by the follower id; they arrive
// on the main thread and stop when the panel closes. A page gives at most
// kMaxPerPage followers (the rest refused with one error line): each of them
// fetches its avatar.
class FollowDetailView : public PopView, public ui::TableViewDataSource, public ui::TableViewDelegate {
  public:
    static constexpr double kNextRowHeight = 60;
    // Ten times the page the game asks for.
    static constexpr std::size_t kMaxPerPage = 200;

    // The avatar service's address with "{n}" for the image server
    // (1 to 4); "" (the default) loads no avatars.
    static void setAvatarService(std::string addressTemplate);
    // The avatar address of a follower id, "" without a service.
    static std::string avatarAddress(std::int64_t id);

    ~FollowDetailView() override;
    bool isNeedFullScreen() override;
    void update(const platform::Value& info) override;
    void updateAfterInited(const platform::Value& info) override;
    void drawbackGround() override;
    void onClose() override;
    void removeFromSuperview() override;
    void onLoadNextPage();

    int numberOfRowsInSection(ui::TableView& table, int section) override;
    ui::TableViewCellPtr cellForRowAtIndexPath(ui::TableView& table, const ui::IndexPath& indexPath) override;
    double heightForRowAtIndexPath(ui::TableView& table, const ui::IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& indexPath) override;

    const platform::Value& list() const { return list_; }
    int pageNumber() const { return pageNumber_; }
    int totalNumber() const { return totalNumber_; }
    const std::shared_ptr<ui::TableView>& tableView() const { return tableView_; }
    const std::shared_ptr<ui::Label>& nextLabel() const { return nextLabel_; }
    // The followers whose avatars were asked for, by id: true once one
    // arrived (kept in the image cache while the panel is open, within its
    // budget: one the cache let go of is asked for again when its row shows),
    // false while on its way, or for good when none came.
    const std::map<std::string, bool>& photoDic() const { return photoDic_; }
    // The avatar of a follower id in the image cache, if it is there.
    static ui::ImagePtr photo(const std::string& key);

  private:
    std::string nextText() const;
    void downloadPhoto(const platform::Value& entry);
    // A decoded avatar: kept and shown in the rows of its follower.
    void photoArrived(const std::string& key, ui::ImagePtr image);

    platform::Value list_ = platform::Value::Array{};
    int pageNumber_ = 0;
    int totalNumber_ = 0;
    std::unique_ptr<platform::HttpClient> downloadQueue_;
    std::map<std::string, bool> photoDic_;
    std::shared_ptr<ui::Label> nextLabel_;
    std::shared_ptr<ui::TableView> tableView_;
};
