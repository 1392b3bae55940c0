#include "shell/ImageCache.h"
#include "shell/IconList.h"
#include "shell/QYImage.h"

#include "ShellTestSupport.h"
#include "platform/LogCapture.h"
#include "testserver/TestServer.h"

#include "ui/ImageView.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

namespace fs = std::filesystem;
using testserver::Response;

class ImageCacheTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(server.start());
        configure(1);
    }
    void TearDown() override { ImageCache::resetForTests(); }

    void configure(double scale) {
        ImageCache::setSetup(
            {dirs.bundle(), dirs.documents(), server.baseUrl() + "/res/", [scale] { return scale; }, {}, {}});
    }
    fs::path downloads() const { return dirs.documents() / "download_images"; }

    shelltest::TempDirs dirs;
    testserver::TestServer server;
};

TEST_F(ImageCacheTest, LookupOrderAndShortNames) {
    shelltest::writePng(dirs.bundle() / "a.pn", 4, 4);
    shelltest::writePng(dirs.bundle() / "a.png", 4, 4);
    EXPECT_EQ(ImageCache::loadNamed("a.pn"), nullptr); // four characters: never looked up
    EXPECT_EQ(ImageCache::loadNamed(""), nullptr);
    EXPECT_NE(ImageCache::loadNamed("a.png"), nullptr);

    // Only the double-resolution file in the bundle: found on a scale-1 screen, at half size in points.
    shelltest::writePng(dirs.bundle() / "only@2x.png", 20, 30);
    for (const auto& image : {ImageCache::loadNamed("only.png"), ImageCache::loadCGImageNamed("only.png")}) {
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(image->size(), (ui::Size{10, 15}));
    }

    // Bundle art wins over downloaded art of the same name.
    shelltest::writePng(dirs.bundle() / "both.png", 5, 5);
    shelltest::writePng(downloads() / "both.png", 7, 7);
    shelltest::writePng(downloads() / "fetched.png", 7, 7);
    EXPECT_EQ(ImageCache::loadNamed("both.png")->size(), (ui::Size{5, 5}));
    EXPECT_EQ(ImageCache::loadNamed("fetched.png")->size(), (ui::Size{7, 7}));

    // A downloaded file damaged after its header is no image, so it is fetched again.
    shelltest::writePng(downloads() / "damaged.png", 7, 7);
    fs::resize_file(downloads() / "damaged.png", 40);
    EXPECT_EQ(ImageCache::loadNamed("damaged.png"), nullptr);
}

TEST_F(ImageCacheTest, AMissIsNeverRemembered) {
    EXPECT_EQ(ImageCache::loadNamed("late.png"), nullptr);
    EXPECT_EQ(ImageCache::loadCGImageNamed("late.png"), nullptr);
    shelltest::writePng(dirs.bundle() / "late.png", 3, 3);
    EXPECT_NE(ImageCache::loadNamed("late.png"), nullptr);
    EXPECT_NE(ImageCache::loadCGImageNamed("late.png"), nullptr);
    // Found once, the image is shared until purged.
    EXPECT_EQ(ImageCache::loadNamed("late.png"), ImageCache::loadNamed("late.png"));
}

TEST_F(ImageCacheTest, PurgeKeepsImagesInUseAndButtonArt) {
    for (const char* name : {"held.png", "loose.png", "qy_btn_ok.png"})
        shelltest::writePng(dirs.bundle() / name, 2, 2);
    auto view = ui::make<ui::ImageView>(ImageCache::loadNamed("held.png"));
    ImageCache::loadNamed("loose.png");
    ImageCache::loadNamed("qy_btn_ok.png");
    ImageCache::loadCGImageNamed("qy_btn_ok.png");
    auto layerContents = ImageCache::loadCGImageNamed("held.png");
    QYImage::loadNamed("qy_btn_ok.png");
    QYImage::loadNamed("loose.png");

    ImageCache::removeAllImages();
    // With the files gone only what the caches kept can still be found.
    for (const char* name : {"held.png", "loose.png", "qy_btn_ok.png"})
        fs::remove(dirs.bundle() / name);
    EXPECT_EQ(ImageCache::loadNamed("held.png"), view->image());
    EXPECT_NE(ImageCache::loadNamed("qy_btn_ok.png"), nullptr);
    EXPECT_EQ(ImageCache::loadNamed("loose.png"), nullptr);
    EXPECT_EQ(ImageCache::loadCGImageNamed("held.png"), layerContents);
    EXPECT_EQ(ImageCache::loadCGImageNamed("qy_btn_ok.png"), nullptr); // bitmaps keep no button art
    EXPECT_NE(QYImage::loadNamed("qy_btn_ok.png"), nullptr);
    EXPECT_EQ(QYImage::loadNamed("loose.png"), nullptr);

    shelltest::writePng(dirs.bundle() / "one.png", 2, 2);
    ImageCache::loadNamed("one.png");
    ImageCache::removeImageNamed("one.png");
    fs::remove(dirs.bundle() / "one.png");
    EXPECT_EQ(ImageCache::loadNamed("one.png"), nullptr);
}

