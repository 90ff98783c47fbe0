// The check of a BMP file's headers, on crafted files with each field at its
// boundary: the largest value accepted and the smallest refused. Every file
// the check accepts is then loaded and drawn the way the game does it.
#include "world/bmp_header.h"

#include <allegro.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>

#include "bmp_builder.h"
#include "process.h"

namespace rerador {
// A failed expectation names the faults in words.
void PrintTo(BmpFault fault, std::ostream* out)
{
    *out << describe_bmp_fault(fault);
}
}  // namespace rerador

using namespace rerador;
using bmp_builder::BITFIELDS;
using bmp_builder::lying_header;
using bmp_builder::MASKS_888;
using bmp_builder::Recipe;
using bmp_builder::recipe;

namespace {

constexpr std::int64_t SIDE = PICTURE_SIDE_MAX;
constexpr std::uint32_t OS2 = BMP_OS2_INFO_SIZE;
constexpr std::int64_t WIN_HEADERS = BMP_FILE_HEADER_SIZE + BMP_WINDOWS_INFO_SIZE;
const std::vector<std::uint32_t> MASKS_555 = {0x7c00, 0x03e0, 0x001f};
const std::vector<std::uint32_t> MASKS_565 = {0xf800, 0x07e0, 0x001f};

struct Case {
    const char* name;
    Recipe recipe;
    BmpFault expected;
};

// One row per field at its boundary; a row's lambda changes the default Recipe,
// a small 8-bit picture with its palette.
// clang-format off
const Case CASES[] = {
    // The project's own kind of picture, and the other depths the loader converts.
    {"8-bit with its palette", Recipe{}, BmpFault::none},
    {"8-bit without a palette", recipe([](Recipe& s) { s.colours = 0; }), BmpFault::none},
    {"1-bit", recipe([](Recipe& s) { s.bits = 1; s.width = 33; }), BmpFault::none},
    {"4-bit", recipe([](Recipe& s) { s.bits = 4; s.width = 9; }), BmpFault::none},
    {"16-bit", recipe([](Recipe& s) { s.bits = 16; }), BmpFault::none},
    {"24-bit, rows padded", recipe([](Recipe& s) { s.bits = 24; s.width = 3; }), BmpFault::none},
    {"24-bit with a palette",
     recipe([](Recipe& s) { s.bits = 24; s.colours = 256; s.colours_used = 256; }), BmpFault::none},
    {"32-bit", recipe([](Recipe& s) { s.bits = 32; }), BmpFault::none},
    {"OS/2 8-bit", recipe([](Recipe& s) { s.info_size = OS2; }), BmpFault::none},
    {"OS/2 24-bit", recipe([](Recipe& s) { s.info_size = OS2; s.bits = 24; }), BmpFault::none},

    // Dimensions whose product overflows 32 bits, or merely enormous ones.
    {"65536 x 65537", lying_header("huge"), BmpFault::too_large},
    {"24-bit width near 2^30 * 4/3",
     recipe([](Recipe& s) { s.bits = 24; s.width = 1431655766; s.height = 1; s.pixel_bytes = 0; }),
     BmpFault::too_large},
    {"40000 x 40000",
     recipe([](Recipe& s) { s.width = 40000; s.height = 40000; s.pixel_bytes = 0; }),
     BmpFault::too_large},
    {"2^31 - 1 x 1",
     recipe([](Recipe& s) { s.width = INT32_MAX; s.height = 1; s.pixel_bytes = 0; }),
     BmpFault::too_large},
    {"largest sides, 32-bit",
     recipe([](Recipe& s) { s.bits = 32; s.width = SIDE; s.height = SIDE; }), BmpFault::none},
    {"one column too wide", recipe([](Recipe& s) { s.width = SIDE + 1; s.height = 1; }),
     BmpFault::too_large},
    {"one row too tall", recipe([](Recipe& s) { s.width = 1; s.height = SIDE + 1; }),
     BmpFault::too_large},
    {"OS/2 largest sides",
     recipe([](Recipe& s) { s.info_size = OS2; s.width = SIDE; s.height = SIDE; }), BmpFault::none},
    {"OS/2 65535 rows",
     recipe([](Recipe& s) { s.info_size = OS2; s.height = 65535; s.pixel_bytes = 0; }),
     BmpFault::too_large},

    // Top-down rows, and no pixels at all.
    {"top down, one row", recipe([](Recipe& s) { s.height = -1; }), BmpFault::top_down},
    {"top down, -2^31 rows", lying_header("top-down"), BmpFault::top_down},
    {"top down, -(2^31 - 1) rows",
     recipe([](Recipe& s) { s.height = -INT32_MAX; s.pixel_bytes = 0; }), BmpFault::top_down},
    {"one row", recipe([](Recipe& s) { s.height = 1; }), BmpFault::none},
    {"height 0", recipe([](Recipe& s) { s.height = 0; }), BmpFault::no_pixels},
    {"one column", recipe([](Recipe& s) { s.width = 1; }), BmpFault::none},
    {"width 0", recipe([](Recipe& s) { s.width = 0; }), BmpFault::no_pixels},
    {"width -1", recipe([](Recipe& s) { s.width = -1; s.pixel_bytes = 12; }), BmpFault::no_pixels},

    // Compression.
    {"RLE8", lying_header("rle8"), BmpFault::run_length},
    {"RLE4", recipe([](Recipe& s) { s.bits = 4; s.compression = bmp_builder::RLE4; }),
     BmpFault::run_length},
    {"JPEG inside", recipe([](Recipe& s) { s.compression = 4; }), BmpFault::unknown_compression},
    {"compression 2^32 - 1", recipe([](Recipe& s) { s.compression = UINT32_MAX; }),
     BmpFault::unknown_compression},

    // Bit fields: only the loader's masks, at their bit count, with all their pixels.
    {"bit fields 5-5-5",
     recipe([](Recipe& s) { s.bits = 16; s.compression = BITFIELDS; s.masks = MASKS_555; }),
     BmpFault::none},
    {"bit fields 5-6-5",
     recipe([](Recipe& s) { s.bits = 16; s.compression = BITFIELDS; s.masks = MASKS_565; }),
     BmpFault::none},
    {"bit fields 8-8-8",
     recipe([](Recipe& s) { s.bits = 32; s.compression = BITFIELDS; s.masks = MASKS_888; }),
     BmpFault::none},
    {"bit fields without pixel data", lying_header("empty-bit-fields"), BmpFault::pixels_outside},
    {"bit fields one byte short",
     recipe([](Recipe& s) {
         s.bits = 32; s.compression = BITFIELDS; s.masks = MASKS_888;
         s.pixel_bytes = 4 * 4 * 3 - 1; }),
     BmpFault::pixels_outside},
    {"bit fields without masks",
     recipe([](Recipe& s) { s.bits = 32; s.compression = BITFIELDS; s.pixel_bytes = 0; }),
     BmpFault::bit_fields},
    {"bit fields with the offset inside the masks",
     recipe([](Recipe& s) {
         s.bits = 32; s.compression = BITFIELDS; s.masks = MASKS_888; s.offset = WIN_HEADERS; }),
     BmpFault::offset_outside},
    {"bit fields 8-8-8 at 24 bits",
     recipe([](Recipe& s) { s.bits = 24; s.compression = BITFIELDS; s.masks = MASKS_888; }),
     BmpFault::bit_fields},
    {"bit fields with blue and red swapped",
     recipe([](Recipe& s) {
         s.bits = 32; s.compression = BITFIELDS; s.masks = {0xff, 0xff00, 0xff0000}; }),
     BmpFault::bit_fields},

    // Bits per pixel.
    {"0 bits", recipe([](Recipe& s) { s.bits = 0; s.colours = 0; }), BmpFault::bit_count},
    {"2 bits", recipe([](Recipe& s) { s.bits = 2; }), BmpFault::bit_count},
    {"15 bits", recipe([](Recipe& s) { s.bits = 15; }), BmpFault::bit_count},
    {"33 bits", recipe([](Recipe& s) { s.bits = 33; }), BmpFault::bit_count},

    // Palettes: at most as many colours as the pixels can index.
    {"8-bit, 257 colours", recipe([](Recipe& s) { s.colours = 257; }), BmpFault::palette_too_large},
    {"4-bit, 16 colours", recipe([](Recipe& s) { s.bits = 4; s.colours = 16; }), BmpFault::none},
    {"4-bit, 17 colours", recipe([](Recipe& s) { s.bits = 4; s.colours = 17; }),
     BmpFault::palette_too_large},
    {"1-bit, 3 colours", recipe([](Recipe& s) { s.bits = 1; s.colours = 3; }),
     BmpFault::palette_too_large},
    {"8-bit, 256 colours used", recipe([](Recipe& s) { s.colours_used = 256; }), BmpFault::none},
    {"8-bit, 257 colours used", recipe([](Recipe& s) { s.colours_used = 257; }),
     BmpFault::palette_too_large},
    {"OS/2, 257 colours", recipe([](Recipe& s) { s.info_size = OS2; s.colours = 257; }),
     BmpFault::palette_too_large},

    // Where the pixel data start and end.
    {"offset 2^31 - 1",
     recipe([](Recipe& s) { s.offset = INT32_MAX; s.file_size = 2000; s.declared_size = 0; }),
     BmpFault::offset_outside},
    {"offset inside the headers",
     recipe([](Recipe& s) { s.colours = 0; s.offset = WIN_HEADERS - 1; }), BmpFault::offset_outside},
    {"offset 0", recipe([](Recipe& s) { s.offset = 0; }), BmpFault::offset_outside},
    {"pixel data one byte short",
     recipe([](Recipe& s) { s.bits = 24; s.width = 3; s.pixel_bytes = 12 * 3 - 1; }),
     BmpFault::pixels_outside},

    // The headers themselves.
    {"V4 header", recipe([](Recipe& s) { s.info_size = 108; }), BmpFault::header_form},
    {"V5 header", recipe([](Recipe& s) { s.info_size = 124; }), BmpFault::header_form},
    {"OS/2 2.x header", recipe([](Recipe& s) { s.info_size = 64; }), BmpFault::header_form},
    {"declared size 0", recipe([](Recipe& s) { s.declared_size = 0; }), BmpFault::none},
    {"declared size one byte too many",
     recipe([](Recipe& s) { s.declared_size = bmp_builder::craft(Recipe{}).size + 1; }),
     BmpFault::cut_short},
    {"cut inside its info header",
     recipe([](Recipe& s) { s.file_size = WIN_HEADERS - 1; s.declared_size = 0; }),
     BmpFault::ends_in_header},
};
// clang-format on

bool loads_and_draws(const std::string& path, const Recipe& recipe)
{
    set_color_conversion(COLORCONV_TOTAL | COLORCONV_KEEP_TRANS);
    BITMAP* picture = load_bitmap(path.c_str(), nullptr);
    if (picture == nullptr) {
        return false;
    }
    const bool right_size = picture->w == recipe.width && picture->h == recipe.height &&
                            bitmap_color_depth(picture) == 8;
    BITMAP* target = create_bitmap(picture->w, picture->h);
    masked_blit(picture, target, 0, 0, 0, 0, picture->w, picture->h);
    destroy_bitmap(target);
    destroy_bitmap(picture);
    return right_size;
}

}  // namespace

