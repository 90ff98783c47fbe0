// Draws a sheet that shows every picture at 1x and 3x with its name, and one
// frame of the game composed from them, for the project's documentation.
//   rerador-contact-sheet DATA_DIR OUT.png
#include <allegro.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "art/picture_kit.h"
#include "art/pictures.h"
#include "art/png_file.h"
#include "shell/seams.h"
#include "view/display.h"
#include "world/game.h"
#include "world/tuning.h"
#include "world/world.h"

namespace pictures {

namespace {

constexpr int SHEET_W = 1380;    // px: the widest row, two faces side by side, fits
constexpr int MARGIN = 16;       // px around the sheet and between cells
constexpr int LABEL_H = 14;      // px: a line of the library's font and a gap
constexpr int ENLARGED = 3;      // the second copy of each picture
constexpr int CHECKER_PX = 8;    // squares behind masked pictures show what is transparent
constexpr int SHEET_PAPER = 17;  // very dark grey
constexpr int CHECKER_A = 18;
constexpr int CHECKER_B = 20;
constexpr int LABEL_COLOUR = 255;
constexpr int TITLE_COLOUR = 43;
constexpr int TILES_ACROSS = 4;  // the wall tile repeated beside the frame, at 2x
constexpr int TILES_DOWN = 5;
constexpr int TILE_SCALE = 2;

// The order on the sheet: faces first, they need the room.
constexpr const char* SHEET_ORDER[] = {"troll.bmp", "trollcontent.bmp", "trollmange.bmp",
                                       "perso.bmp", "cannon.bmp",       "bg.bmp",
                                       "dump2.bmp", "dump.bmp",         "feed.bmp"};

// Ticks the example world runs before its frame is drawn: the bubbles are
// made and the surfaces have moved on.
constexpr int EXAMPLE_TICKS = 40;
constexpr std::time_t EXAMPLE_CLOCK = 1000000;  // s; fixes the target's moves

struct Cell {
    const Picture* picture;
    BITMAP* loaded;
    int x;
    int y;
    int w;
    int h;
};

void checker(BITMAP* sheet, int x, int y, int w, int h)
{
    for (int cy = 0; cy < h; cy += CHECKER_PX) {
        for (int cx = 0; cx < w; cx += CHECKER_PX) {
            const int colour = ((cx + cy) / CHECKER_PX) % 2 == 0 ? CHECKER_A : CHECKER_B;
            rectfill(sheet, x + cx, y + cy, x + std::min(cx + CHECKER_PX, w) - 1,
                     y + std::min(cy + CHECKER_PX, h) - 1, colour);
        }
    }
}

// One picture at a scale, on a checker where it is masked.
void show(BITMAP* sheet, const Picture& p, BITMAP* bmp, int x, int y, int scale)
{
    const int w = bmp->w * scale, h = bmp->h * scale;
    if (p.masked) {
        checker(sheet, x, y, w, h);
        masked_stretch_blit(bmp, sheet, 0, 0, bmp->w, bmp->h, x, y, w, h);
    } else {
        stretch_blit(bmp, sheet, 0, 0, bmp->w, bmp->h, x, y, w, h);
    }
}

const Picture* find_picture(const char* name)
{
    for (const Picture& p : all_pictures()) {
        if (std::string(p.name) == name) {
            return &p;
        }
    }
    return nullptr;
}

// Rows of cells, left to right, a new row when the next does not fit.
// Returns the height the rows take.
int place_cells(std::vector<Cell>& cells, int top)
{
    int x = MARGIN, y = top, row_h = 0;
    for (Cell& c : cells) {
        c.w = c.loaded->w * (1 + ENLARGED) + MARGIN / 2;
        c.h = LABEL_H + c.loaded->h * ENLARGED;
        if (x + c.w > SHEET_W - MARGIN) {
            x = MARGIN;
            y += row_h + MARGIN;
            row_h = 0;
        }
        c.x = x;
        c.y = y;
        x += c.w + MARGIN;
        row_h = std::max(row_h, c.h);
    }
    return y + row_h - top;
}

// A frame of the game composed by its own drawing code, from a world that
// has run a little with everything on show: the cannon, a load in the
// bucket, and the player at the open dump so that the hint appears.
BITMAP* example_frame()
{
    using namespace rerador;
    allocate_memory();
    if (fill_data() != 0) {
        free_memory();
        return nullptr;
    }
    wall_clock = [] { return EXAMPLE_CLOCK; };
    vscreen = create_bitmap(SCREEN_WIDTH, SCREEN_HEIGHT);
    use_cannon = 1;
    for (int tick = 0; tick < EXAMPLE_TICKS; ++tick) {
        move_everyone();
        ++cyclecount;
    }
    perso->x = 470;
    perso->y = 349;
    bucket->content = 180;
    score = 5230;
    cannon->angle = 70;
    compose_frame();
    BITMAP* frame = vscreen;
    vscreen = nullptr;
    free_memory();
    return frame;
}

// The wall tile repeated as the game lays it, to show that its edges meet.
void draw_tiled_wall(BITMAP* sheet, const std::vector<Cell>& cells, int x, int y)
{
    for (const Cell& c : cells) {
        if (c.picture->masked) {
            continue;
        }
        textprintf_ex(sheet, font, x, y, TITLE_COLOUR, -1, "%s repeated, at %dx", c.picture->name,
                      TILE_SCALE);
        const int w = c.loaded->w * TILE_SCALE, h = c.loaded->h * TILE_SCALE;
        for (int r = 0; r < TILES_DOWN; ++r) {
            for (int col = 0; col < TILES_ACROSS; ++col) {
                stretch_blit(c.loaded, sheet, 0, 0, c.loaded->w, c.loaded->h, x + col * w,
                             y + LABEL_H + r * h, w, h);
            }
        }
    }
}

BITMAP* draw_sheet(std::vector<Cell>& cells, BITMAP* frame)
{
    const int cells_top = MARGIN + 2 * LABEL_H;
    const int frame_top = cells_top + place_cells(cells, cells_top) + MARGIN;
    BITMAP* sheet = create_bitmap(SHEET_W, frame_top + LABEL_H + frame->h + MARGIN);
    clear_to_color(sheet, SHEET_PAPER);
    textout_ex(sheet, font, "Rerador - the nine pictures, at 1x and 3x", MARGIN, MARGIN,
               TITLE_COLOUR, -1);
    for (const Cell& c : cells) {
        textprintf_ex(sheet, font, c.x, c.y, LABEL_COLOUR, -1, "%s  %dx%d", c.picture->name,
                      c.loaded->w, c.loaded->h);
        show(sheet, *c.picture, c.loaded, c.x, c.y + LABEL_H, 1);
        show(sheet, *c.picture, c.loaded, c.x + c.loaded->w + MARGIN / 2, c.y + LABEL_H, ENLARGED);
    }
    textout_ex(sheet, font, "A frame of the game, composed by its own drawing code", MARGIN,
               frame_top, TITLE_COLOUR, -1);
    blit(frame, sheet, 0, 0, MARGIN, frame_top + LABEL_H, frame->w, frame->h);
    draw_tiled_wall(sheet, cells, 2 * MARGIN + frame->w, frame_top);
    return sheet;
}

}  // namespace

// Loads the pictures from `data_dir` as the game does; false (after a
// message) when something cannot be read or written.
bool make_contact_sheet(const std::string& data_dir, const std::string& out_png)
{
    std::error_code error;
    // The output path is made absolute before the data folder becomes the
    // working directory, as the game's loading needs.
    const std::filesystem::path out = std::filesystem::absolute(out_png, error);
    std::filesystem::create_directories(out.parent_path(), error);
    if (error) {
        std::fprintf(stderr, "make_pictures: cannot create the folder of %s\n", out_png.c_str());
        return false;
    }
    std::filesystem::current_path(data_dir, error);
    if (error) {
        std::fprintf(stderr, "make_pictures: cannot enter %s\n", data_dir.c_str());
        return false;
    }
    // The pictures as the game sees them: loaded from their files.
    set_color_conversion(COLORCONV_TOTAL | COLORCONV_KEEP_TRANS);
    std::vector<Cell> cells;
    bool ok = true;
    for (const char* name : SHEET_ORDER) {
        BITMAP* loaded = load_bitmap(name, nullptr);
        if (loaded == nullptr) {
            std::fprintf(stderr, "make_pictures: cannot load %s/%s\n", data_dir.c_str(), name);
            ok = false;
            continue;
        }
        cells.push_back({find_picture(name), loaded, 0, 0, 0, 0});
    }
    BITMAP* frame = ok ? example_frame() : nullptr;
    if (frame != nullptr) {
        BITMAP* sheet = draw_sheet(cells, frame);
        ok = write_png(out.string(), to_image(sheet, false));
        if (!ok) {
            std::fprintf(stderr, "make_pictures: cannot write %s\n", out.string().c_str());
        }
        destroy_bitmap(sheet);
        destroy_bitmap(frame);
    } else {
        ok = false;
    }
    for (Cell& c : cells) {
        destroy_bitmap(c.loaded);
    }
    return ok;
}

}  // namespace pictures

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: rerador-contact-sheet DATA_DIR OUT.png\n");
        return 2;
    }
    if (!pictures::start_drawing("rerador-contact-sheet")) {
        return 1;
    }
    return pictures::make_contact_sheet(argv[1], argv[2]) ? 0 : 1;
}
END_OF_MAIN()
