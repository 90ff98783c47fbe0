// The screens that interrupt play (pause, the cannon's unlock, victory: a box
// over the last frame) and the end screens shown once the clocks are stopped.
// They draw on the frame as the window shows it, which is then presented at
// the window's scale.
#include <allegro.h>

#include <chrono>

#include "clocks.h"
#include "display.h"
#include "input/input.h"
#include "layout.h"
#include "seams.h"
#include "window.h"
#include "world/game.h"
#include "world/modal_screens.h"
#include "world/tuning.h"
#include "world/world.h"

namespace rerador {

namespace {

// Box screens.
constexpr int BOX_POLL_MS = 15;       // how often a box looks at the keyboard
constexpr int JUSTIFY_SPARE_PX = 50;  // most spare room a justified line spreads

// End screens.
constexpr int END_SCREEN_MIN_MS = 5000;  // no key ends the screen before this
constexpr int END_SCREEN_POLL_MS = 1;

constexpr int REST_STEP_MS = 10;  // steps of a rest_for(): a close is not kept waiting

bool any_held(std::initializer_list<int> keys)
{
    for (int k : keys) {
        if (key[k]) {
            return true;
        }
    }
    return false;
}

void poll_keys(std::initializer_list<int> keys)
{
    while (!any_held(keys) && !close_requested) {
        rest(BOX_POLL_MS);
        tend_window();
    }
}

void justified(const char* text, int y, int x2 = JUSTIFY_RIGHT)
{
    textout_justify_ex(visible_frame(), font, text, JUSTIFY_LEFT, x2, y, JUSTIFY_SPARE_PX,
                       COLOUR_WHITE, TRANSPARENT_TEXT);
}

void centred(const char* text, int y, int colour = COLOUR_WHITE)
{
    textout_centre_ex(visible_frame(), font, text, SCREEN_CENTRE_X, y, colour, TRANSPARENT_TEXT);
}

void press_enter()
{
    textprintf_ex(visible_frame(), font, PRESS_ENTER_X, PRESS_ENTER_Y, COLOUR_WHITE,
                  TRANSPARENT_TEXT, "Press ENTER.");
}

// The end screens' frame: black screen, the title, then the caller's line.
void begin_end_screen()
{
    clear_keybuf();
    clear_bitmap(visible_frame());
    centred("Game over", TITLE_Y);
}

// The extra line of an end screen, below the summary.
void draw_end_note()
{
    if (end_screen_note != nullptr) {
        centred(end_screen_note, END_NOTE_Y);
    }
}

// The best score so far and this game's place among the best, when known.
void draw_best_lines()
{
    if (!best_shown.known) {
        return;
    }
    textprintf_centre_ex(visible_frame(), font, SCREEN_CENTRE_X, END_BEST_Y, COLOUR_WHITE,
                         TRANSPARENT_TEXT, "Best score: %i", best_shown.best_score);
    // Heading the table is cheered only for a game that scored: a first game
    // without a point heads an empty table by default.
    if (best_shown.place == 1 && score > 0) {
        centred("New best!", END_PLACE_Y);
    } else if (best_shown.place > 1) {
        textprintf_centre_ex(visible_frame(), font, SCREEN_CENTRE_X, END_PLACE_Y, COLOUR_WHITE,
                             TRANSPARENT_TEXT, "Place %i among the best games.",
                             static_cast<int>(best_shown.place));
    }
}

// The cannon's keys that the unlock screen names: the keyboard's, as the
// pad's buttons are not named while a key is bound.
bool same_cannon_keys(const Bindings& a, const Bindings& b)
{
    for (Action action : {Action::aim_up, Action::aim_down, Action::fire}) {
        if (spoken_keys(a, action) != spoken_keys(b, action)) {
            return false;
        }
    }
    return true;
}

// WORDS broken into lines of at most WIDTH characters.
std::vector<std::string> wrapped(const std::string& words, std::size_t width)
{
    std::vector<std::string> lines(1);
    std::size_t start = 0;
    while (start < words.size()) {
        std::size_t end = words.find(' ', start);
        if (end == std::string::npos) {
            end = words.size();
        }
        const std::string word = words.substr(start, end - start);
        if (!lines.back().empty() && lines.back().size() + 1 + word.size() > width) {
            lines.emplace_back();
        }
        lines.back() += (lines.back().empty() ? "" : " ") + word;
        start = end + 1;
    }
    return lines;
}

void draw_key_prompt()
{
    centred("Press a key.", END_PROMPT_Y, COLOUR_PROMPT);
    present_visible_frame();
}

// Five seconds in which no key counts, then the prompt, then until a key is
// typed; keys typed meanwhile stay in the buffer and end the screen as soon
// as the time is up.
void wait_end_screen(void (*when_time_is_up)())
{
    rest_for(END_SCREEN_MIN_MS);
    if (!close_requested) {
        when_time_is_up();
    }
    // The fullscreen key works here and is not the key that ends the screen.
    while (!close_requested) {
        if (keypressed() && !is_fullscreen_key(readkey() >> 8)) {
            break;
        }
        rest(END_SCREEN_POLL_MS);
        tend_window();
    }
}

}  // namespace

void rest_for(int ms, bool (*stop)())
{
    using clock = std::chrono::steady_clock;
    const auto until = clock::now() + std::chrono::milliseconds(ms);
    while (clock::now() < until && !close_requested && (stop == nullptr || !stop())) {
        rest(REST_STEP_MS);
        tend_window();
    }
}

void (*wait_for_keys)(std::initializer_list<int> keys) = poll_keys;
void (*wait_for_typed_key)(void (*when_time_is_up)()) = wait_end_screen;
InputRecord (*resumed_input)() = read_keyboard_after_box;
BestShown best_shown;
const char* end_screen_note = nullptr;

void show_box(void (*draw_texts)(), std::initializer_list<int> keys)
{
    // A tool that plays without clocks has none to stop or restart.
    const bool restart = are_clocks_running();
    if (restart) {
        stop_clocks();
    }
    clear_keybuf();
    rectfill(visible_frame(), BOX_LEFT, BOX_TOP, BOX_RIGHT, BOX_BOTTOM, COLOUR_BLACK);
    rect(visible_frame(), BOX_LEFT, BOX_TOP, BOX_RIGHT, BOX_BOTTOM, COLOUR_WHITE);
    draw_texts();
    present_visible_frame();
    wait_for_keys(keys);
    if (restart) {
        start_clocks();
    }
    tick_input = resumed_input();
}

std::vector<std::string> unlock_key_lines(const Bindings& b)
{
    if (same_cannon_keys(b, default_bindings())) {
        return {UNLOCK_KEYS_TEXT};
    }
    // Each with all its keys, or, when that is too long, with its first.
    for (const bool all_keys : {true, false}) {
        std::string aim_up = spoken_keys(b, Action::aim_up);
        std::string aim_down = spoken_keys(b, Action::aim_down);
        std::string fire = spoken_keys(b, Action::fire);
        if (!all_keys) {
            for (std::string* s : {&aim_up, &aim_down, &fire}) {
                *s = s->substr(0, s->find(" or "));
            }
        }
        const std::vector<std::string> lines =
            wrapped("Use " + aim_up + " and " + aim_down + " to aim and " + fire + " to fire.",
                    UNLOCK_KEYS_CHARS);
        if (lines.size() <= UNLOCK_KEYS_ROWS || !all_keys) {
            return lines;
        }
    }
    return {};
}

int pause()
{
    show_box(
        [] {
            centred("GAME PAUSED", TITLE_Y);
            press_enter();
        },
        {KEY_ENTER});
    return 0;
}

int cannon_splash()
{
    show_box(
        [] {
            centred("Reradortor Unlocked", TITLE_Y, COLOUR_RED);
            justified("The Reradortor is a powerful cannon. Thanks to your performance,", TEXT_Y);
            centred("you were granted one by your boss.", TEXT_Y + LINE_H);
            // The last of the lines keeps the sentence's row; the ones before
            // it take the free rows above.
            const std::vector<std::string> keys = unlock_key_lines(bindings);
            for (std::size_t i = 0; i < keys.size(); ++i) {
                justified(keys[i].c_str(), NOTE_Y - static_cast<int>(keys.size() - 1 - i) * LINE_H);
            }
            justified("Hitting the target will microwave the unstable Rerador,", NOTE_Y + LINE_H);
            justified("which will greatly help you.", NOTE_Y + 2 * LINE_H);
            justified("The wave itself slows the Rerador down.", NOTE_Y + 3 * LINE_H,
                      SHORT_JUSTIFY_RIGHT);
            press_enter();
        },
        {KEY_ENTER});
    return 0;
}

TickResult victory_screen()
{
    show_box(
        [] {
            centred("You won !", TITLE_Y);
            centred(VICTORY_TEXT, TEXT_Y);
            centred("Your mission has ended and the troll will be freed soon.", TEXT_Y + LINE_H);
            centred("Press ENTER to continue playing.", NOTE_Y);
            centred("Press ESCAPE to leave.", NOTE_Y + LINE_H);
        },
        {KEY_ENTER, KEY_ESC});
    // Read once more after the clocks are back: Enter wins over Escape.
    if (tick_input.has(GameKey::enter)) {
        return TickResult::go_on;
    }
    return tick_input.has(GameKey::escape) ? TickResult::victory_leave : TickResult::go_on;
}

int leave_screen()
{
    begin_end_screen();
    textprintf_ex(visible_frame(), font, LEAVE_LINE_X, TEXT_Y + LINE_H, COLOUR_WHITE,
                  TRANSPARENT_TEXT, "Left game after %i seconds. You made %i points.",
                  nb_fps_cycles.load(), score);
    draw_best_lines();
    draw_end_note();
    present_visible_frame();
    wait_for_typed_key(draw_key_prompt);
    return 0;
}

int defeat_screen()
{
    begin_end_screen();
    textprintf_centre_ex(
        visible_frame(), font, SCREEN_CENTRE_X, TEXT_Y + LINE_H, COLOUR_WHITE, TRANSPARENT_TEXT,
        "You were defeated by that damn Rerador factory after %i seconds, with a score of %i.",
        nb_fps_cycles.load(), score);
    draw_best_lines();
    draw_end_note();
    present_visible_frame();
    wait_for_typed_key(draw_key_prompt);
    return 0;
}

}  // namespace rerador
