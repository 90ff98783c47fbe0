// The nine picture files the build draws into the data folder (the tests'
// working directory), and the desktop icons beside it: their format, their
// transparency, how the game loads them, and that drawing them is
// repeatable.
#include "art/pictures.h"

#include <allegro.h>
#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "art/png_file.h"
#include "process.h"
#include "view/layout.h"
#include "world/tuning.h"

using pictures::Picture;

namespace {

using Bytes = std::vector<std::uint8_t>;

// A file that can't be opened gives an empty vector and no error. The parsers turn that into a
// blank Bmp or a Png with crcs_ok false, which the callers' checks then catch.
Bytes read_file(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The caller must make sure that four bytes exist at the offset. The top byte is cast before the
// shift because a uint8_t is promoted to int, where 0x80 << 24 would not fit. Bytes 36 04 00 00
// (hex) give 0x436 = 1078.
std::uint32_t le32(const Bytes& b, std::size_t at)
{
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<std::uint32_t>(b[at + 3]) << 24;
}

// PNG stores its numbers with the highest byte first, the reverse of BMP.
std::uint32_t be32(const Bytes& b, std::size_t at)
{
    return static_cast<std::uint32_t>(b[at]) << 24 | b[at + 1] << 16 | b[at + 2] << 8 | b[at + 3];
}

// An uncompressed 8-bit BMP read straight from its bytes, independently of
// the library: header fields, palette and indices (top row first).
struct Bmp {
    int w = 0;
    int h = 0;
    int bits = 0;
    std::uint32_t compression = 0;
    std::vector<std::uint8_t> palette_bgr;  // 256 x (b, g, r)
    std::vector<std::uint8_t> index;        // w x h

    // There is no range check: an x equal to w would silently read the first pixel of the next
    // row. Callers assert the size of index before they use this.
    int at(int x, int y) const
    {
        return index[static_cast<std::size_t>(y) * w + x];
    }
};

// Input that isn't accepted returns early with an empty index, and perhaps with header fields
// already filled in. Tests therefore check the size of index or palette_bgr before they read
// pixels or colours.
Bmp parse_bmp(const Bytes& b)
{
    Bmp bmp;
    // 54 bytes are the 14-byte file header and a 40-byte information header, enough for the fixed
    // fields read below.
    if (b.size() < 54 || b[0] != 'B' || b[1] != 'M') {
        return bmp;
    }
    // The pixel offset counts from the start of the file. The palette has no offset of its own; it
    // follows the information header, at byte 14 + 40 = 54 for a 40-byte one.
    const std::uint32_t pixels = le32(b, 10);
    const std::uint32_t header = le32(b, 14);
    bmp.w = static_cast<std::int32_t>(le32(b, 18));
    bmp.h = static_cast<std::int32_t>(le32(b, 22));
    bmp.bits = b[28] | b[29] << 8;
    bmp.compression = le32(b, 30);
    // A height above 0 means that the rows are stored bottom up, the order the loop below expects.
    // The size bound makes the whole palette readable: 14 + 40 + 1024 = 1078 bytes.
    if (bmp.bits != 8 || bmp.h <= 0 || b.size() < 14 + header + 256 * 4) {
        return bmp;
    }
    for (int i = 0; i < 256; ++i) {
        // A palette entry takes four bytes in the file, of which the fourth carries no colour and
        // is dropped.
        const std::size_t at = 14 + header + 4 * i;
        bmp.palette_bgr.insert(bmp.palette_bgr.end(), {b[at], b[at + 1], b[at + 2]});
    }
    // Stored rows are padded to a multiple of four bytes: the cannon's 41 pixels take 44 bytes and
    // the wall tile's 65 take 68.
    const int stride = (bmp.w + 3) / 4 * 4;
    for (int y = 0; y < bmp.h; ++y) {
        // Row 0 of the result is the last one stored: for a height of 45, y = 0 reads stored row
        // 44. Copying w bytes leaves the padding behind.
        const std::size_t row = pixels + static_cast<std::size_t>(bmp.h - 1 - y) * stride;
        bmp.index.insert(bmp.index.end(), b.begin() + row, b.begin() + row + bmp.w);
    }
    return bmp;
}

Bmp read_bmp(const char* name)
{
    return parse_bmp(read_file(name));
}

// Widens a palette component from 0..63 to 0..255 by repeating its top two bits at the bottom, so
// that both ends are reached: 0 stays 0, 32 becomes 130 and 63 becomes 252 + 3 = 255.
int scale6(int v)
{
    return (v << 2) | (v >> 4);
}

// The picture as the game loads it.
BITMAP* load_as_game(const char* name)
{
    // This is a global setting of the library and stays in force after the call. load_bitmap()
    // converts to the current colour depth, so the setting has to come first. The caller owns the
    // returned bitmap and must destroy it.
    set_color_conversion(COLORCONV_TOTAL | COLORCONV_KEEP_TRANS);
    return load_bitmap(name, nullptr);
}

bool is_border(int x, int y, int w, int h)
{
    return x == 0 || y == 0 || x == w - 1 || y == h - 1;
}

// Screen distance between two palette colours.
double colour_distance(int a, int b)
{
    // Components are widened first, so distances are on the 0..255 scale; the largest possible one
    // is 255 times the square root of 3, about 442.
    const RGB& p = default_palette[a];
    const RGB& q = default_palette[b];
    return std::sqrt(std::pow(scale6(p.r) - scale6(q.r), 2) +
                     std::pow(scale6(p.g) - scale6(q.g), 2) +
                     std::pow(scale6(p.b) - scale6(q.b), 2));
}

// Mean distance between the pixels of column (or row) a and column (or row) b.
double mean_step(const Bmp& bmp, bool columns, int a, int b)
{
    // Two columns are compared along the height and two rows along the width. Dividing by that
    // length gives a mean, so a single odd pixel weighs little.
    const int n = columns ? bmp.h : bmp.w;
    double sum = 0;
    for (int i = 0; i < n; ++i) {
        sum += columns ? colour_distance(bmp.at(a, i), bmp.at(b, i))
                       : colour_distance(bmp.at(i, a), bmp.at(i, b));
    }
    return sum / n;
}

}  // namespace

TEST(PictureFiles, EachIsAnEightBitBmpOfItsSizeInTheDefaultPalette)
{
    const struct {
        const char* name;
        int w;
        int h;
    } table[] = {
        // The sizes the game draws them at.
        {"perso.bmp", rerador::PERSO_W, rerador::PERSO_H},
        {"troll.bmp", rerador::TROLL_FACE_SIZE, rerador::TROLL_FACE_SIZE},
        {"trollcontent.bmp", rerador::TROLL_FACE_SIZE, rerador::TROLL_FACE_SIZE},
        {"trollmange.bmp", rerador::TROLL_FACE_SIZE, rerador::TROLL_FACE_SIZE},
        {"dump.bmp", rerador::DUMP_W, rerador::DUMP_H},
        {"dump2.bmp", rerador::DUMP_W, rerador::DUMP_H},
        {"feed.bmp", rerador::HINT_W, rerador::HINT_H},
        {"cannon.bmp", 41, 71},  // the pivot's column in the middle, its row at the bottom
        {"bg.bmp", rerador::BG_TILE_W, rerador::BG_TILE_H},
    };
    // The table is kept apart from all_pictures(), so the counts are compared: a picture added
    // there without a row here fails.
    ASSERT_EQ(std::size(table), pictures::all_pictures().size());
    for (const auto& row : table) {
        SCOPED_TRACE(row.name);
        const Bmp bmp = read_bmp(row.name);
        EXPECT_EQ(bmp.bits, 8);
        EXPECT_EQ(bmp.compression, 0u);
        EXPECT_EQ(bmp.w, row.w);
        EXPECT_EQ(bmp.h, row.h);
        // This must stop the test, since the loop below takes pointers into the palette, which is
        // empty when the file was missing or refused.
        ASSERT_EQ(bmp.palette_bgr.size(), 3u * 256);
        for (int i = 0; i < 256; ++i) {
            const RGB& c = default_palette[i];
            const std::uint8_t* entry = &bmp.palette_bgr[3 * i];
            ASSERT_EQ(entry[0], scale6(c.b)) << "palette entry " << i;
            ASSERT_EQ(entry[1], scale6(c.g)) << "palette entry " << i;
            ASSERT_EQ(entry[2], scale6(c.r)) << "palette entry " << i;
        }
    }
}

TEST(PictureFiles, MaskedFiguresAreSurroundedByTheTransparentIndex)
{
    for (const Picture& p : pictures::all_pictures()) {
        if (!p.masked) {
            continue;
        }
        SCOPED_TRACE(p.name);
        const Bmp bmp = read_bmp(p.name);
        // Stops before at() can read from an empty index.
        ASSERT_EQ(bmp.index.size(), static_cast<std::size_t>(p.w) * p.h);
        int opaque = 0;
        for (int y = 0; y < bmp.h; ++y) {
            for (int x = 0; x < bmp.w; ++x) {
                // The cannon stands on its pivot in the bottom row, so its figure has to touch
                // that edge; the whole bottom row is exempt for this picture.
                const bool pivot = std::string(p.name) == "cannon.bmp" && y == bmp.h - 1;
                if (is_border(x, y, bmp.w, bmp.h) && !pivot) {
                    ASSERT_EQ(bmp.at(x, y), 0) << "at " << x << "," << y;
                }
                opaque += bmp.at(x, y) != 0;
            }
        }
        // A figure, not an empty frame: at least a fifth of the picture is drawn.
        EXPECT_GE(opaque * 5, p.w * p.h) << opaque << " drawn pixels";
    }
}

TEST(PictureFiles, WallTileIsOpaqueAndItsOppositeEdgesMeet)
{
    const Bmp tile = read_bmp("bg.bmp");
    ASSERT_EQ(tile.index.size(), 65u * 45);
    for (int i : tile.index) {
        ASSERT_NE(i, 0) << "the tile is blitted opaque; index 0 would show as a black hole";
    }
    // Across the seam (last column next to the first, last row above the
    // first) neighbours differ no more than at the sharpest joint inside.
    for (bool columns : {true, false}) {
        SCOPED_TRACE(columns ? "left and right edges" : "top and bottom edges");
        const int n = columns ? tile.w : tile.h;
        double sharpest_inside = 0;
        for (int a = 0; a + 1 < n; ++a) {
            // For columns this runs over the 64 neighbouring pairs inside the 65-pixel width. The
            // seam pair, 64 and 0, is left out here and measured against the result.
            sharpest_inside = std::max(sharpest_inside, mean_step(tile, columns, a, a + 1));
        }
        EXPECT_LE(mean_step(tile, columns, n - 1, 0), sharpest_inside);
    }
}

TEST(PictureFiles, CannonPointsStraightUpAndStandsOnItsPivot)
{
    const Bmp cannon = read_bmp("cannon.bmp");
    // The pivot's column needs equally many columns on both sides: a width of 41 puts it at 20,
    // and a height of 71 puts its row at 70.
    ASSERT_EQ(cannon.w, pictures::CANNON_PIVOT_X * 2 + 1);
    ASSERT_EQ(cannon.h, pictures::CANNON_PIVOT_Y + 1);
    EXPECT_NE(cannon.at(pictures::CANNON_PIVOT_X, pictures::CANNON_PIVOT_Y), 0);
    // Every row is drawn symmetrically about the pivot's column, from the
    // muzzle near the top down to the foot.
    int top = -1;
    for (int y = 0; y < cannon.h; ++y) {
        int left = -1, right = -1;
        for (int x = 0; x < cannon.w; ++x) {
            if (cannon.at(x, y) != 0) {
                right = x;
                // The first drawn pixel of the row is kept as left, while right moves on to the
                // last one.
                left = left < 0 ? x : left;
            }
        }
        if (left >= 0) {
            top = top < 0 ? y : top;
            // The two ends of a symmetrical row add up to twice the pivot's column: with the pivot
            // at 20, a row drawn from 15 to 25 gives 40. Rows with nothing drawn are skipped.
            EXPECT_EQ(left + right, 2 * pictures::CANNON_PIVOT_X) << "row " << y;
        }
    }
    // A value of -1 would mean that no pixel was drawn in the whole picture.
    EXPECT_GE(top, 0);
    EXPECT_LE(top, 2);
}

TEST(PictureFiles, DumpsAreMirrorImagesStandingInsideTheField)
{
    const Bmp right = read_bmp("dump.bmp");
    const Bmp left = read_bmp("dump2.bmp");
    ASSERT_EQ(right.index.size(), 143u * 94);
    ASSERT_EQ(left.index.size(), 143u * 94);
    int drawn = 0;
    for (int y = 0; y < right.h; ++y) {
        for (int x = 0; x < right.w; ++x) {
            const bool below_floor = y > pictures::DUMP_FLOOR_ROW;
            if (below_floor || x >= pictures::DUMP_RIGHT_VISIBLE_W) {
                ASSERT_EQ(right.at(x, y), 0) << "right dump at " << x << "," << y;
            }
            if (below_floor || x == 0) {
                ASSERT_EQ(left.at(x, y), 0) << "left dump at " << x << "," << y;
            }
        }
        // Each faces the field: the left one is the right one turned round,
        // one column in from the field's left frame.
        for (int x = 0; x < pictures::DUMP_RIGHT_VISIBLE_W; ++x) {
            // With V as the visible width, column 1 of the left dump equals column V - 1 of the
            // right one, and column V equals column 0. V must stay below the picture's width, or x
            // + 1 would run into the next row.
            ASSERT_EQ(left.at(x + 1, y), right.at(pictures::DUMP_RIGHT_VISIBLE_W - 1 - x, y))
                << "at " << x << "," << y;
            drawn += right.at(x, y) != 0;
        }
    }
    // Two blank pictures would pass as mirror images, so at least one pixel must be drawn.
    EXPECT_GT(drawn, 0);
}

// The art leaves out of a face what the screen's edges cut off.
static_assert(pictures::TROLL_VISIBLE == rerador::TROLL_FACE_VISIBLE_W &&
                  pictures::TROLL_VISIBLE == rerador::TROLL_FACE_VISIBLE_H,
              "the troll faces' visible part is where the view draws them");

TEST(PictureFiles, TrollFacesFitTheCornerAndDifferFromEachOther)
{
    const char* names[] = {"troll.bmp", "trollcontent.bmp", "trollmange.bmp"};
    std::vector<Bmp> faces;
    for (const char* name : names) {
        faces.push_back(read_bmp(name));
        const Bmp& face = faces.back();
        ASSERT_EQ(face.index.size(), 150u * 150) << name;
        // The screen shows only the top-left 145 x 145 of the face.
        for (int y = 0; y < face.h; ++y) {
            for (int x = 0; x < face.w; ++x) {
                // This leaves out the last five columns and rows, 145 to 149, which must hold the
                // transparent index.
                if (x >= pictures::TROLL_VISIBLE || y >= pictures::TROLL_VISIBLE) {
                    ASSERT_EQ(face.at(x, y), 0) << name << " at " << x << "," << y;
                }
            }
        }
    }
    // Moods tell apart at a glance: each pair differs over a large area.
    for (int a = 0; a < 3; ++a) {
        for (int b = a + 1; b < 3; ++b) {
            int differ = 0;
            for (std::size_t i = 0; i < faces[a].index.size(); ++i) {
                // Counts the places where the two faces hold different palette indices. The hidden
                // margin is 0 in each face, so the differences all lie in the visible 145 x 145 =
                // 21025 pixels.
                differ += faces[a].index[i] != faces[b].index[i];
            }
            EXPECT_GT(differ, 1000) << names[a] << " and " << names[b];
        }
    }
}

TEST(PictureFiles, LoadedAsTheGameDoesTheyKeepSizeAndIndices)
{
    // Loading converts to the current depth, and getpixel() returns a palette index just at 8
    // bits. At another depth the comparison with the file's indices would mean nothing.
    ASSERT_EQ(get_color_depth(), 8);
    for (const Picture& p : pictures::all_pictures()) {
        SCOPED_TRACE(p.name);
        const Bmp file = read_bmp(p.name);
        BITMAP* loaded = load_as_game(p.name);
        ASSERT_NE(loaded, nullptr);
        EXPECT_EQ(bitmap_color_depth(loaded), 8);
        ASSERT_EQ(loaded->w, p.w);
        ASSERT_EQ(loaded->h, p.h);
        for (int y = 0; y < p.h; ++y) {
            for (int x = 0; x < p.w; ++x) {
                ASSERT_EQ(getpixel(loaded, x, y), file.at(x, y)) << "at " << x << "," << y;
            }
        }
        destroy_bitmap(loaded);
    }
}

TEST(PictureFiles, DrawingAgainGivesTheSameBytes)
{
    // A folder of its own: another run of the tests may be drawing beside this one.
    const std::string dir = test_process::make_temp_dir();
    const std::string first = dir + "/first.bmp";
    const std::string second = dir + "/second.bmp";
    for (const Picture& p : pictures::all_pictures()) {
        SCOPED_TRACE(p.name);
        for (const std::string& path : {first, second}) {
            // The picture is drawn anew for each path, not saved twice, so that anything carried
            // over from one drawing to the next would show as a difference.
            BITMAP* bmp = pictures::draw_picture(p);
            ASSERT_EQ(save_bmp(path.c_str(), bmp, default_palette), 0);
            destroy_bitmap(bmp);
        }
        const Bytes a = read_file(first);
        // Two unreadable files would both come back empty and compare equal.
        EXPECT_FALSE(a.empty());
        EXPECT_EQ(a, read_file(second));
        EXPECT_EQ(a, read_file(p.name)) << "the build's file is not what the drawing code draws";
    }
    test_process::remove_tree(dir);
}

namespace {

// A PNG's chunks, each checked against its CRC; `inflated` is the image
// data, decompressed.
struct Png {
    // Also false when the signature is wrong or a chunk claims more bytes than the file has.
    bool crcs_ok = true;
    std::vector<std::string> chunk_types;
    std::uint32_t w = 0;
    std::uint32_t h = 0;
    int bit_depth = 0;
    int colour_type = 0;
    Bytes inflated;
};

// The result holds the image rows as stored, each with its leading filter byte; filters are not
// undone. Reading stops at the first chunk that doesn't fit, and what was gathered until then is
// still returned.
Png parse_png(const Bytes& b)
{
    static const std::uint8_t signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    Png png;
    if (b.size() < 8 || !std::equal(signature, signature + 8, b.begin())) {
        png.crcs_ok = false;
        return png;
    }
    Bytes idat;
    std::size_t at = 8;
    // A chunk has 12 bytes around its data: four each for length, type and CRC. A shorter
    // remainder can't hold another chunk and ends the loop.
    while (at + 12 <= b.size()) {
        const std::uint32_t len = be32(b, at);
        if (at + 12 + len > b.size()) {
            png.crcs_ok = false;
            break;
        }
        const std::string type(b.begin() + at + 4, b.begin() + at + 8);
        // The CRC covers the type and the data but not the length field, so it starts four bytes
        // into the chunk and runs over len + 4 bytes.
        const uLong crc = crc32(0L, b.data() + at + 4, len + 4);
        png.crcs_ok = png.crcs_ok && crc == be32(b, at + 8 + len);
        png.chunk_types.push_back(type);
        const auto data = b.begin() + at + 8;
        if (type == "IHDR") {
            png.w = be32(b, at + 8);
            png.h = be32(b, at + 12);
            png.bit_depth = data[8];
            png.colour_type = data[9];
        } else if (type == "IDAT") {
            // Image data may be split over several IDAT chunks that form one compressed stream, so
            // they are joined before they are decompressed.
            idat.insert(idat.end(), data, data + len);
        }
        at += 12 + len;
    }
    // Room for the largest row expected here: a filter byte and four bytes per pixel. A 3 x 2 RGB
    // image gets 2 x 13 = 26 bytes but needs 2 x 10 = 20; uncompress() writes the true length into
    // size and the buffer is cut to it.
    uLongf size = static_cast<uLongf>(png.h) * (1 + png.w * 4);
    png.inflated.resize(size);
    if (uncompress(png.inflated.data(), &size, idat.data(), idat.size()) != Z_OK) {
        png.inflated.clear();
    } else {
        png.inflated.resize(size);
    }
    return png;
}

}  // namespace

TEST(PngFiles, EncodedImageDecodesToTheSamePixels)
{
    pictures::Image image;
    image.w = 3;
    image.h = 2;
    image.channels = 3;
    image.bytes = {255, 0, 0, 0, 255, 0, 0, 0, 255, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    const Png png = parse_png(pictures::encode_png(image));
    EXPECT_TRUE(png.crcs_ok);
    EXPECT_EQ(png.chunk_types, (std::vector<std::string>{"IHDR", "IDAT", "IEND"}));
    EXPECT_EQ(png.w, 3u);
    EXPECT_EQ(png.h, 2u);
    EXPECT_EQ(png.colour_type, 2);
    // Each row starts with filter byte 0, meaning unfiltered, so the 18 colour bytes become 20 and
    // can be compared directly.
    const Bytes rows = {0, 255, 0, 0, 0, 255, 0, 0, 0, 255, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    EXPECT_EQ(png.inflated, rows);
}

TEST(PngFiles, IconsAreTheTrollScaledWithTransparentSurroundings)
{
    for (std::uint32_t size : {64u, 128u}) {
        SCOPED_TRACE(size);
        // The path is relative to the data folder in which the tests run.
        const std::string path =
            "../icons/" + std::to_string(size) + "x" + std::to_string(size) + "/rerador.png";
        const Png png = parse_png(read_file(path));
        EXPECT_TRUE(png.crcs_ok);
        EXPECT_EQ(png.w, size);
        EXPECT_EQ(png.h, size);
        EXPECT_EQ(png.bit_depth, 8);
        EXPECT_EQ(png.colour_type, 6) << "RGBA";
        // Must hold before the lambdas below index the rows. At size 64 this is 64 x 257 = 16448
        // bytes.
        ASSERT_EQ(png.inflated.size(), size * (1 + 4 * size));
        const auto alpha = [&](std::uint32_t x, std::uint32_t y) {
            // A row takes 1 + 4 * size bytes; the offset skips its filter byte and x whole pixels,
            // then picks the fourth component. This is the pixel's real value where the row is
            // unfiltered.
            return png.inflated[y * (1 + 4 * size) + 1 + 4 * x + 3];
        };
        const auto green = [&](std::uint32_t x, std::uint32_t y) {
            return png.inflated[y * (1 + 4 * size) + 1 + 4 * x + 1];
        };
        EXPECT_EQ(alpha(0, size - 1), 0) << "bottom-left corner, beside the chin";
        EXPECT_EQ(alpha(size - 1, size - 1), 0) << "bottom-right corner";
        // The cheek, well inside the face: opaque and green.
        const std::uint32_t cx = size / 4 + size / 16, cy = size * 5 / 8;
        EXPECT_EQ(alpha(cx, cy), 255);
        // The right-hand side is the pixel's first component, red, so green must be the stronger
        // of the two.
        EXPECT_GT(green(cx, cy), png.inflated[cy * (1 + 4 * size) + 1 + 4 * cx]);
    }
}
