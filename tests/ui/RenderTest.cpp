#include "UiTestSupport.h"
#include "platform/LogCapture.h"
#include "platform/TempDir.h"

#include "ui/CairoCanvas.h"
#include "ui/Compositor.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/TextLayer.h"
#include "ui/View.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

using namespace ui;
using uitest::makeImage;
using uitest::solidImage;

namespace {

const Color kRed{1, 0, 0, 1};
const Color kGreen{0, 1, 0, 1};
const Color kBlue{0, 0, 1, 1};

struct RenderTest : uitest::UiTest {
    ViewPtr root;
    RenderTest(HeadlessHost::Options o = {}) : UiTest(o) {
        root = make<View>(window().bounds());
        root->setBackgroundColor(Color::white());
        window().addSubview(root);
    }
    LayerPtr solidLayer(const Rect& frame, const Color& c) {
        auto layer = std::make_shared<Layer>();
        layer->setFrame(frame);
        layer->setBackgroundColor(c);
        root->layer().addSublayer(layer);
        return layer;
    }
    // Bounding box (window points) of pixels that are not white, within `area`.
    Rect inkBox(const Rect& area) {
        host->render();
        double s = compositor().scale();
        int x0 = INT32_MAX, y0 = INT32_MAX, x1 = -1, y1 = -1;
        for (int y = int(area.minY() * s); y < int(area.maxY() * s); ++y) {
            for (int x = int(area.minX() * s); x < int(area.maxX() * s); ++x) {
                Color c = compositor().pixel(x, y);
                if (c.r > 0.9 && c.g > 0.9 && c.b > 0.9) continue;
                x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
            }
        }
        if (x1 < 0) return {};
        return {x0 / s, y0 / s, (x1 - x0 + 1) / s, (y1 - y0 + 1) / s};
    }
};

struct ScaledRenderTest : RenderTest, ::testing::WithParamInterface<double> {
    ScaledRenderTest() : RenderTest({{320, 568}, GetParam()}) {}
    // Pixel at a point of the window.
    Rgb at(double x, double y) { return pixel(int(x * GetParam()), int(y * GetParam())); }
};

} // namespace

// A 60-point board: blue, with a red mark in the top-left cap and a green
// mark in the bottom-right cap. Stretched with caps 20,20 the marks keep
// their size and their distance from the corners.
TEST_P(ScaledRenderTest, StretchedBoardKeepsItsCornersUnscaled) {
    double s = GetParam();
    ImagePtr board = makeImage({60, 60}, s, [](Canvas& c) {
        c.fillRect({0, 0, 60, 60}, kBlue);
        c.fillRect({2, 2, 4, 4}, kRed);
        c.fillRect({54, 54, 4, 4}, kGreen);
    });
    auto view = make<ImageView>(board->stretchable(20, 20));
    view->setFrame({13, 56, 294, 314});
    root->addSubview(view);

    EXPECT_RGB(at(13 + 4, 56 + 4), 255, 0, 0, 2);
    EXPECT_RGB(at(13 + 7.5, 56 + 7.5), 0, 0, 255, 2); // a scaled mark would reach here
    EXPECT_RGB(at(13 + 294 - 4, 56 + 314 - 4), 0, 255, 0, 2);
    EXPECT_RGB(at(13 + 294 - 7.5, 56 + 314 - 7.5), 0, 0, 255, 2);
    EXPECT_RGB(at(160, 210), 0, 0, 255, 2);
    EXPECT_RGB(at(12, 55), 255, 255, 255, 2);
    EXPECT_RGB(at(308, 371), 255, 255, 255, 2);
}

INSTANTIATE_TEST_SUITE_P(Scales, ScaledRenderTest, ::testing::Values(1.0, 2.0));

