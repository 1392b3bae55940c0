#pragma once

#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/TableView.h"

#include "platform/HttpClient.h"
#include "platform/SerialQueue.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <string>

class PopView;

// What the list panels under the web title bar share (the new followers,
// the recommended apps): the bar "qy_web_title.png" with a white title and
// its own close button, a white table below it, rows of an icon and a name,
// and a client for the rows' pictures.
class IconList {
  public:
    // Pictures larger than this are not taken.
    static constexpr std::size_t kMaxPictureBytes = 1u << 20;

    // The title at (0, 12, 320, 20), white, 18 points; the close button
    // "qy_web_close1.png" / "2" at (closeX, 0) in the picture's size; a white
    // table at (0, 44, screen width, screen height - 44) with the panel's
    // data source and delegate, added to the panel.
    static std::shared_ptr<ui::TableView> layOut(PopView& panel, const std::string& title, double closeX,
                                                 ui::TableViewDataSource* source,
                                                 ui::TableViewDelegate* delegate);
    // The bar "qy_web_title.png" in its own size at the origin, beneath everything.
    static void drawTitleBar(ui::View& panel);

    // A kind of picture the server sends and the size it may be, in pixels:
    // the size it is drawn at on a screen of scale 2, with room to spare.
    struct PictureKind {
        const char* name; // for the error line
        int maxWidth;
        int maxHeight;

        // Whether a picture of that size may be one of this kind.
        constexpr bool allows(const ui::Image::PixelSize& size) const {
            return size.width <= maxWidth && size.height <= maxHeight;
        }
    };
    // The recommended apps' icons and the followers' avatars (50 × 50
    // points), the inviter's picture (40 × 40).
    static constexpr PictureKind kAppIcon{"an app icon", 256, 256};
    static constexpr PictureKind kAvatar{"a follower's avatar", 256, 256};
    static constexpr PictureKind kInviterPicture{"the inviter's picture", 256, 256};
    // Drawn at half its pixels, at most the 290 points of the notice board's
    // row wide; no taller than the tall screen.
    static constexpr PictureKind kNoticePicture{"a notice picture", 640, 1136};

    // A client on the main run loop with the settings' time-out and
    // certificates, taking answers up to kMaxPictureBytes.
    static std::unique_ptr<platform::HttpClient> pictureClient();
    // The picture in fetched bytes, or none: not a picture, or one larger
    // than its kind may be (refused from its header, before any pixel is
    // read, with one error line), or one that does not decode. Never on the
    // main thread: a small file may unpack into megabytes.
    static ui::ImagePtr pictureOf(const std::string& bytes, const PictureKind& kind);
    // Decodes a fetched picture (pictureOf) on the picture queue for `owner`
    // and hands it to `done` on the main run loop.
    static void decodePicture(std::string bytes, const PictureKind& kind, const void* owner,
                              std::function<void(ui::ImagePtr)> done);
    // Drops the decodes `owner` still has waiting (its panel closes).
    static void dropPictures(const void* owner);
    // The queue the server's pictures (avatars, icons) decode on, one at a time.
    static platform::SerialQueue& pictureQueue();
    // Waits until the picture queue is idle (its results are then posted). For tests.
    static void resetForTests();
    // Whether a picture may be fetched from the address: http and https only.
    static bool isPictureAddress(const std::string& address);
};

// A row 70 high: backgrounds "qy_app_recommend1.png" (selected "2"), the
// icon at (10, 10, 50, 50) with rounded, clipped corners, the name at
// (68, 12, 150, 16) in black.
class IconRowCell : public ui::TableViewCell {
  public:
    static constexpr double kRowHeight = 70;

    void initIconRow(const std::string& reuseIdentifier);

    const std::shared_ptr<ui::ImageView>& iconView() const { return iconView_; }
    const std::shared_ptr<ui::Label>& nameLabel() const { return nameLabel_; }

  private:
    std::shared_ptr<ui::ImageView> iconView_;
    std::shared_ptr<ui::Label> nameLabel_;
};
