// Where the screens and panels are drawn on the 800x600 screen. The play
// field's own size and the pictures' sizes are the world's (tuning.h).
#pragma once

#include <cstddef>
#include <cstdint>

#include "world/tuning.h"

namespace rerador {

// The box that pause, unlock and victory draw over the last frame, corners
// inclusive.
constexpr int BOX_LEFT = 130;
constexpr int BOX_TOP = 100;
constexpr int BOX_RIGHT = 670;
constexpr int BOX_BOTTOM = 500;

// Texts of the box and end screens.
constexpr int SCREEN_CENTRE_X = SCREEN_WIDTH / 2;  // centred texts
constexpr int TITLE_Y = 200;
constexpr int TEXT_Y = 290;  // first paragraph
constexpr int NOTE_Y = 330;  // second paragraph
constexpr int LINE_H = 10;   // rows from one line of text to the next
constexpr int JUSTIFY_LEFT = 140;
constexpr int JUSTIFY_RIGHT = 490;
// Narrower than its line, which is therefore drawn from the left unspread.
constexpr int SHORT_JUSTIFY_RIGHT = 190;
constexpr int PRESS_ENTER_X = 266;
constexpr int PRESS_ENTER_Y = 400;
constexpr int LEAVE_LINE_X = 200;  // the leave screen's line, drawn from the left

// The unlock screen's line on the cannon's keys, with the default keys.
constexpr char UNLOCK_KEYS_TEXT[] = "Use left control and left alt to aim and left shift to fire.";
constexpr int FONT_GLYPH_W = 8;  // every glyph of the library's default font
// With the player's keys: lines that keep the left margin on the right too,
// on the rows free between the first paragraph and that line's own.
constexpr std::size_t UNLOCK_KEYS_CHARS =
    (BOX_RIGHT - JUSTIFY_LEFT - (JUSTIFY_LEFT - BOX_LEFT)) / FONT_GLYPH_W;
constexpr std::size_t UNLOCK_KEYS_ROWS = (NOTE_Y - (TEXT_Y + LINE_H)) / LINE_H;

// Below the end screens' summary line, centred on SCREEN_CENTRE_X: the best score, this
// game's place, and the prompt once the five seconds are over.
constexpr int END_NOTE_Y = 320;  // a replay says so
constexpr int END_BEST_Y = 330;
constexpr int END_PLACE_Y = 340;
constexpr int END_PROMPT_Y = 400;
constexpr int COLOUR_PROMPT = 7;  // a quiet grey: the prompt only says the screen waits

// The troll's side, right of the field: the face in the bottom-right corner,
// cut off by the screen's edges, and the tank's meal line with its texts.
constexpr int TROLL_FACE_X = 655;
constexpr int TROLL_FACE_Y = 455;
constexpr int TROLL_FACE_VISIBLE_W = SCREEN_WIDTH - TROLL_FACE_X;   // px
constexpr int TROLL_FACE_VISIBLE_H = SCREEN_HEIGHT - TROLL_FACE_Y;  // px
constexpr int MEAL_LINE_LEFT = 690;
// The tank's surface reaches this row at the level above which the troll eats.
constexpr int MEAL_LINE_Y = TANK_BOTTOM - MEAL_LEVEL;
constexpr int MEAL_TEXT_X = 660;
constexpr int MEAL_SCORE_Y = 30;   // "Score"
constexpr int MEAL_POINTS_Y = 40;  // "+ 1000"

// The status strip under the field. The right dump's hint lands here too.
constexpr int HINT_X = 5;
constexpr int HINT_Y = 530;
constexpr int SCORE_X = 25;
constexpr int SCORE_Y = 480;

// The body bars and the Reradortor's reload bar: an outline BAR_W wide and
// BAR_H rows high, the label on the outline's top row.
constexpr int BAR_W = 100;  // px: a full bar
constexpr int BAR_H = 11;   // rows from the outline's top to its bottom
constexpr int BODY_BAR_LABEL_X = 125;
constexpr int BODY_BAR_LEFT = 200;
constexpr int ENERGY_BAR_TOP = 470;
constexpr int AIR_BAR_TOP = 485;
constexpr int STOMACH_BAR_TOP = 500;
constexpr int ENERGY_PER_PX = 10;
constexpr int AIR_PER_PX = 3;
constexpr int STOMACH_PX_PER_BITE = 2;
constexpr int CANNON_BAR_LABEL_X = 15;
constexpr int CANNON_BAR_LEFT = 100;
constexpr int CANNON_BAR_TOP = 515;
constexpr int COOLDOWN_PER_PX = 3;

// The filled widths of the bars, px: energy and air from the left, the
// Reradortor's from the left as its cooldown runs out (BAR_W: ready).
constexpr int energy_bar_w(int energy)
{
    return energy / ENERGY_PER_PX;
}
constexpr int air_bar_w(int air)
{
    return air / AIR_PER_PX;
}
constexpr int reload_bar_w(int cooldown)
{
    return BAR_W - cooldown / COOLDOWN_PER_PX;
}

// The bucket and speed gauges: columns rising from GAUGE_BOTTOM, the label
// above, the figure below, centred.
constexpr int GAUGE_LABEL_Y = 460;
constexpr int GAUGE_TOP = 470;
constexpr int GAUGE_BOTTOM = 570;
constexpr int GAUGE_FIGURE_Y = 575;
constexpr int BUCKET_LABEL_X = 330;
constexpr int BUCKET_GAUGE_LEFT = 360;
constexpr int BUCKET_GAUGE_RIGHT = 440;
constexpr int SPEED_LABEL_X = 490;
constexpr int SPEED_GAUGE_LEFT = 520;
constexpr int SPEED_GAUGE_RIGHT = 600;

// The first whole number a text states, so that a text the game prints word
// for word, naming a rule's number, is checked against the rule's constant
// when it is built.
constexpr std::int64_t number_in(const char* text)
{
    while (*text != '\0' && (*text < '0' || *text > '9')) {
        ++text;
    }
    std::int64_t n = 0;
    for (; *text >= '0' && *text <= '9'; ++text) {
        n = n * 10 + (*text - '0');
    }
    return n;
}

// Texts that state a rule's number, word for word as the game has always
// printed them.
constexpr char MEAL_POINTS_TEXT[] = "+ 1000";
static_assert(number_in(MEAL_POINTS_TEXT) == MEAL_POINTS, "the tank's text states a meal's points");
constexpr char VICTORY_TEXT[] = "You reached 32000 points !";
static_assert(number_in(VICTORY_TEXT) == VICTORY_SCORE,
              "the victory text states the victory score");

}  // namespace rerador