TEST_F(RenderTest, CapZeroScalesTheWholeDimension) {
    // Left half red, right half green; cap 0 across, cap 10 down.
    ImagePtr strip = makeImage({20, 30}, 1, [](Canvas& c) {
        c.fillRect({0, 0, 10, 30}, kRed);
        c.fillRect({10, 0, 10, 30}, kGreen);
    });
    auto view = make<ImageView>(strip->stretchable(0, 10));
    view->setFrame({0, 0, 200, 100});
    root->addSubview(view);
    EXPECT_RGB(pixel(85, 50), 255, 0, 0, 2); // ten times wider (filtered near the seam)
    EXPECT_RGB(pixel(115, 50), 0, 255, 0, 2);
}

TEST_F(RenderTest, MirroredImageShowsItsRightSideOnTheLeft) {
    ImagePtr halves = makeImage({20, 10}, 2, [](Canvas& c) {
        c.fillRect({0, 0, 10, 10}, kRed);
        c.fillRect({10, 0, 10, 10}, kGreen);
    });
    auto view = make<ImageView>(halves);
    view->setFrame({100, 100, 20, 10});
    Transform mirror;
    mirror.sx = -1;
    view->setTransform(mirror);
    root->addSubview(view);
    EXPECT_RGB(pixel(104, 105), 0, 255, 0, 2);
    EXPECT_RGB(pixel(116, 105), 255, 0, 0, 2);
}

TEST_F(RenderTest, BlackOverlayAtFortyPercentDarkensByItsAlpha) {
    solidLayer({0, 0, 100, 100}, Color{200 / 255.0, 100 / 255.0, 50 / 255.0, 1});
    auto overlay = make<View>(window().bounds());
    overlay->setBackgroundColor(Color::black().withAlpha(0.4));
    root->addSubview(overlay);
    EXPECT_RGB(pixel(50, 50), 120, 60, 30, 1);
    EXPECT_RGB(pixel(200, 200), 153, 153, 153, 1);
}

TEST_F(RenderTest, CentredChineseLabelInksOnlyInsideItsFrame) {
    auto label = make<Label>(Rect(100, 100, 120, 40));
    label->setText("金币");
    label->setFont({"ArialRoundedMTBold", 20});
    label->setTextAlignment(TextAlignment::Center);
    root->addSubview(label);

    Rect ink = inkBox(window().bounds());
    ASSERT_FALSE(ink.isEmpty());
    EXPECT_GE(ink.minX(), 100);
    EXPECT_LE(ink.maxX(), 220);
    EXPECT_GE(ink.minY(), 100);
    EXPECT_LE(ink.maxY(), 140);
    EXPECT_NEAR(ink.midX(), 160, 2);
    EXPECT_NEAR(ink.midY(), 120, 3);
    EXPECT_GT(ink.size.width, 30); // two glyphs, not one
}

TEST_F(RenderTest, RotatedLayerTurnsAboutItsAnchor) {
    LayerPtr bar = solidLayer({100, 100, 100, 20}, kRed); // centre (150, 110)
    EXPECT_RGB(pixel(110, 110), 255, 0, 0, 2);
    Transform t;
    t.rotation = M_PI / 2;
    bar->setTransform(t);
    EXPECT_RGB(pixel(110, 110), 255, 255, 255, 2);
    EXPECT_RGB(pixel(150, 65), 255, 0, 0, 2);
    EXPECT_RGB(pixel(150, 155), 255, 0, 0, 2);
    EXPECT_RGB(pixel(165, 110), 255, 255, 255, 2);

    bar->setAnchorPoint({0, 0}); // now turns about its top-left corner, which stays at the position
    bar->setPosition({100, 100});
    EXPECT_RGB(pixel(90, 150), 255, 0, 0, 2);
    EXPECT_RGB(pixel(110, 150), 255, 255, 255, 2);
}

TEST_F(RenderTest, ClippingViewCutsItsChild) {
    auto box = make<View>(Rect(50, 50, 100, 100));
    auto child = make<View>(Rect(50, 50, 100, 100));
    child->setBackgroundColor(kRed);
    box->addSubview(child);
    root->addSubview(box);
    EXPECT_RGB(pixel(160, 160), 255, 0, 0, 2);
    box->setClipsToBounds(true);
    EXPECT_RGB(pixel(140, 140), 255, 0, 0, 2);
    EXPECT_RGB(pixel(160, 160), 255, 255, 255, 2);

    box->layer().setCornerRadius(20); // rounded clip cuts the corner too
    EXPECT_RGB(pixel(147, 147), 255, 255, 255, 2);
}

