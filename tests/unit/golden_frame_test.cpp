// Whole frames of fixed, busy worlds compared pixel for pixel with reference
// images kept in tests/golden. The pictures are made here, so the frames do
// not depend on the game's own artwork; everything else a frame shows is in
// play: background, flood body, surface, streaks, fill and bubbles, player,
// open dump and hint, cannon, target and wave, portrait, tank and every bar.
//
// On a mismatch the frame and a difference image (white where pixels differ)
// are written to the build folder and named in the failure.
//
// To regenerate the references after an intended change of the drawing, run
// the test with RERADOR_UPDATE_GOLDEN=1 in the environment, e.g.
//   cd build/data && RERADOR_UPDATE_GOLDEN=1 ../tests/unit_tests --gtest_filter='GoldenFrame*'
// then look at the new images and commit them.
#include <allegro.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <ostream>
#include <string>

#include "picture_checks.h"
#include "view/display.h"
#include "world/action.h"
#include "world_fixture.h"

using namespace rerador;

namespace {

const std::string golden_dir = RERADOR_GOLDEN_DIR;
const std::string review_dir = RERADOR_REVIEW_DIR;

// Every picture of the world replaced by one made here.
void use_test_pictures()
{
    replace_picture(perso->sprite, make_test_picture(PERSO_W, PERSO_H, 40));
    replace_picture(troll->face_normal, make_test_picture(TROLL_FACE_SIZE, TROLL_FACE_SIZE, 48));
    replace_picture(troll->face_content, make_test_picture(TROLL_FACE_SIZE, TROLL_FACE_SIZE, 56));
    replace_picture(troll->face_eating, make_test_picture(TROLL_FACE_SIZE, TROLL_FACE_SIZE, 64));
    troll->face = troll->face_content;
    replace_picture(dump->sprite, make_test_picture(DUMP_W, DUMP_H, 72));
    replace_picture(dump2->sprite, make_test_picture(DUMP_W, DUMP_H, 80));
    replace_picture(dump->hint, make_test_picture(HINT_W, HINT_H, 88));
    replace_picture(cannon->sprite, make_test_picture(40, 80, 96));
    BITMAP* tile = create_bitmap(BG_TILE_W, BG_TILE_H);
    for (int y = 0; y < BG_TILE_H; ++y) {
        for (int x = 0; x < BG_TILE_W; ++x) {
            putpixel(tile, x, y, 16 + (x / 5 + y / 5) % 8);
        }
    }
    replace_picture(bg, tile);
}

// Deterministic bubbles: some dead, some hidden by the top or the tank's limits.
void fill_bubbles()
{
    for (int k = 0; k < POOL_BUBBLES; ++k) {
        flooding_rerador->bubbles[k] =
            Bubble{15 + 21 * k, (k * 37) % 190, static_cast<std::int8_t>(k % 5),
                   static_cast<std::int16_t>(k % 4 == 0 ? 0 : 10 + k)};
        troll_rerador->bubbles[k] =
            Bubble{703 + (k * 13) % 85, 5 + (k * 29) % 260, static_cast<std::int8_t>(1 + k % 4),
                   static_cast<std::int16_t>(k % 7 == 3 ? 0 : 20 + k)};
    }
}

void set_tank_level(int level)
{
    troll_rerador->level = level;
    troll_rerador->y = 450 - level;
}

// Deep flood and tank (both streaks), the right dump open with the player at
// it, the cannon unlocked and reloading, a wave in flight.
void busy_world()
{
    cyclecount = 1234;
    score = 12345;
    use_cannon = 1;
    flooding_rerador->level = 180;
    set_tank_level(250);
    fill_bubbles();
    perso->x = 470;
    perso->y = 340;
    perso->energy = 640;
    perso->air = 200;
    perso->stomach_room = 20;
    perso->speed = 9.25f;
    bucket->content = 120;
    bucket->capacity = 345;
    cannon->angle = 60;
    cannon->cooldown = 120;
    target->x = 480;
    target->y = 150;
    *wave = Wave{360, 330, 0, 0, 100, 40, 60, wave->sprite, 1};
}

// A low flood whose streaks and bubbles meet the top, a shallow tank, the
// left dump open with the player at it, a wave flying left, every bar at an
// end.
void low_world()
{
    cyclecount = 77;
    score = 31999;
    use_cannon = 1;
    flooding_rerador->level = 25;
    set_tank_level(30);
    fill_bubbles();
    dump->active = 0;
    dump2->active = 1;
    perso->x = 100;
    perso->y = 330;
    perso->energy = -7;
    perso->air = 0;
    perso->stomach_room = 0;
    perso->speed = 15.0f;
    bucket->content = 345;
    bucket->capacity = 345;
    cannon->angle = 150;
    cannon->cooldown = 0;
    target->x = 40;
    target->y = 22;
    *wave = Wave{250, 340, 0, 0, 100, -350, 150, wave->sprite, 1};
}

BITMAP* difference(BITMAP* a, BITMAP* b)
{
    BITMAP* d = create_bitmap(a->w, a->h);
    for (int y = 0; y < a->h; ++y) {
        for (int x = 0; x < a->w; ++x) {
            putpixel(d, x, y, getpixel(a, x, y) == getpixel(b, x, y) ? 0 : 255);
        }
    }
    return d;
}

struct Golden {
    const char* name;
    std::function<void()> build;
};

void PrintTo(const Golden& golden, std::ostream* out)
{
    *out << golden.name;
}

class GoldenFrame : public World, public testing::WithParamInterface<Golden> {};

}  // namespace

