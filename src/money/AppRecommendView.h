#pragma once

#include "shell/IconList.h"

#include "shell/PopView.h"

#include "ui/TableView.h"

#include "platform/HttpClient.h"
#include "platform/Value.h"

#include <cstddef>
#include <memory>
#include <set>
#include <string>

class CunstomButton;

// One recommended app: its icon, name and description, and the download
// button, which sends 91 with the app's store address ("down_url").
class AppRecommendCell : public IconRowCell {
  public:
    static constexpr int kDownload = 91;

    void initRecommendCell();
    // Shows the app record; the icon is the panel's to set.
    void update(const platform::Value& record);
    void onClick(CunstomButton& button);

    const std::shared_ptr<ui::Label>& descriptionLabel() const { return descriptionLabel_; }
    const std::shared_ptr<CunstomButton>& downloadButton() const { return downloadButton_; }

  private:
    std::shared_ptr<ui::Label> descriptionLabel_;
    std::shared_ptr<CunstomButton> downloadButton_;
};

// Panel 2038: the apps the game server recommends (the answer of 1028,
// {"list": [{"app_name", "description", "icon_url", "down_url"}]}). A row
// tap or its download button sends 91 with the row's "down_url".
//
// Icons are fetched once per address at a time: while a fetch runs the
// address is noted as on its way; a fetch that fails (or brings no picture)
// drops the note, so the next display of such a row tries again. Icons
// (IconList::kAppIcon at most) are kept in the image cache while the panel
// is open, within its budget: one the cache let go of is fetched again when
// its row shows. An icon goes only to the cells now shown for rows of that
// address; a reused cell keeps the icon it had until its own arrives.
// Closing the panel cancels the fetches still running, drops the decodes
// waiting and its icons; nothing reaches a freed panel. The panel takes the
// first kMaxApps apps of the list and refuses the rest with one error line.
class AppRecommendView : public PopView, public ui::TableViewDataSource, public ui::TableViewDelegate {
  public:
    static constexpr int kTag = 2038;
    // Far more apps than the game server recommends.
    static constexpr std::size_t kMaxApps = 200;

    ~AppRecommendView() override;
    bool isNeedFullScreen() override;
    void update(const platform::Value& info) override;
    void drawbackGround() override;
    void removeFromSuperview() override;

    // Gives the row's cell the icon of `url` when it is cached, else starts its fetch.
    void updateIconImage(const ui::IndexPath& indexPath, const std::string& url);

    int numberOfRowsInSection(ui::TableView& table, int section) override;
    ui::TableViewCellPtr cellForRowAtIndexPath(ui::TableView& table, const ui::IndexPath& indexPath) override;
    double heightForRowAtIndexPath(ui::TableView& table, const ui::IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& indexPath) override;

    // The app records shown, one a row.
    const platform::Value& list() const { return list_; }
    const std::shared_ptr<ui::TableView>& tableView() const { return tableView_; }
    // The icon of an address in the image cache; none while it is on its way.
    static ui::ImagePtr iconImage(const std::string& url);
    // The addresses whose icons are on their way.
    const std::set<std::string>& iconsOnTheirWay() const { return iconsOnTheirWay_; }

  private:
    std::string iconAddress(int row) const;
    // The cell shown for the row, also while the table is still asking for it.
    std::shared_ptr<AppRecommendCell> shownCell(int row) const;
    void iconArrived(const std::string& url, platform::HttpClient::Result result);
    void iconDecoded(const std::string& url, ui::ImagePtr image);

    platform::Value list_ = platform::Value::Array{};
    std::shared_ptr<ui::TableView> tableView_;
    std::set<std::string> iconsOnTheirWay_;
    // Icons larger than an icon may be: refused once, not fetched again while the panel is open.
    std::set<std::string> iconsRefused_;
    std::unique_ptr<platform::HttpClient> downloadQueue_;
    std::shared_ptr<AppRecommendCell> making_;
    int makingRow_ = -1;
};
