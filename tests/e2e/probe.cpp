// What the end-to-end scenarios cannot do with stock tools: read what a
// player sees in a screenshot (texts in the game's own font, pictures,
// colours) and press the window's close button.
//
//   probe count SHOT X0 Y0 X1 Y1 R G B       pixels of that colour in the rectangle (inclusive)
//   probe text SHOT X Y TEXT [centre]        exit 0 when TEXT is drawn there in white
//   probe number SHOT X Y FORMAT LO HI [centre]
//                                            the N in LO..HI for which FORMAT (one %i) is drawn
//                                            there
//   probe filled SHOT X Y W H FRAME         exit 0 when each pixel of the W x H at X,Y lies, in
//                                            every colour, between those of the pixels of FRAME
//                                            (the 800x600 frame at 1x, a PPM) that it covers
//   probe sprite SHOT BMP X Y                share in percent of the picture's opaque pixels shown
//   there probe close WINDOW_ID                    send the window manager's close request
//
// SHOT is a binary PPM (P6) screenshot of the whole screen.
#include <allegro.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "probe_x11.h"

namespace {

constexpr int WHITE = 255;
constexpr int TRANSPARENT = -1;

struct Rgb {
    int r;
    int g;
    int b;
    bool operator==(const Rgb& o) const
    {
        return r == o.r && g == o.g && b == o.b;
    }
};

struct Shot {
    int w = 0;
    int h = 0;
    std::vector<unsigned char> rgb;

    bool inside(int x, int y) const
    {
        return x >= 0 && y >= 0 && x < w && y < h;
    }
    Rgb at(int x, int y) const
    {
        const std::size_t i = (static_cast<std::size_t>(y) * w + x) * 3;
        return {rgb[i], rgb[i + 1], rgb[i + 2]};
    }
};

[[noreturn]] void die(const std::string& what)
{
    std::fprintf(stderr, "probe: %s\n", what.c_str());
    std::exit(2);
}

int to_int(const char* text)
{
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    if (end == text || *end != '\0') {
        die(std::string("not a number: ") + text);
    }
    return static_cast<int>(value);
}

// Reads the next header field of a PPM, skipping blanks and comments.
int ppm_field(std::istream& in)
{
    in >> std::ws;
    while (in.peek() == '#') {
        std::string comment;
        std::getline(in, comment);
        in >> std::ws;
    }
    int value = -1;
    in >> value;
    return value;
}

Shot load_shot(const char* path)
{
    std::ifstream in(path, std::ios::binary);
    std::string magic;
    in >> magic;
    if (!in || magic != "P6") {
        die(std::string("not a binary PPM: ") + path);
    }
    Shot shot;
    shot.w = ppm_field(in);
    shot.h = ppm_field(in);
    const int max = ppm_field(in);
    in.get();  // the single blank before the pixels
    if (shot.w <= 0 || shot.h <= 0 || max != 255) {
        die(std::string("unsupported PPM header: ") + path);
    }
    shot.rgb.resize(static_cast<std::size_t>(shot.w) * shot.h * 3);
    in.read(reinterpret_cast<char*>(shot.rgb.data()),
            static_cast<std::streamsize>(shot.rgb.size()));
    if (!in) {
        die(std::string("truncated PPM: ") + path);
    }
    return shot;
}

// The RGB a screenshot shows for a palette index: 6-bit values widened to 8.
Rgb shown(int index)
{
    const RGB& c = default_palette[index];
    return {(c.r << 2) | (c.r >> 4), (c.g << 2) | (c.g >> 4), (c.b << 2) | (c.b >> 4)};
}

int count(const Shot& shot, char** argv)
{
    const int x0 = to_int(argv[0]), y0 = to_int(argv[1]);
    const int x1 = to_int(argv[2]), y1 = to_int(argv[3]);
    const Rgb want{to_int(argv[4]), to_int(argv[5]), to_int(argv[6])};
    int hits = 0;
    int total = 0;
    for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x) {
            if (!shot.inside(x, y)) {
                die("rectangle leaves the screenshot");
            }
            ++total;
            hits += shot.at(x, y) == want ? 1 : 0;
        }
    }
    std::printf("%d %d\n", hits, total);
    return 0;
}

// Pixels of TEXT where the game's font sets one are white on the screen, and
// no other pixel of its row of cells is, one cell to either side included:
// so a longer or different text, or the same text elsewhere, does not match.
int text_mismatches(const Shot& shot, int x, int y, const std::string& text, bool centre)
{
    const int w = text_length(font, text.c_str());
    const int h = text_height(font);
    if (centre) {
        x -= w / 2;
    }
    BITMAP* glyphs = create_bitmap(w, h);
    clear_to_color(glyphs, 0);
    textout_ex(glyphs, font, text.c_str(), 0, 0, WHITE, TRANSPARENT);
    const Rgb white = shown(WHITE);
    const int margin = text_length(font, " ");
    int wrong = 0;
    for (int gy = 0; gy < h; ++gy) {
        for (int gx = -margin; gx < w + margin; ++gx) {
            const bool in_text = gx >= 0 && gx < w;
            if (!shot.inside(x + gx, y + gy)) {
                wrong += in_text ? 1 : 0;
                continue;
            }
            const bool inked = in_text && getpixel(glyphs, gx, gy) == WHITE;
            wrong += (shot.at(x + gx, y + gy) == white) != inked ? 1 : 0;
        }
    }
    destroy_bitmap(glyphs);
    return wrong;
}