TEST(BmpHeader, EachFieldAtItsBoundary)
{
    const std::string dir = test_process::make_temp_dir();
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.name);
        const bmp_builder::Crafted file = bmp_builder::craft(c.recipe);
        EXPECT_EQ(check_bmp_head(file.head.data(), file.head.size(), file.size), c.expected);
        if (c.expected == BmpFault::none) {
            const std::string path = dir + "/accepted.bmp";
            ASSERT_TRUE(bmp_builder::write(file, path));
            std::FILE* written = std::fopen(path.c_str(), "rb");
            ASSERT_NE(written, nullptr);
            EXPECT_EQ(check_bmp_file(written), BmpFault::none);
            std::fclose(written);
            EXPECT_TRUE(loads_and_draws(path, c.recipe));
        }
    }
    test_process::remove_tree(dir);
}

// A file that stops inside its headers, at every length, is refused before
// any field past its end is read; without "BM" it is left to the loader.
TEST(BmpHeader, FileEndingInsideItsHeaders)
{
    const bmp_builder::Crafted whole = bmp_builder::craft(Recipe{});
    for (std::size_t length = 0; length < WIN_HEADERS; ++length) {
        SCOPED_TRACE(length);
        const BmpFault fault = check_bmp_head(whole.head.data(), length, length);
        if (length < 2) {
            EXPECT_EQ(fault, BmpFault::not_bmp);
        } else if (length < 6) {
            EXPECT_EQ(fault, BmpFault::ends_in_header);
        } else {
            // The declared size, when it is there, already says the file is short.
            EXPECT_EQ(fault, BmpFault::cut_short);
        }
    }
    const std::uint8_t text[] = "this is a text file, not a picture\n";
    EXPECT_EQ(check_bmp_head(text, sizeof text - 1, sizeof text - 1), BmpFault::not_bmp);
}

// The same file cut at every length with a declared size of 0, which declares
// none: each field is missing in turn.
TEST(BmpHeader, UndeclaredSizeEndingInsideItsHeaders)
{
    const bmp_builder::Crafted whole =
        bmp_builder::craft(recipe([](Recipe& s) { s.declared_size = 0; }));
    for (std::size_t length = 2; length < WIN_HEADERS; ++length) {
        SCOPED_TRACE(length);
        EXPECT_EQ(check_bmp_head(whole.head.data(), length, length), BmpFault::ends_in_header);
    }
}