TEST_F(RenderTest, OpacityOfAViewAppliesToItsSubtreeAsOne) {
    auto group = make<View>(Rect(0, 0, 100, 100));
    auto red = make<View>(Rect(0, 0, 60, 60));
    auto blue = make<View>(Rect(40, 40, 60, 60));
    red->setBackgroundColor(kRed);
    blue->setBackgroundColor(kBlue);
    group->addSubview(red);
    group->addSubview(blue);
    group->setAlpha(0.5);
    root->addSubview(group);
    EXPECT_RGB(pixel(50, 50), 128, 128, 255, 2); // blue over white only: the red below does not show through
    EXPECT_RGB(pixel(10, 10), 255, 128, 128, 2);
}

TEST_F(RenderTest, RoundedBackgroundAndBorder) {
    LayerPtr box = solidLayer({100, 100, 60, 40}, kRed);
    box->setCornerRadius(10);
    box->setBorderWidth(3);
    box->setBorderColor(kBlue);
    EXPECT_RGB(pixel(100, 100), 255, 255, 255, 2);
    EXPECT_RGB(pixel(130, 101), 0, 0, 255, 2);
    EXPECT_RGB(pixel(130, 120), 255, 0, 0, 2);
}

namespace {
struct PieView : View {
    double progress = 0.25;
    bool drawsContent() const override { return true; }
    void drawRect(Canvas& c) override {
        Rect b = bounds();
        c.fillPie(b.center(), b.size.width / 2, -M_PI / 2, progress * 2 * M_PI - M_PI / 2, kRed);
    }
};
} // namespace

TEST_F(RenderTest, CustomDrawingOfAPieQuarter) {
    auto pie = make<PieView>(Rect(0, 0, 100, 100));
    root->addSubview(pie);
    EXPECT_RGB(pixel(70, 30), 255, 0, 0, 2);     // between 12 and 3 o'clock
    EXPECT_RGB(pixel(30, 30), 255, 255, 255, 2); // before 12 o'clock
    EXPECT_RGB(pixel(70, 70), 255, 255, 255, 2);
    EXPECT_FALSE(compositor().needsRedraw());
    pie->progress = 1;
    pie->setNeedsDisplay();
    EXPECT_TRUE(compositor().needsRedraw());
    EXPECT_RGB(pixel(30, 70), 255, 0, 0, 2);
}

TEST_F(RenderTest, TextLayerDrawsFromTheTopOfItsBounds) {
    auto text = std::make_shared<TextLayer>();
    text->setFrame({0, 0, 200, 60});
    text->setString("12");
    text->setFontName("ArialRoundedMTBold");
    text->setFontSize(14);
    text->setForegroundColor(Color::black());
    root->layer().addSublayer(text);
    Rect ink = inkBox({0, 0, 320, 100});
    ASSERT_FALSE(ink.isEmpty());
    EXPECT_LT(ink.maxY(), 20);
}

TEST_F(RenderTest, RedrawsOnlyAfterAChangeOrWhileAnAnimationMoves) {
    LayerPtr box = solidLayer({0, 0, 10, 10}, kRed);
    host->render();
    EXPECT_FALSE(compositor().needsRedraw());
    advance(1);
    EXPECT_FALSE(compositor().needsRedraw());
    box->setOpacity(0.5);
    EXPECT_TRUE(compositor().renderIfNeeded());
    EXPECT_FALSE(compositor().renderIfNeeded());

    auto a = Animation::basic("transform.translation.x");
    a->setBy(100.0);
    a->setDuration(1);
    a->setRemovedOnCompletion(false);
    a->setFillForwards(true);
    box->addAnimation(a, "move");
    EXPECT_TRUE(compositor().renderIfNeeded());
    advance(0.5);
    EXPECT_TRUE(compositor().renderIfNeeded());
    advance(1); // passes the end: one more frame shows the end value
    EXPECT_TRUE(compositor().renderIfNeeded());
    advance(1);
    EXPECT_FALSE(compositor().needsRedraw());
}

