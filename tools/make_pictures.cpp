// Draws the game's nine pictures and writes them as 8-bit BMP files in the
// library's default palette. Usage: make_pictures DATA_DIR
#include <allegro.h>

#include <cstdio>
#include <string>

namespace {

struct Picture {
    const char* name;
    int w;
    int h;
    // An index into the 8-bit palette, not an RGB value.
    int colour;
};

const Picture pictures[] = {
    {"perso.bmp", 60, 101, 15},
    {"troll.bmp", 150, 150, 2},
    {"trollcontent.bmp", 150, 150, 10},
    {"trollmange.bmp", 150, 150, 12},
    {"dump.bmp", 143, 94, 8},
    {"dump2.bmp", 143, 94, 8},
    {"feed.bmp", 300, 70, 7},
    {"cannon.bmp", 40, 80, 8},
    {"bg.bmp", 65, 45, 17},
};

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_pictures DATA_DIR\n");
        return 2;
    }
    // The "none" system driver needs no display, yet memory bitmaps and file saving still work.
    if (install_allegro(SYSTEM_NONE, &errno, atexit) != 0) {
        std::fprintf(stderr, "make_pictures: cannot start the Allegro library\n");
        return 1;
    }
    // create_bitmap takes its depth from this setting, so it must come before the loop.
    set_color_depth(8);
    for (const Picture& p : pictures) {
        BITMAP* bmp = create_bitmap(p.w, p.h);
        clear_to_color(bmp, 0);
        // Both corners are inclusive, which leaves a two-pixel border of index 0, the colour
        // masked sprites skip: at width 60, columns 2 to 57 are filled.
        rectfill(bmp, 2, 2, p.w - 3, p.h - 3, p.colour);
        const std::string path = std::string(argv[1]) + "/" + p.name;
        // The first failure ends the run; pictures already written stay in the folder.
        if (save_bmp(path.c_str(), bmp, default_palette) != 0) {
            std::fprintf(stderr, "make_pictures: cannot write %s\n", path.c_str());
            return 1;
        }
        destroy_bitmap(bmp);
    }
    return 0;
}
END_OF_MAIN()
