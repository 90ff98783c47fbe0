// Writes a BMP file whose header lies in a way the library's loader does not
// survive, for the real game to refuse.
// Usage: crafted_picture (huge | top-down | rle8 | far-offset | empty-bit-fields) OUT.bmp
#include <cstdio>
#include <string>

#include "bmp_builder.h"

int main(int argc, char** argv)
{
    for (const bmp_builder::Named& kind : bmp_builder::lying_headers()) {
        if (argc == 3 && std::string(argv[1]) == kind.name) {
            if (!bmp_builder::write(bmp_builder::craft(kind.recipe), argv[2])) {
                std::fprintf(stderr, "crafted_picture: cannot write %s\n", argv[2]);
                return 1;
            }
            return 0;
        }
    }
    std::string kinds;
    for (const bmp_builder::Named& kind : bmp_builder::lying_headers()) {
        kinds += std::string(kinds.empty() ? "" : " | ") + kind.name;
    }
    std::fprintf(stderr, "usage: crafted_picture (%s) OUT.bmp\n", kinds.c_str());
    return 2;
}