TEST_F(RenderTest, ScreenshotWritesTheScreenAsPng) {
    TempDir dir;
    auto path = dir / "shot.png";
    solidLayer({0, 0, 10, 10}, kRed);
    solidLayer({10, 0, 10, 10}, kGreen);
    solidLayer({20, 0, 10, 10}, kBlue);
    solidLayer({5, 5, 20, 20}, {0.2, 0.4, 0.6, 0.5}); // a veil over them
    ASSERT_TRUE(host->screenshot(path.string()));
    ImagePtr shot = Image::fromFile(path.string());
    ASSERT_TRUE(shot);
    ASSERT_EQ(shot->pixelWidth(), 320);
    ASSERT_EQ(shot->pixelHeight(), 480);
    // Every pixel as the screen has it.
    cairo_surface_t* read = shot->surface();
    cairo_surface_t* drawn = compositor().surface();
    cairo_surface_flush(read);
    int differing = 0;
    for (int y = 0; y < 480; ++y) {
        for (int x = 0; x < 320; ++x) {
            auto rgb = [&](cairo_surface_t* s) {
                const unsigned char* row =
                    cairo_image_surface_get_data(s) + y * cairo_image_surface_get_stride(s);
                std::uint32_t p;
                std::memcpy(&p, row + x * 4, 4);
                return p & 0xffffff;
            };
            differing += rgb(read) != rgb(drawn);
        }
    }
    EXPECT_EQ(differing, 0);
    EXPECT_FALSE(host->screenshot("/nonexistent-dir/shot.png"));
}

TEST(RenderScaleTest, TallScreenAtScaleTwoHasItsPixelSize) {
    Application::resetForTesting();
    {
        HeadlessHost host({{320, 568}, 2});
        EXPECT_EQ(host.compositor().pixelWidth(), 640);
        EXPECT_EQ(host.compositor().pixelHeight(), 1136);
        EXPECT_EQ(Application::getInstance().screenScale(), 2);
    }
    Application::resetForTesting();
}

// Pictures copied on at whole pixels go straight to the pixels; drawn in a
// group (alpha 1) they go through cairo's own paint. Both must agree to the
// byte, over a background of many colours, cut by a clip of whole pixels.
TEST(PictureCopyTest, StraightCopyEqualsCairosPaint) {
    ImagePtr translucent = makeImage({12, 9}, 1, [](Canvas& c) {
        for (int x = 0; x < 12; ++x)
            c.fillRect(Rect(x, 0, 1, 9), Color{x / 11.0, 0.3, 1 - x / 11.0, x / 11.0});
    });
    ImagePtr opaque = solidImage({7, 5}, kBlue);
    TextLayout text("塔楼 Tower", Font{"Arial-BoldMT", 13}, Color{1, 0.9, 0.2, 1}, {200, 40});
    struct Case {
        const char* what;
        std::function<void(Canvas&)> draw;
    } cases[] = {
        {"translucent, one for one", [&](Canvas& c) { c.drawImage(*translucent, Rect(3, 4, 12, 9)); }},
        {"opaque, one for one", [&](Canvas& c) { c.drawImage(*opaque, Rect(20, 2, 7, 5)); }},
        {"stretched", [&](Canvas& c) { c.drawImage(*translucent, Rect(1, 15, 30, 13)); }},
        {"sliced", [&](Canvas& c) { c.drawImage(*translucent->stretchable(4, 3), Rect(8, 30, 26, 17)); }},
        {"text", [&](Canvas& c) { c.drawLayout(text, {2.4, 50.6}); }},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        auto picture = [&](bool group) {
            cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 64, 72);
            {
                CairoCanvas canvas(surface);
                for (int y = 0; y < 72; y += 3)
                    canvas.fillRect(Rect(0, y, 64, 3), Color{(y % 7) / 6.0, (y % 5) / 4.0, 0.5, 1});
                canvas.clipRect(Rect(5, 3, 50, 60));
                if (group) canvas.beginTransparencyLayer();
                k.draw(canvas);
                if (group) canvas.endTransparencyLayer(1);
            }
            cairo_surface_flush(surface);
            const unsigned char* data = cairo_image_surface_get_data(surface);
            std::vector<unsigned char> bytes(data, data + cairo_image_surface_get_stride(surface) * 72);
            cairo_surface_destroy(surface);
            return bytes;
        };
        EXPECT_EQ(picture(false), picture(true));
    }
}

