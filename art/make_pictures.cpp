// Draws the game's nine pictures and writes them as 8-bit BMP files in the
// library's default palette, and the desktop icon as PNG files.
//   make_pictures DATA_DIR ICON_DIR
// (The contact sheet of these pictures is drawn by rerador-contact-sheet.)
#include <allegro.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

#include "icon.h"
#include "picture_kit.h"
#include "pictures.h"

namespace {

constexpr int ICON_SIZES[] = {64, 128};
// Must equal a name in the picture table exactly: the icons are written only when make_all meets
// this name.
constexpr const char* ICON_PICTURE = "troll.bmp";
constexpr const char* ICON_NAME = "rerador.png";

bool make_folder(const std::string& path)
{
    // With an error_code the call reports failure instead of throwing; a folder that already
    // exists is no error.
    std::error_code error;
    std::filesystem::create_directories(path, error);
    if (error) {
        std::fprintf(stderr, "make_pictures: cannot create %s: %s\n", path.c_str(),
                     error.message().c_str());
        return false;
    }
    return true;
}

bool write_icons(BITMAP* face, const std::string& icon_dir)
{
    for (int size : ICON_SIZES) {
        const std::string folder =
            icon_dir + "/" + std::to_string(size) + "x" + std::to_string(size);
        const std::string path = folder + "/" + ICON_NAME;
        // The folder comes first because write_png only opens the file and creates no directories.
        if (!make_folder(folder) || !pictures::write_png(path, pictures::scaled_icon(face, size))) {
            std::fprintf(stderr, "make_pictures: cannot write %s\n", path.c_str());
            return false;
        }
    }
    return true;
}

// Stops at the first failure and leaves the files already written; the result is the exit status
// of the program.
int make_all(const std::string& data_dir, const std::string& icon_dir)
{
    if (!make_folder(data_dir)) {
        return 1;
    }
    for (const pictures::Picture& p : pictures::all_pictures()) {
        BITMAP* bmp = pictures::draw_picture(p);
        const std::string path = data_dir + "/" + p.name;
        // save_bmp returns zero on success. The palette goes into the file with the indices, which
        // mean nothing without it.
        bool ok = save_bmp(path.c_str(), bmp, default_palette) == 0;
        if (!ok) {
            std::fprintf(stderr, "make_pictures: cannot write %s\n", path.c_str());
        } else if (std::strcmp(p.name, ICON_PICTURE) == 0) {
            ok = write_icons(bmp, icon_dir);
        }
        // Released only after write_icons has read it, and before the early return, so that a
        // failure does not leak it.
        destroy_bitmap(bmp);
        if (!ok) {
            return 1;
        }
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: make_pictures DATA_DIR ICON_DIR\n");
        return 2;
    }
    // Must precede any drawing: it starts Allegro and sets the 8-bit depth and palette.
    if (!pictures::start_drawing("make_pictures")) {
        return 1;
    }
    return make_all(argv[1], argv[2]);
}
END_OF_MAIN()
