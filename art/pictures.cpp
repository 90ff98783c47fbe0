#include "pictures.h"

#include "drawings.h"
#include "picture_kit.h"

namespace pictures {

const std::vector<Picture>& all_pictures()
{
    static const std::vector<Picture> table = {
        {"perso.bmp", 60, 101, true, draw_person},
        {"troll.bmp", 150, 150, true, draw_troll_normal},
        {"trollcontent.bmp", 150, 150, true, draw_troll_content},
        {"trollmange.bmp", 150, 150, true, draw_troll_eating},
        {"dump.bmp", 143, 94, true, draw_dump_right},
        {"dump2.bmp", 143, 94, true, draw_dump_left},
        {"feed.bmp", 300, 70, true, draw_hint},
        {"cannon.bmp", 41, 71, true, draw_cannon},
        {"bg.bmp", 65, 45, false, draw_wall_tile},
    };
    return table;
}

BITMAP* draw_picture(const Picture& picture)
{
    BITMAP* bmp = create_bitmap_ex(8, picture.w, picture.h);
    clear_to_color(bmp, TRANSPARENT);
    picture.draw(bmp);
    return bmp;
}

}  // namespace pictures