// A picture drawn at another size is resampled, and the copy kept only for
// a size asked for again, only while the picture lives, and within the
// budget: a picture that grows (a panel popping in) or is let go leaves no
// pixels behind, and a long run of pictures keeps no more than the budget.
TEST(ResampledCopyTest, CopiesAreKeptForSizesAskedAgainAndGoWithTheirPicture) {
    cairo_surface_t* target = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 200, 200);
    auto drawAt = [&](const Image& image, double width) {
        CairoCanvas canvas(target);
        canvas.drawImage(image, Rect(0, 0, width, 100));
    };
    ImagePtr growing = solidImage({100, 100}, kRed);
    size_t before = CairoCanvas::keptResampledBytes();
    for (int width = 101; width <= 140; ++width)
        drawAt(*growing, width);
    EXPECT_EQ(CairoCanvas::keptResampledBytes(), before) << "each size drawn once";

    ImagePtr still = solidImage({100, 100}, kBlue);
    cairo_surface_t* pixels = still->surface();
    drawAt(*still, 90); // frame after frame
    drawAt(*still, 90);
    size_t kept = CairoCanvas::keptResampledBytes();
    EXPECT_EQ(cairo_surface_get_reference_count(pixels), 1u) << "a kept copy does not hold the pixels";
    still.reset();
    EXPECT_EQ(kept - CairoCanvas::keptResampledBytes(), 90u * 100 * 4) << "the copy went with its picture";

    std::vector<ImagePtr> shown;
    for (int i = 0; i < 150; ++i) {
        shown.push_back(solidImage({100, 100}, Color{i / 150.0, 0, 1, 1}));
        drawAt(*shown.back(), 199);
        drawAt(*shown.back(), 199);
    }
    EXPECT_LE(CairoCanvas::keptResampledBytes(), CairoCanvas::kResampledBudget);
    cairo_surface_destroy(target);
}

// ---- Images

namespace {
struct ImageFiles : ::testing::Test {
    TempDir dir;
    std::string path(const char* name) { return (dir / name).string(); }
};
} // namespace

TEST_F(ImageFiles, DoubleResolutionFileIsPreferredOnScaleTwo) {
    solidImage({10, 8}, kRed)->writePng(path("a.png"));
    solidImage({10, 8}, kGreen, 2)->writePng(path("a@2x.png"));
    solidImage({10, 8}, kBlue)->writePng(path("b.png"));

    ImagePtr low = Image::fromFile(path("a.png"), 1);
    ImagePtr high = Image::fromFile(path("a.png"), 2);
    ImagePtr only = Image::fromFile(path("b.png"), 2);
    ASSERT_TRUE(low && high && only);
    EXPECT_EQ(low->scale(), 1);
    EXPECT_EQ(high->scale(), 2);
    EXPECT_EQ(high->size(), (Size{10, 8}));
    EXPECT_EQ(high->pixelWidth(), 20);
    EXPECT_EQ(only->scale(), 1);
    EXPECT_EQ(Image::fromFile(path("a@2x.png"))->scale(), 2);
}

