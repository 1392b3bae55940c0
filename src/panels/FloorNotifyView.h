#pragma once

#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/Layer.h"
#include "ui/ScrollView.h"
#include "ui/View.h"

#include "platform/SerialQueue.h"
#include "platform/Value.h"

#include <memory>
#include <vector>

// The floor notice popup: floor kinds that can now be built, one row each
// (name over a picture cut from the kind's floor art), under header text
// 2024, with one OK button that closes it and reports nothing. A plain
// full-screen view; the scene brings it in with the pop-in.
class FloorNotifyView : public ui::View {
  public:
    static constexpr double kRowStep = 128;
    static constexpr int kOkTag = 6;

    // Rows {"sysId": template id, "name": the kind's name}.
    void initWithInfo(const platform::Value& rows);
    void init(const platform::Value& rows) { initWithInfo(rows); }
    void drawBackGround();
    // The rows of the list.
    void initNotifyView();
    void onClick();

    // The queue the pictures are cut on; results come back through the run loop.
    static platform::SerialQueue& pictureQueue();
    // The art redrawn at 0.9 of its size and (12, 11, 230, 108) cut out of it,
    // as far as that lies inside the image; none without art.
    static ui::ImagePtr cutPicture(const ui::ImagePtr& art);

    const platform::Value& floorList() const { return floorList_; }
    const std::shared_ptr<ui::ScrollView>& scrollView() const { return scrollView_; }
    const std::shared_ptr<ui::Label>& header() const { return header_; }
    const std::shared_ptr<ui::Button>& okButton() const { return okButton_; }
    const std::vector<std::shared_ptr<ui::Label>>& names() const { return names_; }
    const std::vector<ui::LayerPtr>& pictures() const { return pictures_; }

  private:
    double gap_ = 0; // half the tall screen's extra height
    platform::Value floorList_ = platform::Value::Array{};
    std::shared_ptr<ui::ScrollView> scrollView_;
    std::shared_ptr<ui::Label> header_;
    std::shared_ptr<ui::Button> okButton_;
    std::vector<std::shared_ptr<ui::Label>> names_;
    std::vector<ui::LayerPtr> pictures_;
};
