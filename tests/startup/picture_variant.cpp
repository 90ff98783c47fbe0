// Writes a copy of a game picture that the game must cope with: half its
// size at the same depth, or the same size at 24 bits per pixel.
// Usage: picture_variant IN.bmp OUT.bmp (half | deep)
#include <allegro.h>

#include <cstdio>
#include <cstring>

int main(int argc, char** argv)
{
    if (argc != 4 || (std::strcmp(argv[3], "half") != 0 && std::strcmp(argv[3], "deep") != 0)) {
        std::fprintf(stderr, "usage: picture_variant IN.bmp OUT.bmp (half | deep)\n");
        return 2;
    }
    if (install_allegro(SYSTEM_NONE, &errno, atexit) != 0) {
        std::fprintf(stderr, "picture_variant: cannot start the Allegro library\n");
        return 1;
    }
    set_color_depth(8);
    set_palette(default_palette);
    set_color_conversion(COLORCONV_NONE);
    BITMAP* in = load_bitmap(argv[1], nullptr);
    if (in == nullptr) {
        std::fprintf(stderr, "picture_variant: cannot load %s\n", argv[1]);
        return 1;
    }
    const bool half = std::strcmp(argv[3], "half") == 0;
    const int w = half ? in->w / 2 : in->w;
    const int h = half ? in->h / 2 : in->h;
    BITMAP* out = create_bitmap_ex(half ? bitmap_color_depth(in) : 24, w, h);
    if (half) {
        stretch_blit(in, out, 0, 0, in->w, in->h, 0, 0, w, h);
    } else {
        blit(in, out, 0, 0, 0, 0, w, h);  // converts each index to its colour
    }
    const int status = save_bmp(argv[2], out, default_palette) == 0 ? 0 : 1;
    if (status != 0) {
        std::fprintf(stderr, "picture_variant: cannot write %s\n", argv[2]);
    }
    destroy_bitmap(out);
    destroy_bitmap(in);
    return status;
}
END_OF_MAIN()
