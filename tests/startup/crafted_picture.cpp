// Writes a BMP file whose header lies in a way the library's loader does not
// survive, for the real game to refuse.
// Usage: crafted_picture (huge | top-down | rle8 | far-offset | empty-bit-fields) OUT.bmp
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "bmp_builder.h"

namespace {

struct Kind {
    const char* name;
    void (*set)(bmp_builder::Recipe&);
};

const Kind KINDS[] = {
    // A width times height that overflows 32 bits.
    {"huge",
     [](bmp_builder::Recipe& s) {
         s.width = 65536;
         s.height = 65537;
         s.pixel_bytes = 0;
     }},
    {"top-down",
     [](bmp_builder::Recipe& s) {
         s.height = INT32_MIN;
         s.pixel_bytes = 0;
     }},
    // Zeros are an end-of-line escape at every byte: rows of no pixels.
    {"rle8", [](bmp_builder::Recipe& s) { s.compression = bmp_builder::RLE8; }},
    {"far-offset",
     [](bmp_builder::Recipe& s) {
         s.offset = INT32_MAX;
         s.file_size = bmp_builder::craft(bmp_builder::Recipe{}).size;
         s.declared_size = 0;
     }},
    {"empty-bit-fields",
     [](bmp_builder::Recipe& s) {
         s.bits = 32;
         s.compression = bmp_builder::BITFIELDS;
         s.masks = {0xff0000, 0x00ff00, 0x0000ff};
         s.pixel_bytes = 0;
     }},
};

}  // namespace

int main(int argc, char** argv)
{
    for (const Kind& kind : KINDS) {
        if (argc == 3 && std::strcmp(argv[1], kind.name) == 0) {
            bmp_builder::Recipe recipe;
            kind.set(recipe);
            if (!bmp_builder::write(bmp_builder::craft(recipe), argv[2])) {
                std::fprintf(stderr, "crafted_picture: cannot write %s\n", argv[2]);
                return 1;
            }
            return 0;
        }
    }
    std::fprintf(stderr,
                 "usage: crafted_picture (huge | top-down | rle8 | far-offset | "
                 "empty-bit-fields) OUT.bmp\n");
    return 2;
}