// Pictures that only the caches hold keep their decoded pixels within the
// budget, the least lately used leaving first; a picture a view shows stays.
TEST_F(ImageCacheTest, PicturesOnlyTheCachesHoldStayWithinTheBudget) {
    auto name = [](int i) { return "board" + std::to_string(i) + ".png"; };
    const int count = 8; // 2 MiB each once decoded, twice the budget in all
    for (int i = 0; i < count; ++i)
        shelltest::writePng(dirs.bundle() / name(i), 1024, 512);
    auto shown = ui::make<ui::ImageView>(ImageCache::loadNamed(name(0)));
    shown->image()->surface();
    // Odd boards for views, even ones as layer contents: both caches share the budget.
    auto lookUp = [&](int i) {
        return i % 2 ? ImageCache::loadNamed(name(i)) : ImageCache::loadCGImageNamed(name(i));
    };
    auto drawOnce = [&](int i) { lookUp(i)->surface(); };
    for (int i = 1; i <= 4; ++i)
        drawOnce(i);
    lookUp(1); // used again
    for (int i = 5; i < count; ++i)
        drawOnce(i);
    // Each lookup sees what was decoded or let go of before it.
    lookUp(1);
    EXPECT_LE(ImageCache::keptBytes(), ImageCache::kKeptBytes);
    EXPECT_GT(ImageCache::keptBytes(), ImageCache::kKeptBytes / 2);

    // With the files gone, only what the caches kept can be found.
    for (int i = 0; i < count; ++i)
        fs::remove(dirs.bundle() / name(i));
    EXPECT_EQ(ImageCache::loadNamed(name(0)), shown->image()) << "shown";
    EXPECT_NE(lookUp(1), nullptr) << "used again lately";
    for (int i = 2; i <= 4; ++i)
        EXPECT_EQ(lookUp(i), nullptr) << "among the least lately used: " << i;
    for (int i = 5; i < count; ++i)
        EXPECT_NE(lookUp(i), nullptr) << "among the latest: " << i;
}

// The server's pictures a panel keeps count in the same budget: those no
// view shows leave, least lately used first; a closing panel drops its own.
TEST_F(ImageCacheTest, ServerPicturesCountInTheBudget) {
    const ui::ImagePtr icon = IconList::pictureOf(shelltest::pngBytes(256, 256), IconList::kAppIcon);
    ASSERT_TRUE(icon);
    auto key = [](int i) { return "app icon http://127.0.0.1/" + std::to_string(i) + ".png"; };
    const int count = 48; // 256 KiB each once decoded, half again the budget in all
    auto shown = ui::make<ui::ImageView>(ImageCache::keepPicture(key(0), icon->cropped({0, 0, 256, 256})));
    for (int i = 1; i < count; ++i)
        ImageCache::keepPicture(key(i), icon->cropped({0, 0, 256, 256}));
    EXPECT_LE(ImageCache::keptBytes(), ImageCache::kKeptBytes);
    EXPECT_EQ(ImageCache::findPicture(key(0)), shown->image());
    EXPECT_FALSE(ImageCache::findPicture(key(1))) << "the least lately used leaves first";
    EXPECT_TRUE(ImageCache::findPicture(key(count - 1)));

    ImageCache::keepPicture("avatar 5", icon->cropped({0, 0, 50, 50}));
    ImageCache::removePictures("app icon ");
    EXPECT_FALSE(ImageCache::findPicture(key(0)));
    EXPECT_FALSE(ImageCache::findPicture(key(count - 1)));
    EXPECT_TRUE(ImageCache::findPicture("avatar 5")) << "another panel's";
}

