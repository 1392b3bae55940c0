// The game reads its PNG pictures itself, straight into the ARGB32 surface
// it draws from. Every kind of PNG must come out byte for byte as cairo's
// own reader (and its RGB24 painted to ARGB32) gives it: the screenshots are
// compared pixel for pixel, and the art tool and downloads make all kinds.
#include "PngStreams.h"
#include "UiTestSupport.h"
#include "platform/TempDir.h"

#include "platform/AtomicFile.h"

#include "ui/Image.h"

#include <gtest/gtest.h>

#include <cairo.h>
#include <png.h>

#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include <sys/resource.h>

using ui::Image;
using ui::ImagePtr;

namespace {

struct PngKind {
    const char* name;
    int colorType;
    int depth;
    bool transparentEntry; // a tRNS chunk
    bool interlaced;
    bool notes = false; // texts, gamma, significant bits, pixel size, background, time
};

// Writes a 13 × 7 PNG of the kind with random samples (and a random palette).
void writePng(const std::string& path, const PngKind& kind, unsigned seed) {
    const int width = 13, height = 7;
    std::mt19937 random(seed);
    auto sample = [&](int bits) { return static_cast<unsigned>(random() % (1u << bits)); };
    const unsigned transparent = sample(8); // the colour a tRNS chunk names (grey, or R = G = B)
    FILE* file = std::fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    ASSERT_EQ(setjmp(png_jmpbuf(png)), 0);
    png_init_io(png, file);
    png_set_IHDR(png, info, width, height, kind.depth, kind.colorType,
                 kind.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    if (kind.colorType == PNG_COLOR_TYPE_PALETTE) {
        std::vector<png_color> palette(1u << kind.depth);
        for (png_color& c : palette)
            c = {static_cast<png_byte>(sample(8)), static_cast<png_byte>(sample(8)),
                 static_cast<png_byte>(sample(8))};
        png_set_PLTE(png, info, palette.data(), static_cast<int>(palette.size()));
        if (kind.transparentEntry) {
            std::vector<png_byte> alpha(palette.size());
            for (png_byte& a : alpha)
                a = static_cast<png_byte>(random() % 3 == 0 ? 0 : sample(8));
            png_set_tRNS(png, info, alpha.data(), static_cast<int>(alpha.size()), nullptr);
        }
    } else if (kind.transparentEntry) {
        png_color_16 key{};
        key.gray = key.red = key.green = key.blue = static_cast<png_uint_16>(transparent);
        png_set_tRNS(png, info, nullptr, 0, &key);
    }
    if (kind.notes) {
        char key[] = "Comment", text[] = "塔楼 tower", longKey[] = "Description";
        std::string longText(5000, 'x');
        png_text notes[2] = {};
        notes[0].compression = PNG_TEXT_COMPRESSION_NONE;
        notes[0].key = key;
        notes[0].text = text;
        notes[1].compression = PNG_TEXT_COMPRESSION_zTXt;
        notes[1].key = longKey;
        notes[1].text = longText.data();
        png_set_text(png, info, notes, 2);
        png_set_gAMA(png, info, 1 / 1.8);
        png_color_8 bits{5, 6, 5, 4, 3};
        png_set_sBIT(png, info, &bits);
        png_set_pHYs(png, info, 2835, 2835, PNG_RESOLUTION_METER);
        png_color_16 background{0, 10, 20, 30, 40};
        png_set_bKGD(png, info, &background);
        png_time time{2024, 5, 6, 7, 8, 9};
        png_set_tIME(png, info, &time);
    }
    png_write_info(png, info);
    const int channels = png_get_channels(png, info);
    const size_t rowBytes = png_get_rowbytes(png, info);
    std::vector<std::vector<png_byte>> rows(height, std::vector<png_byte>(rowBytes));
    for (auto& row : rows) {
        // Whole samples packed at the PNG's depth, big-endian for 16 bits.
        const int samples = width * channels;
        for (int i = 0; i < samples; ++i) {
            unsigned v = sample(kind.depth);
            // Some fully transparent and fully opaque alpha samples too.
            if ((kind.colorType & PNG_COLOR_MASK_ALPHA) && i % channels == channels - 1 && random() % 3 == 0)
                v = random() % 2 ? 0 : (1u << kind.depth) - 1;
            if (kind.depth == 16) {
                row[2 * i] = static_cast<png_byte>(v >> 8);
                row[2 * i + 1] = static_cast<png_byte>(v);
            } else if (kind.depth == 8) {
                row[i] = static_cast<png_byte>(v);
            } else {
                const int perByte = 8 / kind.depth, shift = 8 - kind.depth * (i % perByte + 1);
                row[i / perByte] |= static_cast<png_byte>(v << shift);
            }
        }
        // The colour a tRNS chunk makes transparent shows up now and then.
        if (kind.transparentEntry && kind.colorType != PNG_COLOR_TYPE_PALETTE) {
            const int x = static_cast<int>(random() % width);
            for (int c = 0; c < channels; ++c)
                row[x * channels + c] = static_cast<png_byte>(transparent);
        }
    }
    std::vector<png_bytep> pointers;
    for (auto& row : rows)
        pointers.push_back(row.data());
    png_write_image(png, pointers.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    std::fclose(file);
}

// Cairo's reading of the file, as ARGB32.
cairo_surface_t* cairoReading(const std::string& path) {
    cairo_surface_t* read = cairo_image_surface_create_from_png(path.c_str());
    if (cairo_surface_status(read) != CAIRO_STATUS_SUCCESS) return read;
    cairo_surface_t* out = cairo_image_surface_create(
        CAIRO_FORMAT_ARGB32, cairo_image_surface_get_width(read), cairo_image_surface_get_height(read));
    cairo_t* cr = cairo_create(out);
    cairo_set_source_surface(cr, read, 0, 0);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_destroy(read);
    return out;
}

TEST(PngDecodeTest, EveryKindOfPngReadsAsCairoReadsIt) {
    const PngKind kinds[] = {
        {"grey 1 bit", PNG_COLOR_TYPE_GRAY, 1, false, false},
        {"grey 2 bits", PNG_COLOR_TYPE_GRAY, 2, false, false},
        {"grey 4 bits", PNG_COLOR_TYPE_GRAY, 4, false, false},
        {"grey 8 bits", PNG_COLOR_TYPE_GRAY, 8, false, false},
        {"grey 16 bits", PNG_COLOR_TYPE_GRAY, 16, false, false},
        {"grey with a transparent shade", PNG_COLOR_TYPE_GRAY, 8, true, false},
        {"grey and alpha", PNG_COLOR_TYPE_GRAY_ALPHA, 8, false, false},
        {"grey and alpha, 16 bits", PNG_COLOR_TYPE_GRAY_ALPHA, 16, false, false},
        {"palette 1 bit", PNG_COLOR_TYPE_PALETTE, 1, false, false},
        {"palette 2 bits", PNG_COLOR_TYPE_PALETTE, 2, false, false},
        {"palette 4 bits", PNG_COLOR_TYPE_PALETTE, 4, false, false},
        {"palette 8 bits", PNG_COLOR_TYPE_PALETTE, 8, false, false},
        {"palette with translucent entries", PNG_COLOR_TYPE_PALETTE, 8, true, false},
        {"RGB", PNG_COLOR_TYPE_RGB, 8, false, false},
        {"RGB 16 bits", PNG_COLOR_TYPE_RGB, 16, false, false},
        {"RGB with a transparent colour", PNG_COLOR_TYPE_RGB, 8, true, false},
        {"RGBA", PNG_COLOR_TYPE_RGB_ALPHA, 8, false, false},
        {"RGBA 16 bits", PNG_COLOR_TYPE_RGB_ALPHA, 16, false, false},
        {"RGB interlaced", PNG_COLOR_TYPE_RGB, 8, false, true},
        {"RGBA interlaced", PNG_COLOR_TYPE_RGB_ALPHA, 8, false, true},
        {"palette 4 bits interlaced", PNG_COLOR_TYPE_PALETTE, 4, true, true},
        // The reader passes over the chunks that hold no pixels.
        {"RGBA with notes", PNG_COLOR_TYPE_RGB_ALPHA, 8, false, false, true},
        {"palette with translucent entries and notes", PNG_COLOR_TYPE_PALETTE, 8, true, false, true},
    };
    TempDir dir;
    unsigned seed = 1;
    for (const PngKind& kind : kinds) {
        SCOPED_TRACE(kind.name);
        const std::string path = (dir / "picture.png").string();
        writePng(path, kind, seed++);
        cairo_surface_t* expected = cairoReading(path);
        ASSERT_EQ(cairo_surface_status(expected), CAIRO_STATUS_SUCCESS);
        for (ImagePtr image : {Image::fromFileNow(path), Image::fromFile(path)}) {
            ASSERT_TRUE(image);
            cairo_surface_t* got = image->surface();
            ASSERT_EQ(cairo_image_surface_get_format(got), CAIRO_FORMAT_ARGB32);
            ASSERT_EQ(cairo_image_surface_get_width(got), 13);
            ASSERT_EQ(cairo_image_surface_get_height(got), 7);
            for (int y = 0; y < 7; ++y) {
                const unsigned char* a =
                    cairo_image_surface_get_data(got) + y * cairo_image_surface_get_stride(got);
                const unsigned char* b =
                    cairo_image_surface_get_data(expected) + y * cairo_image_surface_get_stride(expected);
                EXPECT_EQ(std::memcmp(a, b, 13 * 4), 0) << "row " << y;
            }
        }
        cairo_surface_destroy(expected);
    }
}

// The surface's pixels, row by row, as bytes.
std::string pixelsOf(cairo_surface_t* surface) {
    cairo_surface_flush(surface);
    const int width = cairo_image_surface_get_width(surface),
              height = cairo_image_surface_get_height(surface);
    std::string out;
    for (int y = 0; y < height; ++y)
        out.append(reinterpret_cast<const char*>(cairo_image_surface_get_data(surface)) +
                       static_cast<size_t>(y) * cairo_image_surface_get_stride(surface),
                   static_cast<size_t>(width) * 4);
    return out;
}

// A compressed stream may go on past the rows the header declares (a small
// file can hold gigabytes more). Reading ends with the last row: here what
// follows it is cut short, which only a reader that goes on would find. A
// stream larger than its pixels could ever need is refused unread.
TEST(PngDecodeTest, ReadingEndsWithTheLastRowAndAStreamOutOfProportionIsRefused) {
    std::mt19937 random(7);
    std::string noise(64 << 10, '\0');
    for (char& c : noise)
        c = static_cast<char>(random());
    const std::string zeros(256 << 10, '\0');
    struct Case {
        const char* what;
        PngKind kind;
        // After the rows: data compressed with them, and whether the file is cut inside it.
        const std::string& more;
        bool cut;
        bool reads;
    };
    const Case cases[] = {
        {"RGBA, cut after its rows", {"RGBA", PNG_COLOR_TYPE_RGB_ALPHA, 8, false, false}, zeros, true, true},
        {"palette, cut after its rows",
         {"palette", PNG_COLOR_TYPE_PALETTE, 4, true, false},
         zeros,
         true,
         true},
        // 7 rows: the last pass holds rows 1, 3 and 5, and the last row is in none of its rows.
        {"interlaced, cut after its rows",
         {"RGB interlaced", PNG_COLOR_TYPE_RGB, 8, false, true},
         zeros,
         true,
         true},
        {"zeros past the rows, whole",
         {"RGBA", PNG_COLOR_TYPE_RGB_ALPHA, 8, false, false},
         zeros,
         false,
         true},
        {"64 KiB that do not compress past 13 x 7 grey bits",
         {"grey 1 bit", PNG_COLOR_TYPE_GRAY, 1, false, false},
         noise,
         false,
         false},
    };
    TempDir dir;
    unsigned seed = 100;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = (dir / "picture.png").string();
        writePng(path, c.kind, seed++);
        const std::string original = *platform::AtomicFile::readFile(path);
        std::vector<std::string> stream = pngtest::deflateParts({pngtest::inflatedRows(original), c.more});
        if (c.cut) stream[1].resize(stream[1].size() / 2);
        const std::string bytes = pngtest::withIdats(original, stream, !c.cut);
        ASSERT_TRUE(platform::AtomicFile::writeFileAtomically(dir / "changed.png", bytes));
        for (ImagePtr image :
             {Image::fromPngData(bytes), Image::fromFileNow((dir / "changed.png").string())}) {
            EXPECT_EQ(image != nullptr, c.reads);
            if (!image || !c.reads) continue;
            ImagePtr expected = Image::fromFileNow(path);
            ASSERT_TRUE(expected);
            EXPECT_EQ(pixelsOf(image->surface()), pixelsOf(expected->surface()));
        }
    }
}

// The process's largest resident size so far, in kilobytes.
long peakKilobytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// A 1 × 1 picture whose next chunk says it holds 2 GB, and nothing after (41
// bytes). The reader passes over the chunks that hold no pixels without
// reading them into memory: the file is refused (it ends early) at no cost.
TEST(PngDecodeTest, AChunkThatClaimsGigabytesTakesNoMemory) {
    std::string header = uitest::pngBytesOf(uitest::solidImage({1, 1}, {1, 0, 0, 1})->surface());
    header.resize(33); // the signature and the header chunk
    ASSERT_EQ(header.compare(12, 4, "IHDR"), 0);
    for (const char* type : {"tEXt", "zTXt", "iTXt", "sPLT", "pCAL", "sCAL"}) {
        SCOPED_TRACE(type);
        const std::string bytes = header + std::string("\x7f\xff\xff\xff", 4) + type;
        ASSERT_EQ(bytes.size(), 41u);
        const long before = peakKilobytes();
        EXPECT_FALSE(Image::fromPngData(bytes));
        EXPECT_LT(peakKilobytes() - before, 8 << 10) << "kilobytes more at the peak";
    }
}

} // namespace
