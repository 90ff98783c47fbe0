// The headers of a BMP file, checked before the library's loader sees it.
// The loader trusts every field: a header that lies about the picture's size,
// compression or layout makes it allocate gigabytes, write outside the bitmap
// it made or crash. Only what it loads safely and whole gets through.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

namespace rerador {

// The widest and tallest picture loaded, in pixels. Nothing the game draws
// can show more than the 800 x 600 screen, so 2048 leaves more than twice the
// screen's width for a picture that is scaled or shown in part, and bounds
// what the loader allocates at 2048 x 2048 x 4 bytes = 16 MiB (plus 4 MiB
// for the 8-bit copy) and what it reads at the same 16 MiB.
constexpr std::int64_t PICTURE_SIDE_MAX = 2048;

// The parts of a BMP file's headers, in bytes: the file header ("BM", file
// size, pixel-data offset), the two info header forms the loader reads
// (Windows and OS/2), and the red, green and blue masks of a bit-field image.
constexpr std::size_t BMP_FILE_HEADER_SIZE = 14;
constexpr std::size_t BMP_WINDOWS_INFO_SIZE = 40;
constexpr std::size_t BMP_OS2_INFO_SIZE = 12;
constexpr std::size_t BMP_MASKS_SIZE = 12;

// Bytes at the start of a file that decide its verdict.
constexpr std::size_t BMP_HEAD_MAX = BMP_FILE_HEADER_SIZE + BMP_WINDOWS_INFO_SIZE + BMP_MASKS_SIZE;

// What is wrong with a BMP file, as far as its headers tell.
enum class BmpFault {
    none,                 // the loader reads it whole and safely
    not_bmp,              // no "BM" mark: left to the loader, which refuses it
    ends_in_header,       // the file stops before its headers do
    cut_short,            // shorter than the size its file header declares
    header_form,          // an info header other than the 40-byte and 12-byte forms
    run_length,           // RLE4 or RLE8 compression
    unknown_compression,  // neither uncompressed, run-length nor bit fields
    bit_count,            // bits per pixel the loader does not convert
    bit_fields,           // colour masks missing or not ones the loader reads
    no_pixels,            // a width of 0 or less, or a height of 0
    top_down,             // a negative height
    too_large,            // wider or taller than PICTURE_SIDE_MAX
    palette_too_large,    // more colours than the bit count can index
    offset_outside,       // the pixel data would start in the headers or past the end
    pixels_outside,       // the pixel data runs past the end of the file
};

// Checks a BMP file's headers: `head` holds the file's first `available`
// bytes (all of them, or at least BMP_HEAD_MAX), `file_size` is its length.
BmpFault check_bmp_head(const std::uint8_t* head, std::size_t available, std::uint64_t file_size);

// Reads the headers of an open file from its start and checks them; a file
// that cannot be read at all is not_bmp, for the loader to report.
BmpFault check_bmp_file(std::FILE* file);

// What is wrong, as a phrase that follows the file's name in a message.
std::string describe_bmp_fault(BmpFault fault);

}  // namespace rerador
