// Plays a recorded game natively, as the verifier plays it (the headless
// driver, the game's own playback), and writes what the web player's check
// compares: for every tick the digest of its frame, of each box screen shown
// in it and the world's state; the whole frames of the first tick, of every
// tick with a box screen (and those boxes) and of the last one; and the end
// screen; and, for each TICK given, its frame in the colours a canvas shows
// (frame-TICK.rgba: the palette's 6-bit levels widened to 8 bits, as the
// window and the page widen them).
//
//   native_frames DATA REPLAY OUT [TICK...]
//
// Exit status: 0; 1 when the game cannot be played or does not come to its
// recorded end; 2 on bad usage.
#include <allegro.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "harness/headless.h"
#include "replay/replay_store.h"
#include "shell/recording.h"
#include "shell/seams.h"
#include "shell/shell.h"
#include "view/display.h"
#include "web/module/comparison.h"
#include "world/tuning.h"
#include "world/world.h"

using namespace rerador;

namespace {

constexpr std::time_t CLOCK_START = 1000000000;  // s, as the verifier's
constexpr std::size_t FRAME_BYTES = std::size_t{SCREEN_WIDTH} * SCREEN_HEIGHT;

std::vector<std::vector<std::uint8_t>> boxes;  // the box screens of the tick being played

std::vector<std::uint8_t> bytes_of(BITMAP* frame)
{
    std::vector<std::uint8_t> bytes(FRAME_BYTES);
    for (int y = 0; y < SCREEN_HEIGHT; ++y) {
        std::copy(frame->line[y], frame->line[y] + SCREEN_WIDTH, bytes.begin() + SCREEN_WIDTH * y);
    }
    return bytes;
}

std::string digest(const std::vector<std::uint8_t>& bytes)
{
    return web::frame_digest(bytes.data(), bytes.size());
}

void keep_box(std::initializer_list<int>)
{
    boxes.push_back(bytes_of(visible_frame()));
}

std::vector<std::uint8_t> rgba_of(const std::vector<std::uint8_t>& frame)
{
    PALETTE palette;
    get_palette(palette);
    auto level = [](unsigned char six) {
        return static_cast<std::uint8_t>((six << 2) | (six >> 4));
    };
    std::vector<std::uint8_t> rgba;
    rgba.reserve(frame.size() * 4);
    for (const std::uint8_t index : frame) {
        rgba.insert(rgba.end(), {level(palette[index].r), level(palette[index].g),
                                 level(palette[index].b), 0xff});
    }
    return rgba;
}

bool write_file(const std::string& path, const std::vector<std::uint8_t>& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 4) {
        std::fputs("usage: native_frames DATA REPLAY OUT [TICK...]\n", stderr);
        return 2;
    }
    const std::string out = argv[3];
    const std::vector<std::string> rgba_ticks(argv + 4, argv + argc);
    replay::Replay recording;
    std::string error;
    if (!replay::load(argv[2], recording, error)) {
        std::fprintf(stderr, "native_frames: %s\n", error.c_str());
        return 1;
    }
    if (chdir(argv[1]) != 0 || !start_headless_library()) {
        std::fprintf(stderr, "native_frames: cannot start in %s\n", argv[1]);
        return 1;
    }
    install_headless_seams(CLOCK_START);
    wait_for_keys = keep_box;
    wait_for_typed_key = [](void (*)()) {};
    if (new_world() != 0) {
        return 1;
    }
    std::ofstream lines(out + "/frames.txt");
    start_playback(recording, nullptr);
    TickResult result = TickResult::go_on;
    std::vector<std::uint8_t> last_frame;
    while (result == TickResult::go_on) {
        boxes.clear();
        result = run_tick(HeldKeys{});
        if (result != TickResult::go_on) {
            break;  // a tick that ends the game draws no frame
        }
        compose_frame();
        const std::vector<std::uint8_t> frame = bytes_of(vscreen);
        lines << "tick " << cyclecount << " frame " << digest(frame);
        for (const auto& box : boxes) {
            lines << " box " << digest(box);
        }
        lines << " | " << format_state() << " | " << web::fraction_bits() << "\n";
        const std::string tick = std::to_string(cyclecount);
        if (cyclecount == 1 || !boxes.empty()) {
            write_file(out + "/frame-" + tick, frame);
        }
        for (std::size_t i = 0; i < boxes.size(); ++i) {
            write_file(out + "/box-" + tick + "-" + std::to_string(i + 1), boxes[i]);
        }
        if (std::find(rgba_ticks.begin(), rgba_ticks.end(), tick) != rgba_ticks.end()) {
            write_file(out + "/frame-" + tick + ".rgba", rgba_of(frame));
        }
        last_frame = frame;
    }
    write_file(out + "/frame-" + std::to_string(cyclecount), last_frame);
    const PlaybackOutcome outcome = finish_playback(result);
    if (!outcome.matches(recording)) {
        std::fputs("native_frames: the game did not come to its recorded end\n", stderr);
        return 1;
    }
    if (result == TickResult::defeat) {
        defeat_screen();
    } else {
        leave_screen();
    }
    const std::vector<std::uint8_t> end = bytes_of(visible_frame());
    write_file(out + "/end", end);
    lines << "end " << cyclecount << " " << result_name(result) << " " << digest(end) << "\n";
    end_world();
    stop_headless_library();
    return lines ? 0 : 1;
}