int text(const Shot& shot, int argc, char** argv)
{
    const bool centre = argc > 3 && std::string(argv[3]) == "centre";
    const int wrong = text_mismatches(shot, to_int(argv[0]), to_int(argv[1]), argv[2], centre);
    if (wrong != 0) {
        std::fprintf(stderr, "probe: \"%s\" not shown at %s,%s (%d pixels differ)\n", argv[2],
                     argv[0], argv[1], wrong);
        return 1;
    }
    return 0;
}

int number(const Shot& shot, int argc, char** argv)
{
    const int x = to_int(argv[0]), y = to_int(argv[1]);
    const std::string format = argv[2];
    const std::size_t slot = format.find("%i");
    if (slot == std::string::npos) {
        die("the format needs one %i");
    }
    const bool centre = argc > 5 && std::string(argv[5]) == "centre";
    for (int n = to_int(argv[3]); n <= to_int(argv[4]); ++n) {
        const std::string candidate =
            format.substr(0, slot) + std::to_string(n) + format.substr(slot + 2);
        if (text_mismatches(shot, x, y, candidate, centre) == 0) {
            std::printf("%d\n", n);
            return 0;
        }
    }
    std::fprintf(stderr, "probe: no \"%s\" with %s..%s shown at %d,%d\n", format.c_str(), argv[3],
                 argv[4], x, y);
    return 1;
}

// The frame shown at W x H (between whole scales, say) is the frame at 1x:
// each screen pixel between the frame pixels it covers.
int filled(const Shot& shot, char** argv)
{
    const int x = to_int(argv[0]), y = to_int(argv[1]);
    const int w = to_int(argv[2]), h = to_int(argv[3]);
    const Shot frame = load_shot(argv[4]);
    if (!shot.inside(x, y) || !shot.inside(x + w - 1, y + h - 1)) {
        die("the frame's place is not all on the screen");
    }
    // The frame's pixels [lo, hi] that screen pixel I of N covers.
    auto covered = [](int i, int n, int frame_n, int& lo, int& hi) {
        lo = i * frame_n / n;
        hi = std::min(frame_n - 1, ((i + 1) * frame_n + n - 1) / n - 1);
    };
    int wrong = 0;
    for (int j = 0; j < h; ++j) {
        int y0 = 0, y1 = 0;
        covered(j, h, frame.h, y0, y1);
        for (int i = 0; i < w; ++i) {
            int x0 = 0, x1 = 0;
            covered(i, w, frame.w, x0, x1);
            Rgb lo{255, 255, 255}, hi{0, 0, 0};
            for (int fy = y0; fy <= y1; ++fy) {
                for (int fx = x0; fx <= x1; ++fx) {
                    const Rgb c = frame.at(fx, fy);
                    lo = {std::min(lo.r, c.r), std::min(lo.g, c.g), std::min(lo.b, c.b)};
                    hi = {std::max(hi.r, c.r), std::max(hi.g, c.g), std::max(hi.b, c.b)};
                }
            }
            const Rgb c = shot.at(x + i, y + j);
            const bool between = c.r >= lo.r && c.r <= hi.r && c.g >= lo.g && c.g <= hi.g &&
                                 c.b >= lo.b && c.b <= hi.b;
            wrong += between ? 0 : 1;
        }
    }
    if (wrong > 0) {
        std::fprintf(stderr, "probe: %d of the %dx%d pixels at %d,%d are not the frame's\n", wrong,
                     w, h, x, y);
    }
    return wrong == 0 ? 0 : 1;
}

int sprite(const Shot& shot, char** argv)
{
    set_color_conversion(COLORCONV_TOTAL | COLORCONV_KEEP_TRANS);
    select_palette(default_palette);
    BITMAP* picture = load_bitmap(argv[0], nullptr);
    if (picture == nullptr) {
        die(std::string("cannot load ") + argv[0]);
    }
    const int x = to_int(argv[1]), y = to_int(argv[2]);
    int opaque = 0;
    int seen = 0;
    for (int py = 0; py < picture->h; ++py) {
        for (int px = 0; px < picture->w; ++px) {
            const int index = getpixel(picture, px, py);
            if (index == 0 || !shot.inside(x + px, y + py)) {
                continue;  // transparent, or clipped off the screen
            }
            ++opaque;
            seen += shot.at(x + px, y + py) == shown(index) ? 1 : 0;
        }
    }
    destroy_bitmap(picture);
    if (opaque == 0) {
        die(std::string("nothing of the picture falls on the screen: ") + argv[0]);
    }
    std::printf("%d\n", seen * 100 / opaque);
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    const std::string command = argc > 1 ? argv[1] : "";
    if (command == "close" && argc == 3) {
        return send_close_request(argv[2]);
    }
    const struct {
        const char* name;
        int min_args;
    } commands[] = {{"count", 9}, {"text", 5}, {"number", 7}, {"filled", 7}, {"sprite", 5}};
    bool known = false;
    for (const auto& c : commands) {
        known = known || (command == c.name && argc - 1 >= c.min_args);
    }
    if (!known) {
        std::fprintf(stderr,
                     "usage: probe count|text|number|filled|sprite SHOT ... | probe close "
                     "WINDOW_ID\n");
        return 2;
    }
    if (install_allegro(SYSTEM_NONE, &errno, atexit) != 0) {
        die("cannot start the Allegro library");
    }
    set_color_depth(8);
    const Shot shot = load_shot(argv[2]);
    char** rest = argv + 3;
    const int rest_count = argc - 3;
    if (command == "count") {
        return count(shot, rest);
    }
    if (command == "text") {
        return text(shot, rest_count, rest);
    }
    if (command == "number") {
        return number(shot, rest_count, rest);
    }
    if (command == "filled") {
        return filled(shot, rest);
    }
    return sprite(shot, rest);
}
END_OF_MAIN()
