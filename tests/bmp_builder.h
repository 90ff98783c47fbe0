// Crafted BMP files: every header field set by hand, so that a test can put
// each one at its boundary. The pixel data are zeros that need not be held in
// memory: a file is its headers and palette plus a length.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "world/bmp_header.h"

namespace bmp_builder {

constexpr std::int64_t AUTO = -1;  // a field the builder derives from the others

enum Compression : std::uint32_t { RGB = 0, RLE8 = 1, RLE4 = 2, BITFIELDS = 3 };

struct Recipe {
    std::uint32_t info_size = rerador::BMP_WINDOWS_INFO_SIZE;  // 12 writes the OS/2 form
    std::int64_t width = 4;                                    // OS/2 keeps the low 16 bits
    std::int64_t height = 3;
    std::uint16_t bits = 8;
    std::uint32_t compression = RGB;
    std::int64_t colours = AUTO;  // palette entries written; AUTO: 2^bits up to 8 bits, else 0
    std::uint32_t colours_used = 0;
    std::vector<std::uint32_t> masks;   // written after the info header
    std::int64_t offset = AUTO;         // AUTO: right after the palette
    std::int64_t pixel_bytes = AUTO;    // AUTO: the rows' stride times the height's magnitude
    std::int64_t declared_size = AUTO;  // AUTO: the file's real size
    std::int64_t file_size = AUTO;      // AUTO: headers, palette and pixel data; less cuts them
};

struct Crafted {
    std::vector<std::uint8_t> head;  // the headers and the palette
    std::uint64_t size;              // the whole file's, zeros after `head`
};

inline void put16(std::vector<std::uint8_t>& out, std::uint32_t value)
{
    out.push_back(static_cast<std::uint8_t>(value));
    out.push_back(static_cast<std::uint8_t>(value >> 8));
}

inline void put32(std::vector<std::uint8_t>& out, std::uint32_t value)
{
    put16(out, value & 0xffff);
    put16(out, value >> 16);
}

// Bytes of one row of pixels, padded to four.
inline std::uint64_t stride(std::int64_t width, std::uint16_t bits)
{
    const std::uint64_t row_bits = static_cast<std::uint64_t>(width) * bits;
    return (row_bits + 31) / 32 * 4;
}

inline Crafted craft(const Recipe& recipe)
{
    const bool os2 = recipe.info_size == rerador::BMP_OS2_INFO_SIZE;
    std::vector<std::uint8_t> info;
    put32(info, recipe.info_size);
    if (os2) {
        put16(info, static_cast<std::uint32_t>(recipe.width) & 0xffff);
        put16(info, static_cast<std::uint32_t>(recipe.height) & 0xffff);
        put16(info, 1);
        put16(info, recipe.bits);
    } else {
        put32(info, static_cast<std::uint32_t>(recipe.width));
        put32(info, static_cast<std::uint32_t>(recipe.height));
        put16(info, 1);
        put16(info, recipe.bits);
        put32(info, recipe.compression);
        put32(info, 0);     // image size, which the loader ignores
        put32(info, 2834);  // pixels per metre, twice
        put32(info, 2834);
        put32(info, recipe.colours_used);
        put32(info, 0);  // important colours
        info.resize(recipe.info_size >= 4 ? recipe.info_size : 4);
    }
    for (std::uint32_t mask : recipe.masks) {
        put32(info, mask);
    }
    const std::int64_t colours = recipe.colours != AUTO ? recipe.colours
                                 : recipe.bits <= 8     ? std::int64_t{1} << recipe.bits
                                                        : 0;
    for (std::int64_t i = 0; i < colours; ++i) {
        const auto level = static_cast<std::uint8_t>(i);
        info.insert(info.end(), {level, level, level});
        if (!os2) {
            info.push_back(0);
        }
    }

    const std::uint64_t headers = rerador::BMP_FILE_HEADER_SIZE + info.size();
    const std::uint64_t offset =
        recipe.offset != AUTO ? static_cast<std::uint64_t>(recipe.offset) : headers;
    const std::uint64_t magnitude =
        static_cast<std::uint64_t>(recipe.height < 0 ? -recipe.height : recipe.height);
    const std::uint64_t pixels = recipe.pixel_bytes != AUTO
                                     ? static_cast<std::uint64_t>(recipe.pixel_bytes)
                                     : stride(recipe.width, recipe.bits) * magnitude;
    const std::uint64_t size = recipe.file_size != AUTO
                                   ? static_cast<std::uint64_t>(recipe.file_size)
                                   : (offset > headers ? offset : headers) + pixels;

    Crafted file{{'B', 'M'}, size};
    put32(file.head,
          static_cast<std::uint32_t>(recipe.declared_size != AUTO ? recipe.declared_size : size));
    put32(file.head, 0);  // reserved
    put32(file.head, static_cast<std::uint32_t>(offset));
    file.head.insert(file.head.end(), info.begin(), info.end());
    if (file.head.size() > size) {
        file.head.resize(size);
    }
    return file;
}

// A Recipe with designated fields reads best as a lambda that changes the default.
template <typename Change>
Recipe recipe(Change change)
{
    Recipe s;
    change(s);
    return s;
}

inline const std::vector<std::uint32_t> MASKS_888 = {0xff0000, 0x00ff00, 0x0000ff};

struct Named {
    const char* name;
    Recipe recipe;
};

// Headers that lie in ways the library's loader does not survive: it crashes
// on them or allocates gigabytes. The header check refuses each, and so does
// the real game.
inline const std::vector<Named>& lying_headers()
{
    static const std::vector<Named> table = {
        // A width times height that overflows 32 bits.
        {"huge", recipe([](Recipe& s) {
             s.width = 65536;
             s.height = 65537;
             s.pixel_bytes = 0;
         })},
        // Top-down rows, -2^31 of them.
        {"top-down", recipe([](Recipe& s) {
             s.height = INT32_MIN;
             s.pixel_bytes = 0;
         })},
        // Zeros are an end-of-line escape at every byte: rows of no pixels.
        {"rle8", recipe([](Recipe& s) { s.compression = RLE8; })},
        {"far-offset", recipe([](Recipe& s) {
             s.offset = INT32_MAX;
             s.file_size = craft(Recipe{}).size;
             s.declared_size = 0;
         })},
        {"empty-bit-fields", recipe([](Recipe& s) {
             s.bits = 32;
             s.compression = BITFIELDS;
             s.masks = MASKS_888;
             s.pixel_bytes = 0;
         })},
    };
    return table;
}

// The lying header of that name; a name not in the table is the test's own fault.
inline const Recipe& lying_header(const std::string& name)
{
    for (const Named& lie : lying_headers()) {
        if (name == lie.name) {
            return lie.recipe;
        }
    }
    std::fprintf(stderr, "bmp_builder: no lying header named %s\n", name.c_str());
    std::abort();
}

// Writes the file whole; false when it cannot.
inline bool write(const Crafted& file, const std::string& path)
{
    std::FILE* out = std::fopen(path.c_str(), "wb");
    if (out == nullptr) {
        return false;
    }
    bool ok = std::fwrite(file.head.data(), 1, file.head.size(), out) == file.head.size();
    const std::vector<std::uint8_t> zeros(64 * 1024, 0);
    for (std::uint64_t left = file.size - file.head.size(); ok && left > 0;) {
        const std::size_t chunk = left < zeros.size() ? left : zeros.size();
        ok = std::fwrite(zeros.data(), 1, chunk, out) == chunk;
        left -= chunk;
    }
    return std::fclose(out) == 0 && ok;
}

}  // namespace bmp_builder