// Each kind of server picture is refused from its header, before a pixel
// is decoded and with one error line, when it is larger than the size it
// is drawn at allows; bytes that are no picture give none, silently.
TEST_F(ImageCacheTest, AServerPictureLargerThanItsKindMayBeIsRefused) {
    struct Case {
        const IconList::PictureKind& kind;
        std::string bytes;
        bool taken;
    };
    const Case cases[] = {
        {IconList::kAppIcon, shelltest::pngBytes(256, 256), true},
        {IconList::kAppIcon, shelltest::pngBytes(257, 10), false},
        {IconList::kAppIcon, shelltest::sparsePngBytes(4096, 4096), false},
        {IconList::kAvatar, shelltest::pngBytes(50, 50), true},
        {IconList::kAvatar, shelltest::pngBytes(10, 257), false},
        {IconList::kInviterPicture, shelltest::sparsePngBytes(1024, 1024), false},
        {IconList::kNoticePicture, shelltest::pngBytes(640, 1136), true},
        {IconList::kNoticePicture, shelltest::pngBytes(641, 100), false},
        {IconList::kNoticePicture, shelltest::sparsePngBytes(580, 4096), false},
        {IconList::kNoticePicture, "<html>not a picture</html>", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.kind.name) + ", " + std::to_string(c.bytes.size()) + " bytes");
        LogCapture log;
        ui::ImagePtr picture = IconList::pictureOf(c.bytes, c.kind);
        EXPECT_EQ(picture != nullptr, c.taken);
        const bool isPicture = ui::Image::pngPixelSize(c.bytes).has_value();
        EXPECT_EQ(log.errors.size(), c.taken || !isPicture ? 0u : 1u);
    }
}

TEST_F(ImageCacheTest, ThreadsShareOneImagePerName) {
    shelltest::writePng(dirs.bundle() / "shared.png", 8, 8);
    std::vector<ui::ImagePtr> found(8);
    std::vector<std::thread> threads;
    for (size_t i = 0; i < found.size(); ++i)
        threads.emplace_back([&found, i] { found[i] = ImageCache::loadNamed("shared.png"); });
    for (auto& t : threads)
        t.join();
    for (const auto& image : found)
        EXPECT_EQ(image, ImageCache::loadNamed("shared.png"));
}

TEST_F(ImageCacheTest, DownloadOnScaleOneStoresTheNameAsAsked) {
    server.serve("/res//normal/Citizens/h_12.png", Response::ok(shelltest::pngBytes(6, 4), "image/png"));
    EXPECT_FALSE(ImageCache::isExist("h_12"));
    ui::ImagePtr image = ImageCache::downLoadImageFromNet("h_12.png", "Citizens", false);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->size(), (ui::Size{6, 4}));
    EXPECT_TRUE(fs::exists(downloads() / "h_12.png"));
    EXPECT_TRUE(ImageCache::isExist("h_12")); // ".png" is added
    EXPECT_EQ(ImageCache::loadNamed("h_12.png"), image);
}

TEST_F(ImageCacheTest, DownloadOnScaleTwoIsStoredAsStemAt2x) {
    configure(2);
    server.serve("/res//hd/Floors/12_f@2x.png", Response::ok(shelltest::pngBytes(40, 20), "image/png"));
    ui::ImagePtr bitmap = ImageCache::downLoadImageFromNet("12_f.png", "Floors", true);
    ASSERT_NE(bitmap, nullptr);
    EXPECT_EQ(bitmap->size(), (ui::Size{20, 10}));
    EXPECT_TRUE(fs::exists(downloads() / "12_f@2x.png"));
    EXPECT_FALSE(fs::exists(downloads() / "12_f.png"));
    EXPECT_EQ(ImageCache::loadCGImageNamed("12_f.png"), bitmap);
    EXPECT_NE(ImageCache::loadNamed("12_f.png"), nullptr);
    EXPECT_TRUE(ImageCache::isExist("12_f.png"));
    ASSERT_EQ(server.requestCount(), 1u);
    EXPECT_EQ(server.requests()[0].method, "GET");
}

