#include "sound.h"

#include <allegro.h>
#include <dlfcn.h>

#include <cstdio>
#include <string>

#include "hearing.h"
#include "input/input.h"
#include "settings.h"
#include "wav_check.h"
#include "world/world.h"

namespace rerador::sound {

namespace {

constexpr int FULL_VOLUME = 255;  // the levels are made into the files
constexpr int CENTRE = 128;
constexpr int NATURAL_PITCH = 1000;
constexpr int FADE_MS = 40;  // music and cut-off sounds fade rather than click
constexpr int NO_VOICE = -1;

bool started = false;
bool use_file = true;
bool muted = false;
Settings settings;
bool clocks_on = false;
bool game_on = false;  // between a game's first tick and its end

SAMPLE* samples[SOUND_COUNT] = {};
int voices[SOUND_COUNT];  // the voice each sound last started on
int music_voice = NO_VOICE;
bool music_heard = false;

Hearing last;
bool have_last = false;
bool m_down = false;
bool b_down = false;

std::size_t index_of(Sound s)
{
    return static_cast<std::size_t>(s);
}

bool is_sounding(Sound s)
{
    const int v = voices[index_of(s)];
    return v != NO_VOICE && voice_check(v) == samples[index_of(s)];
}

// A sound file is outside input: it is read once, checked, and the library's
// sample is made from the checked bytes.
SAMPLE* load(Sound s)
{
    const char* name = file_of(s);
    std::string bytes, error;
    WavFormat format;
    SAMPLE* sample = nullptr;
    if (read_sound_file(name, bytes, error) && check_wav(bytes, format, error)) {
        sample = make_sample(bytes, format);
        error = "there is no memory for it";
    }
    if (sample == nullptr) {
        std::fprintf(stderr, "rerador: the sound \"%s\" is left out: %s\n", name, error.c_str());
    }
    return sample;
}

void play(Sound s)
{
    SAMPLE* sample = samples[index_of(s)];
    if (muted || sample == nullptr || (is_repeating(s) && is_sounding(s))) {
        return;
    }
    voices[index_of(s)] = play_sample(sample, FULL_VOLUME, CENTRE, NATURAL_PITCH, 0);
}

// The music sounds while a game runs its clocks, unless the player turned it off.
void update_music()
{
    const bool wanted = clocks_on && game_on && !muted && settings.music_on;
    if (music_voice == NO_VOICE || wanted == music_heard) {
        return;
    }
    music_heard = wanted;
    voice_ramp_volume(music_voice, FADE_MS, wanted ? FULL_VOLUME : 0);
}

// Every effect still sounding fades out.
void hush_effects()
{
    for (std::size_t i = 0; i < SOUND_COUNT; ++i) {
        if (i != index_of(Sound::music) && is_sounding(static_cast<Sound>(i))) {
            voice_ramp_volume(voices[i], FADE_MS, 0);
        }
    }
}

// The mute and music keys (M and B unless rebound) act on their press, once
// per press.
void follow_keys()
{
    const bool m = is_action_held(Action::mute);
    const bool b = is_action_held(Action::music);
    bool changed = false;
    if (m && !m_down) {
        muted = !muted;
        settings.sound_on = !muted;
        if (muted) {
            hush_effects();
        }
        changed = true;
    }
    if (b && !b_down) {
        settings.music_on = !settings.music_on;
        changed = true;
    }
    m_down = m;
    b_down = b;
    if (changed) {
        update_music();
        if (use_file) {
            save_settings(settings);
        }
    }
}

// Plays what changed since the last look.
void observe()
{
    const Hearing now = hear_world();
    if (have_last) {
        const Cues c = cues(last, now);
        for (std::size_t i = 0; i < SOUND_COUNT; ++i) {
            if (c.test(i)) {
                play(static_cast<Sound>(i));
            }
        }
    }
    last = now;
    have_last = true;
}

void ignore_alsa_error(const char*, int, const char*, int, const char*, ...) {}

// ALSA reports each device it cannot open with lines of its own; the game's
// one line says what matters to a player. The library's driver module has
// loaded ALSA already when there is one: nothing is loaded here.
void quiet_alsa_errors()
{
    using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
    void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_NOLOAD);
    if (alsa == nullptr) {
        return;
    }
    auto set_handler = reinterpret_cast<int (*)(Handler)>(dlsym(alsa, "snd_lib_error_set_handler"));
    if (set_handler != nullptr) {
        set_handler(ignore_alsa_error);
    }
    dlclose(alsa);
}

void start_music_voice()
{
    SAMPLE* music = samples[index_of(Sound::music)];
    if (music == nullptr) {
        return;
    }
    music_voice = allocate_voice(music);
    if (music_voice == NO_VOICE) {
        return;
    }
    voice_set_playmode(music_voice, PLAYMODE_LOOP);
    voice_set_volume(music_voice, 0);
    voice_set_pan(music_voice, CENTRE);
    voice_start(music_voice);
    music_heard = false;
}

}  // namespace

void use_settings_file(bool use)
{
    use_file = use;
}

void start(Driver driver, bool muted_from_start)
{
    for (int& v : voices) {
        v = NO_VOICE;
    }
    settings = use_file ? load_settings() : Settings{};
    muted = muted_from_start || !settings.sound_on;
    const int digi = driver == Driver::silent ? DIGI_NONE : DIGI_AUTODETECT;
    quiet_alsa_errors();
    if (install_sound(digi, MIDI_NONE, nullptr) != 0) {
        std::fprintf(stderr, "rerador: cannot start the sound (%s); playing without sound\n",
                     allegro_error);
    } else if (driver == Driver::autodetect &&
               (digi_driver == nullptr || digi_driver->id == DIGI_NONE)) {
        std::fputs("rerador: no sound device found; playing without sound\n", stderr);
    }
    for (std::size_t i = 0; i < SOUND_COUNT; ++i) {
        samples[i] = load(static_cast<Sound>(i));
    }
    start_music_voice();
    started = true;
}

void stop()
{
    if (!started) {
        return;
    }
    started = false;
    if (music_voice != NO_VOICE) {
        deallocate_voice(music_voice);
        music_voice = NO_VOICE;
    }
    remove_sound();
    for (SAMPLE*& s : samples) {
        if (s != nullptr) {
            destroy_sample(s);
            s = nullptr;
        }
    }
    have_last = false;
    game_on = false;
    clocks_on = false;
}

void after_tick(TickResult result)
{
    if (!started) {
        return;
    }
    follow_keys();
    game_on = result == TickResult::go_on;
    observe();
    if (!game_on) {
        have_last = false;  // the next game starts afresh
        play(end_jingle(result));
    }
    update_music();
}

void clocks_switched(bool running)
{
    if (!started) {
        return;
    }
    clocks_on = running;
    if (running) {
        if (!have_last) {  // a game's first start: its world is the first look
            last = hear_world();
            have_last = true;
            game_on = true;
        }
    } else if (game_on) {
        observe();  // the box screen that stops the clocks may bring its sound
    }
    update_music();
}

}  // namespace rerador::sound
