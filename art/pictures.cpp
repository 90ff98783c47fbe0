/*
 * Lists the pictures with their sizes and drawing functions, and runs one entry's function on a
 * fresh bitmap. The table is built on the first call and shared by reference afterwards.
 */
#include "pictures.h"

#include "drawings.h"
#include "picture_kit.h"

namespace pictures {

const std::vector<Picture>& all_pictures()
{
    using namespace rerador;
    static const std::vector<Picture> table = {
        {"perso.bmp", PERSO_W, PERSO_H, true, draw_person},
        {"troll.bmp", TROLL_FACE_SIZE, TROLL_FACE_SIZE, true, draw_troll_normal},
        {"trollcontent.bmp", TROLL_FACE_SIZE, TROLL_FACE_SIZE, true, draw_troll_content},
        {"trollmange.bmp", TROLL_FACE_SIZE, TROLL_FACE_SIZE, true, draw_troll_eating},
        {"dump.bmp", DUMP_W, DUMP_H, true, draw_dump_right},
        {"dump2.bmp", DUMP_W, DUMP_H, true, draw_dump_left},
        {"feed.bmp", HINT_W, HINT_H, true, draw_hint},
        {"cannon.bmp", CANNON_PICTURE_W, CANNON_PICTURE_H, true, draw_cannon},
        {"bg.bmp", BG_TILE_W, BG_TILE_H, false, draw_wall_tile},
    };
    return table;
}

BITMAP* draw_picture(const Picture& picture)
{
    BITMAP* bmp = create_bitmap_ex(8, picture.w, picture.h);
    // A new bitmap's contents are undefined, and the drawing functions count on index 0 wherever
    // they have not painted.
    clear_to_color(bmp, TRANSPARENT);
    picture.draw(bmp);
    return bmp;
}

}  // namespace pictures