TEST_F(ImageCacheTest, FailedDownloadsStoreNothing) {
    server.serve("/res//normal/Floors/e500.png", Response::error(500, shelltest::pngBytes(2, 2)));
    server.serve("/res//normal/Floors/cut.png", Response::dropped());
    server.serve("/res//normal/Floors/empty.png", Response::ok(""));
    server.serve("/res//normal/Floors/html.png", Response::ok("<html>moved</html>", "text/html"));
    LogCapture log;
    for (const char* name : {"e500.png", "cut.png", "empty.png", "html.png", "missing.png"}) {
        EXPECT_EQ(ImageCache::downLoadImageFromNet(name, "Floors", false), nullptr) << name;
        EXPECT_FALSE(ImageCache::isExist(name)) << name;
    }
    EXPECT_EQ(server.requestCount(), 5u);
    EXPECT_TRUE(fs::is_empty(downloads()));
}

// Art larger than its kind may be is refused from its header, before a
// pixel is decoded, with one error line: floors up to 1024 × 512 pixels,
// residents' parts up to 256 × 256; a file larger than such a picture's
// pixels is refused by the client. The art pass stores what it fetches
// without keeping it in the caches.
TEST_F(ImageCacheTest, ArtLargerThanItsKindMayBeIsRefused) {
    server.serve("/res//normal/Floors/wide_f.png", Response::ok(shelltest::pngBytes(1025, 20), "image/png"));
    server.serve("/res//normal/Floors/bomb_f.png", Response::ok(shelltest::sparsePngBytes(4096, 4096)));
    server.serve("/res//normal/Citizens/tall.png", Response::ok(shelltest::pngBytes(20, 257), "image/png"));
    server.serve("/res//normal/Citizens/heavy.png", Response::ok(std::string(256 * 256 * 4 + 65537, 'x')));
    server.serve("/res//normal/Floors/6001_f.png", Response::ok(shelltest::pngBytes(1024, 512), "image/png"));
    server.serve("/res//normal/Citizens/101.png", Response::ok(shelltest::pngBytes(256, 256), "image/png"));
    LogCapture log;
    for (auto [name, folder] : {std::pair{"wide_f.png", "Floors"},
                                {"bomb_f.png", "Floors"},
                                {"tall.png", "Citizens"},
                                {"heavy.png", "Citizens"}}) {
        log.errors.clear();
        log.warnings.clear();
        EXPECT_EQ(ImageCache::downLoadImageFromNet(name, folder, true), nullptr) << name;
        EXPECT_EQ(log.errors.size() + log.warnings.size(), 1u) << name;
        EXPECT_FALSE(ImageCache::isExist(name)) << name;
    }

    ui::ImagePtr floor = ImageCache::downLoadImageFromNet("6001_f.png", "Floors", true);
    ASSERT_NE(floor, nullptr);
    EXPECT_EQ(ImageCache::loadCGImageNamed("6001_f.png"), floor) << "the checked picture is the one kept";
    floor.reset();
    const size_t kept = ImageCache::keptBytes();
    EXPECT_EQ(kept, 1024u * 512 * 4);
    EXPECT_TRUE(ImageCache::storeImageFromNet("101.png", "Citizens"));
    EXPECT_TRUE(ImageCache::isExist("101.png"));
    EXPECT_EQ(ImageCache::keptBytes(), kept) << "the art pass keeps no picture";
}

TEST_F(ImageCacheTest, ServerNamesWithFolderPartsAreRefused) {
    LogCapture log;
    for (const char* name : {"../evil.png", "a/b.png", "..png", "x\\y.png", ""}) {
        EXPECT_EQ(ImageCache::downLoadImageFromNet(name, "Floors", false), nullptr) << name;
    }
    EXPECT_EQ(server.requestCount(), 0u);
    EXPECT_EQ(log.errors.size(), 5u);
    EXPECT_FALSE(fs::exists(dirs.documents() / "evil.png"));
}

TEST_F(ImageCacheTest, IsExistChecksTheBundleThenTheDownloadsOfTheScale) {
    EXPECT_TRUE(ImageCache::isExist(""));
    shelltest::writePng(dirs.bundle() / "b.png", 1, 1);
    EXPECT_TRUE(ImageCache::isExist("b"));
    shelltest::writePng(downloads() / "d@2x.png", 2, 2);
    EXPECT_FALSE(ImageCache::isExist("d.png"));
    configure(2);
    EXPECT_TRUE(ImageCache::isExist("d.png"));
}

} // namespace
