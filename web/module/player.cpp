// The web module's face to the page: a recorded game played from its file's
// bytes by the game's own rules and drawn by its own view, tick by tick, as
// the headless driver plays a replay (the recorded keys, box answers and
// clock readings through the game's seams), with the world saved every few
// seconds of game time so that the page can go to any tick at once.
//
// Every function here is called from the page's script; the frames they
// return are the game's 800x600 frames, one palette index a pixel, or the
// same in RGBA for a canvas.
#include <allegro.h>
#include <emscripten/emscripten.h>

#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "comparison.h"
#include "harness/headless.h"
#include "harness/verify.h"
#include "native_random.h"
#include "page_sound.h"
#include "replay/playback.h"
#include "replay/replay_file.h"
#include "shell/seams.h"
#include "shell/shell.h"
#include "sound/hearing.h"
#include "sound/sound_list.h"
#include "view/display.h"
#include "world/game.h"
#include "world/tuning.h"
#include "world/world.h"

namespace rerador::web {

namespace {

// Ticks between two saved worlds: five seconds of game time.
constexpr std::int32_t SNAPSHOT_TICKS = 5 * TICKS_PER_SECOND;
constexpr std::size_t FRAME_PIXELS = std::size_t{SCREEN_WIDTH} * SCREEN_HEIGHT;
// Any fixed moment serves: a replay reads only its own clock.
constexpr std::time_t CLOCK_START = 1000000000;  // s

// Everything that carries one tick to the next: the ten records, the
// world's scalars and the rules' one outside state, the generator the rules
// draw from, how far the recording has been played, and what the sound last
// heard. The records' pictures never change and are shared.
struct Snapshot {
    Perso perso;
    Troll troll;
    ReradorPool flood;
    ReradorPool tank;
    Bucket bucket;
    Dump dump;
    Dump dump2;
    Cannon cannon;
    Target target;
    Wave wave;
    std::int32_t score;
    std::int32_t cyclecount;
    std::uint8_t use_cannon;
    std::uint8_t game_ended;
    std::int32_t flow_spd;
    std::int32_t flow_delay;
    bool pause_key;
    NativeRandom random;
    std::optional<replay::Player> player;
    InputRecord input;
    std::int32_t seconds;
    PageSound sound;
    bool ended;
    TickResult result;
};

struct Session {
    bool library_up = false;
    bool world_up = false;
    replay::Replay recording;
    std::optional<replay::Player> player;
    bool ended = false;
    TickResult result = TickResult::go_on;
    std::vector<Snapshot> snapshots;  // one every SNAPSHOT_TICKS, in order from tick 0
    bool scanned = false;             // snapshots reach the game's end
    // The box screens shown in the last tick played, as each was drawn.
    std::vector<std::vector<std::uint8_t>> boxes;
    std::vector<std::uint32_t> rgba = std::vector<std::uint32_t>(FRAME_PIXELS);
    std::string error;
};

Session session;

void copy_frame(BITMAP* from, std::uint8_t* to)
{
    for (int y = 0; y < SCREEN_HEIGHT; ++y) {
        std::memcpy(to + std::size_t{SCREEN_WIDTH} * y, from->line[y], SCREEN_WIDTH);
    }
}

// ---- The recording, through the game's seams, as a playback gives it ----

bool recorded_tick_input(InputRecord& input)
{
    if (!session.player->next_tick(input)) {
        return false;
    }
    nb_fps_cycles = session.player->seconds_by(session.player->ticks_given() - 1);
    return true;
}

InputRecord recorded_box_answer()
{
    return session.player->next_box();
}

std::time_t recorded_clock()
{
    return static_cast<std::time_t>(session.player->next_clock());
}

// A box screen: drawn on the visible frame, which the page shows for a
// moment before the rest of the tick; its answer is the recorded one.
void keep_box_frame(std::initializer_list<int>)
{
    session.boxes.emplace_back(FRAME_PIXELS);
    copy_frame(visible_frame(), session.boxes.back().data());
}

// The end screens wait for no key in a page.
void no_wait(void (*)()) {}

// ---- Saved worlds ----

Snapshot capture()
{
    Snapshot s{*perso,
               *troll,
               *flooding_rerador,
               *troll_rerador,
               *bucket,
               *dump,
               *dump2,
               *cannon,
               *target,
               *wave,
               score,
               cyclecount,
               use_cannon,
               game_ended,
               rerador_flow_spd,
               rerador_flow_delay,
               pause_key_state(),
               c_library_random,
               std::nullopt,
               tick_input,
               nb_fps_cycles,
               page_sound,
               session.ended,
               session.result};
    s.player.emplace(*session.player);
    return s;
}

void restore(const Snapshot& s)
{
    *perso = s.perso;
    *troll = s.troll;
    *flooding_rerador = s.flood;
    *troll_rerador = s.tank;
    *bucket = s.bucket;
    *dump = s.dump;
    *dump2 = s.dump2;
    *cannon = s.cannon;
    *target = s.target;
    *wave = s.wave;
    score = s.score;
    cyclecount = s.cyclecount;
    use_cannon = s.use_cannon;
    game_ended = s.game_ended;
    rerador_flow_spd = s.flow_spd;
    rerador_flow_delay = s.flow_delay;
    set_pause_key_state(s.pause_key);
    c_library_random = s.random;
    session.player.emplace(*s.player);
    tick_input = s.input;
    nb_fps_cycles = s.seconds;
    page_sound = s.sound;
    session.ended = s.ended;
    session.result = s.result;
}

// Saves the world when it stands at a tick a snapshot is due for and none
// has been saved there yet.
void save_if_due()
{
    const std::size_t index = static_cast<std::size_t>(cyclecount / SNAPSHOT_TICKS);
    if (cyclecount % SNAPSHOT_TICKS == 0 && index == session.snapshots.size()) {
        session.snapshots.push_back(capture());
    }
}

// One tick as the game's loop runs it; the world is saved when it is due.
void play_tick()
{
    session.boxes.clear();
    session.result = run_tick(HeldKeys{});
    if (session.result != TickResult::go_on) {
        session.ended = true;
        session.scanned = true;
        // The end screen counts the seconds the recording gives for all its ticks.
        nb_fps_cycles = session.player->seconds_by(session.player->ticks_given());
        return;
    }
    save_if_due();
}

void close_world()
{
    if (session.world_up) {
        end_world();
        session.world_up = false;
    }
    session.snapshots.clear();
    session.player.reset();
}

}  // namespace

}  // namespace rerador::web

