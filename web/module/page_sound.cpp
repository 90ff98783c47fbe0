#include "page_sound.h"

#include "sound/sound.h"

namespace rerador {

namespace web {

PageSound page_sound;

}  // namespace web

namespace sound {

using web::page_sound;

// As the game's sound module does after a tick: the changes since the last
// look, and the jingle of a tick that ends the game.
void after_tick(TickResult result)
{
    const Hearing now = hear_world();
    if (page_sound.have_last) {
        page_sound.due |= cues(page_sound.last, now);
    }
    page_sound.last = now;
    page_sound.have_last = result == TickResult::go_on;
    if (result != TickResult::go_on) {
        page_sound.due.set(static_cast<std::size_t>(end_jingle(result)));
    }
}

// The page plays no clocks: a replay's box screens are shown for as long as
// the page chooses, and its music follows the page's play and pause.
void clocks_switched(bool) {}

}  // namespace sound

}  // namespace rerador