TEST_F(ImageFiles, MissingOrBrokenFilesGiveNoImage) {
    EXPECT_FALSE(Image::fromFile(path("none.png"), 2));
    std::ofstream(path("bad.png")) << "not a png";
    EXPECT_FALSE(Image::fromFile(path("bad.png")));
    EXPECT_FALSE(Image::fromPngData("\x89PNG broken"));
    // Pictures from outside over 4096 pixels a side are refused before decoding.
    auto bytesOf = [&](ui::Size size) {
        solidImage(size, kRed)->writePng(path("wide.png"));
        std::ifstream in(path("wide.png"), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    EXPECT_TRUE(Image::fromPngData(bytesOf({4096, 1})));
    EXPECT_FALSE(Image::fromPngData(bytesOf({4097, 1})));
    EXPECT_TRUE(Image::fromFile(path("wide.png"))); // the game's own files may be large
    EXPECT_FALSE(Image::fromFile(dir.path().string()));
}

// A file image knows its size from the header and decodes on first use; a
// file cut short after its header shows transparent with one error line.
TEST_F(ImageFiles, PixelsOfAFileDecodeWhenFirstAskedFor) {
    solidImage({6, 4}, kGreen)->writePng(path("whole.png"));
    std::string bytes;
    {
        std::ifstream in(path("whole.png"), std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    std::ofstream(path("cut.png"), std::ios::binary) << bytes.substr(0, 40);

    LogCapture log; // taken away with the test, even when an assertion ends it early
    ImagePtr whole = Image::fromFile(path("whole.png"));
    ImagePtr cut = Image::fromFile(path("cut.png"));
    ASSERT_TRUE(whole && cut);
    EXPECT_EQ(cut->size(), (Size{6, 4}));
    EXPECT_TRUE(log.errors.empty()); // nothing decoded yet

    auto* green = cairo_image_surface_get_data(whole->stretchable(1, 1)->surface());
    EXPECT_EQ(green[1], 255);
    EXPECT_EQ(green[3], 255);
    cairo_surface_t* empty = cut->surface();
    EXPECT_EQ(cairo_image_surface_get_width(empty), 6);
    EXPECT_EQ(cairo_image_surface_get_data(empty)[3], 0);
    EXPECT_EQ(cut->surface(), empty); // decoded once
    // Decoded at once (files from outside), a cut file gives no image.
    EXPECT_FALSE(Image::fromFileNow(path("cut.png")));
    EXPECT_TRUE(Image::fromFileNow(path("whole.png")));
    ASSERT_EQ(log.errors.size(), 1u);
    EXPECT_NE(log.errors[0].find("cut.png"), std::string::npos);
}

// Pictures decoded together, on several threads: each once, the same pixels
// as one decoded alone; a picture named twice or decoded already is no trouble.
TEST_F(ImageFiles, PicturesDecodedTogetherAreEachDecodedOnce) {
    std::vector<ImagePtr> files;
    for (int i = 0; i < 12; ++i) {
        std::string name = "p" + std::to_string(i) + ".png";
        solidImage({3.0 + i, 4}, i % 2 ? kRed : kBlue)->writePng(path(name.c_str()));
        files.push_back(Image::fromFile(path(name.c_str())));
        ASSERT_TRUE(files.back());
    }
    cairo_surface_t* first = files[0]->surface();
    std::vector<const Image*> asked{files[0].get(), nullptr};
    for (const ImagePtr& f : files)
        asked.push_back(f.get());
    asked.push_back(files[5].get());
    Image::decodeTogether(asked);
    EXPECT_EQ(files[0]->surface(), first);
    for (int i = 0; i < 12; ++i) {
        SCOPED_TRACE(i);
        ASSERT_TRUE(files[i]->isDecoded());
        ImagePtr alone = Image::fromFileNow(path(("p" + std::to_string(i) + ".png").c_str()));
        cairo_surface_t* a = files[i]->surface();
        cairo_surface_t* b = alone->surface();
        ASSERT_EQ(cairo_image_surface_get_width(a), 3 + i);
        EXPECT_EQ(std::memcmp(cairo_image_surface_get_data(a), cairo_image_surface_get_data(b),
                              static_cast<size_t>(cairo_image_surface_get_stride(a)) * 4),
                  0);
    }
}

// Pictures decoded ahead on their own thread while the caller goes on: the
// caller that asks for the pixels meanwhile gets them whole, decoded once;
// a picture let go of before its turn is no trouble.
TEST_F(ImageFiles, PicturesDecodedAheadAreWholeWhenAskedForAtOnce) {
    std::vector<ImagePtr> files;
    for (int i = 0; i < 8; ++i) {
        std::string name = "a" + std::to_string(i) + ".png";
        solidImage({40.0 + i, 30}, i % 2 ? kRed : kGreen)->writePng(path(name.c_str()));
        files.push_back(Image::fromFile(path(name.c_str())));
        ASSERT_TRUE(files.back());
    }
    Image::decodeAhead({Image::fromFile(path("a0.png"))}); // let go of at once
    Image::decodeAhead(files);
    std::vector<cairo_surface_t*> first;
    for (int i = 0; i < 8; ++i) {
        SCOPED_TRACE(i);
        first.push_back(files[i]->surface());
        const unsigned char* px = cairo_image_surface_get_data(first.back());
        const int stride = cairo_image_surface_get_stride(first.back());
        // The last pixel of the last row: the whole picture is there.
        const unsigned char* last = px + static_cast<size_t>(29) * stride + (39 + i) * 4;
        EXPECT_EQ(last[3], 255);
        EXPECT_EQ(last[i % 2 ? 2 : 1], 255);
    }
    Image::decodeAhead(files); // decoded already: nothing to do
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(files[i]->surface(), first[i]);
}

TEST(ImageTest, ResizedAndCropped) {
    ImagePtr image = makeImage({20, 10}, 2, [](Canvas& c) {
        c.fillRect({0, 0, 10, 10}, kRed);
        c.fillRect({10, 0, 10, 10}, kGreen);
    });
    ImagePtr small = image->resized({5, 5});
    EXPECT_EQ(small->pixelWidth(), 5);
    EXPECT_EQ(small->scale(), 1);

    ImagePtr right = image->cropped({20, 0, 20, 20});
    ASSERT_TRUE(right);
    EXPECT_EQ(right->scale(), 2);
    EXPECT_EQ(right->size(), (Size{10, 10}));
    auto* px = cairo_image_surface_get_data(right->surface());
    EXPECT_EQ(px[1], 255); // green channel of the first pixel (BGRA)
    EXPECT_EQ(px[2], 0);
    EXPECT_FALSE(image->cropped({40, 0, 10, 10}));

    ImagePtr stretchy = image->stretchable(3, 4);
    EXPECT_TRUE(stretchy->isStretchable());
    EXPECT_EQ(stretchy->leftCap(), 3);
    EXPECT_EQ(stretchy->topCap(), 4);
    EXPECT_FALSE(image->isStretchable());
}

// Where a picture's pixels show at all and where they are wholly opaque
// (pixel boxes), which the compositor draws and hides damage by.
TEST(PictureLookTest, InkAndOpaqueBoxes) {
    const Color solid{0.3, 0.5, 0.7, 1}, veil{0.3, 0.5, 0.7, 0.5};
    struct Case {
        const char* what;
        std::function<void(Canvas&)> draw; // on 10 × 8 pixels
        Image::PixelBox ink, core;
    };
    const std::vector<Case> cases = {
        {"opaque", [&](Canvas& c) { c.fillRect({0, 0, 10, 8}, solid); }, {0, 0, 10, 8}, {0, 0, 10, 8}},
        {"a clear rim", [&](Canvas& c) { c.fillRect({2, 1, 6, 5}, solid); }, {2, 1, 6, 5}, {2, 1, 6, 5}},
        {"an L, the larger arm", [&](Canvas& c) {
             c.fillRect({0, 0, 3, 8}, solid);
             c.fillRect({3, 5, 7, 3}, solid);
         }, {0, 0, 10, 8}, {0, 5, 10, 3}},
        {"translucent", [&](Canvas& c) { c.fillRect({1, 1, 4, 4}, veil); }, {1, 1, 4, 4}, {}},
        {"clear", [](Canvas&) {}, {}, {}},
    };
    for (const Case& c : cases) {
        ImagePtr picture = makeImage({10, 8}, 1, c.draw);
        EXPECT_EQ(picture->inkBox(), c.ink) << c.what;
        EXPECT_EQ(picture->opaqueBox(), c.core) << c.what;
        EXPECT_EQ(picture->isOpaque(), c.core == (Image::PixelBox{0, 0, 10, 8})) << c.what;
    }
}
