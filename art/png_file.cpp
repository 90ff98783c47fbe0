/*
 * Turns palette bitmaps into true-colour images and writes images as PNG files. to_image expands
 * each index through screen_colour; encode_png filters and deflates the rows, then wraps them in
 * chunks between signature and end mark; write_png saves the result. An empty byte vector signals
 * failure from compressed_rows up to write_png, which returns false.
 */
#include "png_file.h"

#include <zlib.h>

#include <cstdio>

#include "picture_kit.h"

namespace pictures {

namespace {

constexpr std::uint8_t SIGNATURE[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
constexpr std::uint8_t BIT_DEPTH = 8;
constexpr std::uint8_t COLOUR_RGB = 2;
constexpr std::uint8_t COLOUR_RGBA = 6;
constexpr std::uint8_t FILTER_NONE = 0;

// Most significant byte first, as PNG requires on every machine.
void put_u32(std::vector<std::uint8_t>& out, std::uint32_t v)
{
    for (int shift = 24; shift >= 0; shift -= 8) {
        out.push_back(static_cast<std::uint8_t>(v >> shift));
    }
}

// Length, type, data, and the CRC-32 of type and data.
void put_chunk(std::vector<std::uint8_t>& out, const char* type,
               const std::vector<std::uint8_t>& data)
{
    put_u32(out, static_cast<std::uint32_t>(data.size()));
    const std::size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    // The sum starts at the type, after the length field; the length itself counts the data alone,
    // so IEND has length 0.
    const uLong crc = crc32(0L, out.data() + start, static_cast<uInt>(out.size() - start));
    put_u32(out, static_cast<std::uint32_t>(crc));
}

// Every row prefixed by its filter byte, then deflated; empty if zlib fails.
std::vector<std::uint8_t> compressed_rows(const Image& image)
{
    // A 64 x 64 RGBA image has rows of 256 bytes, so raw holds 257 * 64 = 16448 bytes with the
    // filter bytes.
    const std::size_t row = static_cast<std::size_t>(image.w) * image.channels;
    std::vector<std::uint8_t> raw;
    raw.reserve((row + 1) * image.h);
    for (int y = 0; y < image.h; ++y) {
        raw.push_back(FILTER_NONE);
        const auto begin = image.bytes.begin() + static_cast<std::ptrdiff_t>(row * y);
        raw.insert(raw.end(), begin, begin + static_cast<std::ptrdiff_t>(row));
    }
    // compressBound gives the worst case; compress2 then lowers size to the bytes used, and the
    // vector is cut to that.
    uLongf size = compressBound(static_cast<uLong>(raw.size()));
    std::vector<std::uint8_t> packed(size);
    if (compress2(packed.data(), &size, raw.data(), static_cast<uLong>(raw.size()),
                  Z_BEST_COMPRESSION) != Z_OK) {
        return {};
    }
    packed.resize(size);
    return packed;
}

}  // namespace

// Palette entries hold 6 bits a channel. Repeating the top bits below fills the 8-bit range: 63
// becomes 252 | 3 = 255, and 32 becomes 128 | 2 = 130. The index must be 0 to 255, as nothing here
// checks it.
RGB screen_colour(int index)
{
    RGB c = default_palette[index];
    c.r = static_cast<unsigned char>((c.r << 2) | (c.r >> 4));
    c.g = static_cast<unsigned char>((c.g << 2) | (c.g >> 4));
    c.b = static_cast<unsigned char>((c.b << 2) | (c.b >> 4));
    return c;
}

Image to_image(BITMAP* bmp, bool alpha)
{
    Image image;
    image.w = bmp->w;
    image.h = bmp->h;
    image.channels = alpha ? 4 : 3;
    image.bytes.reserve(static_cast<std::size_t>(image.w) * image.h * image.channels);
    for (int y = 0; y < bmp->h; ++y) {
        for (int x = 0; x < bmp->w; ++x) {
            const int index = getpixel(bmp, x, y);
            const RGB c = screen_colour(index);
            image.bytes.insert(image.bytes.end(), {c.r, c.g, c.b});
            if (alpha) {
                image.bytes.push_back(index == TRANSPARENT ? 0 : 255);
            }
        }
    }
    return image;
}

std::vector<std::uint8_t> encode_png(const Image& image)
{
    const std::vector<std::uint8_t> rows = compressed_rows(image);
    if (rows.empty()) {
        return {};
    }
    std::vector<std::uint8_t> out(SIGNATURE, SIGNATURE + sizeof SIGNATURE);
    std::vector<std::uint8_t> header;
    put_u32(header, static_cast<std::uint32_t>(image.w));
    put_u32(header, static_cast<std::uint32_t>(image.h));
    // The three zeros are deflate, the standard filter set and no interlacing.
    header.insert(header.end(),
                  {BIT_DEPTH, image.channels == 4 ? COLOUR_RGBA : COLOUR_RGB, 0, 0, 0});
    put_chunk(out, "IHDR", header);
    put_chunk(out, "IDAT", rows);
    put_chunk(out, "IEND", {});
    return out;
}

bool write_png(const std::string& path, const Image& image)
{
    const std::vector<std::uint8_t> bytes = encode_png(image);
    if (bytes.empty()) {
        return false;
    }
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr) {
        return false;
    }
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // fclose stands first so that the file is closed even after a short write; it also reports a
    // failed final flush.
    return std::fclose(f) == 0 && written;
}

}  // namespace pictures
