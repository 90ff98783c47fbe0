// One function per picture; each draws onto a bitmap of the picture's size
// that starts out transparent.
#pragma once

#include <allegro.h>

namespace pictures {

void draw_person(BITMAP* bmp);
void draw_troll_normal(BITMAP* bmp);
void draw_troll_content(BITMAP* bmp);
void draw_troll_eating(BITMAP* bmp);
void draw_dump_right(BITMAP* bmp);
void draw_dump_left(BITMAP* bmp);
void draw_hint(BITMAP* bmp);
void draw_cannon(BITMAP* bmp);
void draw_wall_tile(BITMAP* bmp);

}  // namespace pictures
