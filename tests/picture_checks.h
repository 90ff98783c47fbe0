// Checks on drawn pictures: texts compared with what the library draws for
// them, pictures made by the tests themselves, and swapping a record's picture.
#pragma once

#include <allegro.h>
#include <gtest/gtest.h>

#include <sstream>
#include <string>

enum class Align { left, centre };

// The text drawn in `target` at (x, y): within the text's box the pixels of
// `colour` are exactly those the library draws for the same text at the same
// place on a blank bitmap.
inline testing::AssertionResult text_drawn(BITMAP* target, const std::string& text, int x, int y,
                                           Align align, int colour)
{
    const int w = text_length(font, text.c_str());
    const int h = text_height(font);
    const int left = align == Align::centre ? x - w / 2 : x;
    BITMAP* scratch = create_bitmap(target->w, target->h);
    clear_to_color(scratch, 0);
    if (align == Align::centre) {
        textout_centre_ex(scratch, font, text.c_str(), x, y, colour, -1);
    } else {
        textout_ex(scratch, font, text.c_str(), x, y, colour, -1);
    }
    int mismatches = 0;
    std::ostringstream first;
    for (int py = y; py < y + h; ++py) {
        for (int px = left; px < left + w; ++px) {
            if (px < 0 || px >= target->w || py < 0 || py >= target->h) {
                continue;
            }
            const bool want = getpixel(scratch, px, py) == colour;
            const bool got = getpixel(target, px, py) == colour;
            if (want != got && mismatches++ == 0) {
                first << " first at (" << px << ", " << py << "): expected "
                      << (want ? "text" : "no text") << ", found colour "
                      << getpixel(target, px, py);
            }
        }
    }
    destroy_bitmap(scratch);
    if (mismatches == 0) {
        return testing::AssertionSuccess();
    }
    return testing::AssertionFailure()
           << "\"" << text << "\" at (" << x << ", " << y << ") in colour " << colour << ": "
           << mismatches << " pixels differ;" << first.str();
}

// A deterministic picture of w x h: a transparent border (index 0) around a
// body of `colour`, crossed by a diagonal and a ring in colour + 1, so that
// position, masking and rotation all show.
inline BITMAP* make_test_picture(int w, int h, int colour)
{
    BITMAP* p = create_bitmap(w, h);
    clear_to_color(p, 0);
    rectfill(p, 2, 2, w - 3, h - 3, colour);
    line(p, 2, 2, w - 3, h - 3, colour + 1);
    circle(p, w / 2, h / 3, (w < h ? w : h) / 4, colour + 1);
    putpixel(p, w / 3, h / 2, 0);  // a hole in the body: masked, not drawn
    return p;
}

// Puts `picture` in a record's slot, releasing what was there; the record
// then owns it and the world's release destroys it.
inline void replace_picture(BITMAP*& slot, BITMAP* picture)
{
    if (slot != nullptr) {
        destroy_bitmap(slot);
    }
    slot = picture;
}