TEST_P(GoldenFrame, MatchesTheReference)
{
    const Golden& golden = GetParam();
    use_test_pictures();
    golden.build();
    ASSERT_EQ(is_player_near_dump(), 1) << "the player stands at the open dump: the hint shows";
    compose_frame();

    const std::string reference = golden_dir + "/" + golden.name + ".bmp";
    const char* update = std::getenv("RERADOR_UPDATE_GOLDEN");
    if (update != nullptr && std::string(update) == "1") {
        ASSERT_EQ(save_bmp(reference.c_str(), vscreen, default_palette), 0) << reference;
        std::printf("wrote %s\n", reference.c_str());
        return;
    }
    const std::string actual = review_dir + "/" + golden.name + "-actual.bmp";
    const std::string diff = review_dir + "/" + golden.name + "-diff.bmp";
    PALETTE palette;
    BITMAP* expected = load_bitmap(reference.c_str(), palette);
    if (expected == nullptr) {
        save_bmp(actual.c_str(), vscreen, default_palette);
        FAIL() << "no reference " << reference << "; the frame is in " << actual
               << " (RERADOR_UPDATE_GOLDEN=1 writes the reference)";
    }
    ASSERT_EQ(expected->w, vscreen->w);
    ASSERT_EQ(expected->h, vscreen->h);
    int mismatches = 0;
    int first_x = 0;
    int first_y = 0;
    for (int y = 0; y < vscreen->h; ++y) {
        for (int x = 0; x < vscreen->w; ++x) {
            if (getpixel(vscreen, x, y) != getpixel(expected, x, y) && mismatches++ == 0) {
                first_x = x;
                first_y = y;
            }
        }
    }
    if (mismatches != 0) {
        BITMAP* d = difference(vscreen, expected);
        save_bmp(actual.c_str(), vscreen, default_palette);
        save_bmp(diff.c_str(), d, default_palette);
        destroy_bitmap(d);
    }
    destroy_bitmap(expected);
    EXPECT_EQ(mismatches, 0) << "frame differs from " << reference << ", first at (" << first_x
                             << ", " << first_y << "); frame: " << actual
                             << ", differences: " << diff;
}

INSTANTIATE_TEST_SUITE_P(Worlds, GoldenFrame,
                         testing::Values(Golden{"busy_frame", busy_world},
                                         Golden{"low_frame", low_world}),
                         [](const testing::TestParamInfo<Golden>& info) {
                             return std::string(info.param.name);
                         });
