#include "bmp_header.h"

#include "tuning.h"

namespace rerador {

static_assert(PICTURE_SIDE_MAX >= SCREEN_WIDTH && PICTURE_SIDE_MAX >= SCREEN_HEIGHT,
              "a picture may cover the whole screen");

namespace {

// Where the fields sit, in bytes from the start of the file.
constexpr std::size_t SIZE_AT = 2;           // u32, the file's declared size (0: none)
constexpr std::size_t OFFSET_AT = 10;        // u32, where the pixel data starts
constexpr std::size_t INFO_SIZE_AT = 14;     // u32, which info header form follows
constexpr std::size_t WIDTH_AT = 18;         // Windows i32, OS/2 u16
constexpr std::size_t WIN_HEIGHT_AT = 22;    // i32, negative for rows stored top down
constexpr std::size_t WIN_BITS_AT = 28;      // u16
constexpr std::size_t COMPRESSION_AT = 30;   // u32
constexpr std::size_t COLOURS_USED_AT = 46;  // u32, 0: as many as the bit count allows
constexpr std::size_t OS2_HEIGHT_AT = 20;    // u16
constexpr std::size_t OS2_BITS_AT = 24;      // u16
constexpr std::size_t MASKS_AT = BMP_FILE_HEADER_SIZE + BMP_WINDOWS_INFO_SIZE;
constexpr std::size_t WIN_COLOUR_SIZE = 4;  // blue, green, red, unused
constexpr std::size_t OS2_COLOUR_SIZE = 3;  // blue, green, red
constexpr std::uint64_t ROW_ALIGNMENT = 4;  // bytes: every row is padded to it

enum Compression : std::uint32_t { RGB = 0, RLE8 = 1, RLE4 = 2, BITFIELDS = 3 };

// The red, green and blue masks the loader recognises, at the bit count
// whose pixels it then reads.
struct Masks {
    std::uint16_t bits;
    std::uint32_t red, green, blue;
};
constexpr Masks KNOWN_MASKS[] = {
    {16, 0x7c00, 0x03e0, 0x001f},
    {16, 0xf800, 0x07e0, 0x001f},
    {32, 0xff0000, 0x00ff00, 0x0000ff},
};

// The bit counts of uncompressed pixels that the loader reads; any other
// loads as a blank picture.
constexpr std::uint16_t LOADED_BIT_COUNTS[] = {1, 4, 8, 16, 24, 32};
constexpr std::uint16_t PALETTE_BIT_COUNT_MAX = 8;  // deeper pixels are colours themselves

std::uint32_t u16_at(const std::uint8_t* head, std::size_t at)
{
    return static_cast<std::uint32_t>(head[at] | head[at + 1] << 8);
}

std::uint32_t u32_at(const std::uint8_t* head, std::size_t at)
{
    return u16_at(head, at) | u16_at(head, at + 2) << 16;
}

// The info header's fields, both forms in one.
struct Info {
    std::int64_t width;
    std::int64_t height;
    std::uint16_t bits;
    std::uint32_t compression;
    std::uint32_t colours_used;
    std::uint64_t colour_size;
};

Info read_info(const std::uint8_t* head, std::uint32_t info_size)
{
    if (info_size == BMP_OS2_INFO_SIZE) {
        return Info{u16_at(head, WIDTH_AT),
                    u16_at(head, OS2_HEIGHT_AT),
                    static_cast<std::uint16_t>(u16_at(head, OS2_BITS_AT)),
                    RGB,
                    0,
                    OS2_COLOUR_SIZE};
    }
    return Info{static_cast<std::int32_t>(u32_at(head, WIDTH_AT)),
                static_cast<std::int32_t>(u32_at(head, WIN_HEIGHT_AT)),
                static_cast<std::uint16_t>(u16_at(head, WIN_BITS_AT)),
                u32_at(head, COMPRESSION_AT),
                u32_at(head, COLOURS_USED_AT),
                WIN_COLOUR_SIZE};
}

bool has_known_masks(const std::uint8_t* head, std::uint16_t bits)
{
    for (const Masks& known : KNOWN_MASKS) {
        if (known.bits == bits && u32_at(head, MASKS_AT) == known.red &&
            u32_at(head, MASKS_AT + 4) == known.green && u32_at(head, MASKS_AT + 8) == known.blue) {
            return true;
        }
    }
    return false;
}

bool is_loaded_bit_count(std::uint16_t bits)
{
    for (std::uint16_t known : LOADED_BIT_COUNTS) {
        if (bits == known) {
            return true;
        }
    }
    return false;
}

// The compression and the bit count: what the loader reads, and how.
BmpFault check_encoding(const std::uint8_t* head, std::size_t available, const Info& info)
{
    switch (info.compression) {
        case RGB:
            return is_loaded_bit_count(info.bits) ? BmpFault::none : BmpFault::bit_count;
        case RLE8:
        case RLE4:
            return BmpFault::run_length;
        case BITFIELDS:
            if (available < MASKS_AT + BMP_MASKS_SIZE) {
                return BmpFault::bit_fields;
            }
            return has_known_masks(head, info.bits) ? BmpFault::none : BmpFault::bit_fields;
        default:
            return BmpFault::unknown_compression;
    }
}

// The width and height: pixels to load, rows stored bottom up, within the
// bound. The loader cannot load a top-down picture: it asks for a bitmap of
// negative height, which fails, or crashes when the height is near -2^31.
BmpFault check_dimensions(const Info& info)
{
    if (info.height < 0) {
        return BmpFault::top_down;
    }
    if (info.width <= 0 || info.height == 0) {
        return BmpFault::no_pixels;
    }
    if (info.width > PICTURE_SIDE_MAX || info.height > PICTURE_SIDE_MAX) {
        return BmpFault::too_large;
    }
    return BmpFault::none;
}

// Where the colour table and the pixels lie. The loader reads the colour
// table from the end of the headers up to the pixel data's offset (the masks
// stand in its place in a bit-field image), then the pixels, row by row.
BmpFault check_layout(const std::uint8_t* head, std::uint32_t info_size, const Info& info,
                      std::uint64_t file_size)
{
    const std::uint64_t offset = u32_at(head, OFFSET_AT);
    const std::uint64_t headers_end =
        BMP_FILE_HEADER_SIZE + info_size + (info.compression == BITFIELDS ? BMP_MASKS_SIZE : 0);
    if (offset < headers_end || offset > file_size) {
        return BmpFault::offset_outside;
    }
    if (info.compression == RGB && info.bits <= PALETTE_BIT_COUNT_MAX) {
        const std::uint64_t colours_max = std::uint64_t{1} << info.bits;
        if ((offset - headers_end) / info.colour_size > colours_max ||
            info.colours_used > colours_max) {
            return BmpFault::palette_too_large;
        }
    }
    // The bound on the sides keeps these products far below 2^63.
    const std::uint64_t row_bits = static_cast<std::uint64_t>(info.width) * info.bits;
    const std::uint64_t row_alignment_bits = ROW_ALIGNMENT * 8;
    const std::uint64_t stride =
        (row_bits + row_alignment_bits - 1) / row_alignment_bits * ROW_ALIGNMENT;
    const std::uint64_t pixel_bytes = stride * static_cast<std::uint64_t>(info.height);
    if (pixel_bytes > file_size - offset) {
        return BmpFault::pixels_outside;
    }
    return BmpFault::none;
}

}  // namespace

BmpFault check_bmp_head(const std::uint8_t* head, std::size_t available, std::uint64_t file_size)
{
    // Not a BMP at all: the loader refuses it.
    if (available < 2 || head[0] != 'B' || head[1] != 'M') {
        return BmpFault::not_bmp;
    }
    // The library loads a file that ends early without complaint, making up
    // the missing rows from its end-of-file value; a declared size of 0
    // declares none.
    if (available < SIZE_AT + 4) {
        return BmpFault::ends_in_header;
    }
    if (u32_at(head, SIZE_AT) > file_size) {
        return BmpFault::cut_short;
    }
    if (available < INFO_SIZE_AT + 4) {
        return BmpFault::ends_in_header;
    }
    const std::uint32_t info_size = u32_at(head, INFO_SIZE_AT);
    if (info_size != BMP_WINDOWS_INFO_SIZE && info_size != BMP_OS2_INFO_SIZE) {
        return BmpFault::header_form;
    }
    if (available < BMP_FILE_HEADER_SIZE + info_size) {
        return BmpFault::ends_in_header;
    }
    const Info info = read_info(head, info_size);
    for (BmpFault fault : {check_encoding(head, available, info), check_dimensions(info)}) {
        if (fault != BmpFault::none) {
            return fault;
        }
    }
    return check_layout(head, info_size, info, file_size);
}

BmpFault check_bmp_file(std::FILE* file)
{
    std::uint8_t head[BMP_HEAD_MAX] = {};
    if (std::fseek(file, 0, SEEK_SET) != 0) {
        return BmpFault::not_bmp;
    }
    const std::size_t available = std::fread(head, 1, sizeof head, file);
    if (std::fseek(file, 0, SEEK_END) != 0) {
        return BmpFault::not_bmp;
    }
    const long size = std::ftell(file);
    if (size < 0) {
        return BmpFault::not_bmp;
    }
    return check_bmp_head(head, available, static_cast<std::uint64_t>(size));
}

std::string describe_bmp_fault(BmpFault fault)
{
    switch (fault) {
        case BmpFault::none:
            return "it is a BMP picture the game can load";
        case BmpFault::not_bmp:
            return "it is not a BMP picture";
        case BmpFault::ends_in_header:
            return "the file ends inside its headers";
        case BmpFault::cut_short:
            return "the file is shorter than its header declares";
        case BmpFault::header_form:
            return "its info header is neither the 40-byte Windows form nor the 12-byte OS/2 form";
        case BmpFault::run_length:
            return "it is run-length compressed, which the game does not load";
        case BmpFault::unknown_compression:
            return "its compression is of an unknown kind";
        case BmpFault::bit_count: {
            std::string text = "its bits per pixel are none of";
            for (std::uint16_t bits : LOADED_BIT_COUNTS) {
                text += (bits == LOADED_BIT_COUNTS[0] ? " " : ", ") + std::to_string(bits);
            }
            return text;
        }
        case BmpFault::bit_fields:
            return "its colour masks are missing or not 5-5-5 or 5-6-5 at 16 bits or 8-8-8 at 32";
        case BmpFault::no_pixels:
            return "it has no pixels (a width of 0 or less, or a height of 0)";
        case BmpFault::top_down:
            return "its rows are stored top down (a negative height), which the library cannot "
                   "load";
        case BmpFault::too_large:
            return "it is wider or taller than " + std::to_string(PICTURE_SIDE_MAX) + " pixels";
        case BmpFault::palette_too_large:
            return "its palette holds more colours than its bits per pixel can index";
        case BmpFault::offset_outside:
            return "its pixel data would start inside its headers or past the end of the file";
        case BmpFault::pixels_outside:
            return "its pixel data run past the end of the file";
    }
    return "its header is damaged";
}

}  // namespace rerador