using namespace rerador;
using namespace rerador::web;

extern "C" {

// Starts the game recorded in BYTES, with the pictures in the working folder
// of the module's file system. 0, or 1 with player_error() saying why.
EMSCRIPTEN_KEEPALIVE int player_open(const char* bytes, std::size_t size)
{
    close_world();
    session.error.clear();
    if (!session.library_up) {
        if (!start_headless_library()) {
            session.error = "the drawing library could not start";
            return 1;
        }
        session.library_up = true;
    }
    replay::Replay recording;
    if (!replay::decode(std::string(bytes, size), recording, session.error)) {
        return 1;
    }
    if (recording.ticks > MAX_GAME_TICKS) {
        session.error = "the game lasts longer than two hours";
        return 1;
    }
    session.recording = std::move(recording);
    install_headless_seams(CLOCK_START);
    next_tick_input = recorded_tick_input;
    resumed_input = recorded_box_answer;
    wall_clock = recorded_clock;
    wait_for_keys = keep_box_frame;
    wait_for_typed_key = no_wait;
    page_sound = PageSound{};
    c_library_random.seed(1);  // as a program starts
    if (new_world() != 0) {
        session.error = "the game's pictures could not be loaded";
        end_world();
        return 1;
    }
    session.world_up = true;
    session.player.emplace(session.recording);
    session.ended = false;
    session.scanned = false;
    session.result = TickResult::go_on;
    session.boxes.clear();
    save_if_due();
    return 0;
}

EMSCRIPTEN_KEEPALIVE const char* player_error()
{
    return session.error.c_str();
}

// How long the game shows a box screen that no one answers, in a replay.
EMSCRIPTEN_KEEPALIVE int player_box_reading_ms()
{
    return BOX_READING_MS;
}

// The recorded game's figures, from its file.
EMSCRIPTEN_KEEPALIVE std::uint32_t player_recorded_ticks()
{
    return session.recording.ticks;
}

EMSCRIPTEN_KEEPALIVE std::int32_t player_recorded_score()
{
    return session.recording.score;
}

// Plays the next tick. 0 while the game goes on; 1 when it has ended (this
// tick or before), 2 when no game is open.
EMSCRIPTEN_KEEPALIVE int player_tick()
{
    if (!session.world_up) {
        return 2;
    }
    if (!session.ended) {
        play_tick();
    }
    return session.ended ? 1 : 0;
}

// Ticks completed, the score and the seconds counted, as the panels show them.
EMSCRIPTEN_KEEPALIVE std::int32_t player_cyclecount()
{
    return cyclecount;
}

EMSCRIPTEN_KEEPALIVE std::int32_t player_score()
{
    return score;
}

EMSCRIPTEN_KEEPALIVE std::int32_t player_seconds()
{
    return nb_fps_cycles;
}

// The box screens shown during the last tick played, and the frame of each
// (I from 0) as it was shown.
EMSCRIPTEN_KEEPALIVE int player_boxes()
{
    return static_cast<int>(session.boxes.size());
}

EMSCRIPTEN_KEEPALIVE const std::uint8_t* player_box_frame(int i)
{
    return session.boxes.at(static_cast<std::size_t>(i)).data();
}

// The frame after the last tick played, composed by the game's view.
EMSCRIPTEN_KEEPALIVE const std::uint8_t* player_compose()
{
    compose_frame();
    return vscreen->line[0];
}

// How the game ended: "continue" while it goes on, else "leave",
// "victory-leave" or "defeat".
EMSCRIPTEN_KEEPALIVE const char* player_result()
{
    return result_name(session.result);
}

// The end screen of an ended game, as the game draws it.
EMSCRIPTEN_KEEPALIVE const std::uint8_t* player_end_screen()
{
    if (session.result == TickResult::defeat) {
        defeat_screen();
    } else {
        leave_screen();
    }
    return visible_frame()->line[0];
}

// FRAME (800x600 palette indices) in RGBA for a canvas, in the palette's
// colours: each 6-bit level widened to 8 bits by repeating its top bits, as
// the library widens them for a deep window.
EMSCRIPTEN_KEEPALIVE const std::uint32_t* player_rgba(const std::uint8_t* frame)
{
    PALETTE palette;
    get_palette(palette);
    std::uint32_t colours[PAL_SIZE];
    auto level = [](unsigned char six) {
        return static_cast<std::uint32_t>((six << 2) | (six >> 4));
    };
    for (int i = 0; i < PAL_SIZE; ++i) {
        colours[i] = level(palette[i].r) | level(palette[i].g) << 8 | level(palette[i].b) << 16 |
                     0xff000000u;  // little-endian words: R, G, B, A in memory
    }
    for (std::size_t i = 0; i < FRAME_PIXELS; ++i) {
        session.rgba[i] = colours[frame[i]];
    }
    return session.rgba.data();
}

// Puts the game at TICK (ticks completed, at most the game's last): from
// the last saved world at or before it, the ticks between played again
// without drawing. Returns the tick reached, less when the game ended first.
EMSCRIPTEN_KEEPALIVE std::int32_t player_seek(std::int32_t tick)
{
    if (!session.world_up || tick < 0) {
        return cyclecount;
    }
    const std::size_t index =
        std::min(static_cast<std::size_t>(tick / SNAPSHOT_TICKS), session.snapshots.size() - 1);
    if (tick < cyclecount || session.ended || session.snapshots[index].cyclecount > cyclecount) {
        restore(session.snapshots[index]);
    }
    while (!session.ended && cyclecount < tick) {
        play_tick();
    }
    session.boxes.clear();
    return cyclecount;
}

// Saves worlds ahead of the furthest one, at most BUDGET ticks' worth, and
// comes back to the tick the game stood at. Returns the tick the saved
// worlds reach, or -1 once they reach the game's end.
EMSCRIPTEN_KEEPALIVE std::int32_t player_scan(std::int32_t budget)
{
    if (!session.world_up || session.scanned) {
        return -1;
    }
    const Snapshot now = capture();
    auto boxes = std::move(session.boxes);
    restore(session.snapshots.back());
    for (std::int32_t i = 0; i < budget && !session.ended; ++i) {
        play_tick();
    }
    const std::int32_t reached = session.snapshots.back().cyclecount;
    restore(now);
    session.boxes = std::move(boxes);
    return session.scanned ? -1 : reached;
}

// The sounds the ticks played since the last call brought, one bit each in
// the order of the game's list of sounds.
EMSCRIPTEN_KEEPALIVE std::uint32_t player_sounds_due()
{
    const auto due = static_cast<std::uint32_t>(page_sound.due.to_ulong());
    page_sound.due.reset();
    return due;
}

EMSCRIPTEN_KEEPALIVE int player_sound_count()
{
    return static_cast<int>(sound::SOUND_COUNT);
}

EMSCRIPTEN_KEEPALIVE const char* player_sound_file(int i)
{
    return sound::SOUND_FILES[i];
}

// 1 for a sound that goes on while it is cued tick after tick, 2 for the
// music under play, else 0.
EMSCRIPTEN_KEEPALIVE int player_sound_kind(int i)
{
    const auto s = static_cast<sound::Sound>(i);
    if (s == sound::Sound::music) {
        return 2;
    }
    return sound::is_repeating(s) ? 1 : 0;
}

// The world's state as the headless driver prints it, and a frame's digest,
// for comparing a game played here with the same game played natively.
EMSCRIPTEN_KEEPALIVE const char* player_state_line()
{
    static std::string line;
    line = format_state() + " | " + fraction_bits();
    return line.c_str();
}

EMSCRIPTEN_KEEPALIVE const char* player_digest(const std::uint8_t* frame)
{
    static std::string digest;
    digest = frame_digest(frame, FRAME_PIXELS);
    return digest.c_str();
}

}  // extern "C"
