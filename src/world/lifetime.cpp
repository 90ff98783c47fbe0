// The world's lifetime: the records are allocated, filled with their start
// values and pictures, and freed here and nowhere else.
#include <allegro.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "bmp_header.h"
#include "game.h"
#include "rules.h"
#include "seams.h"
#include "tuning.h"
#include "world.h"

namespace rerador {

std::string (*picture_found_elsewhere)(const char*) = [](const char*) { return std::string(); };

namespace {

// Loads one picture by its bare name; nullptr when it cannot be read whole
// and safely, with `fault` saying what its headers got wrong, if anything.
BITMAP* load_picture(const char* name, BmpFault& fault)
{
    fault = BmpFault::none;
    if (std::FILE* file = std::fopen(name, "rb")) {
        fault = check_bmp_file(file);
        std::fclose(file);
    }
    if (fault == BmpFault::not_bmp) {
        fault = BmpFault::none;  // the loader refuses it itself
    }
    return fault == BmpFault::none ? load_bitmap(name, nullptr) : nullptr;
}

// A picture the game draws whenever its element is shown: without it the
// game cannot run, so the caller stops with this line.
int report_missing(const char* name, BmpFault fault)
{
    if (fault != BmpFault::none) {
        std::fprintf(stderr, "rerador: refusing the picture \"%s\": %s\n", name,
                     describe_bmp_fault(fault).c_str());
        return 1;
    }
    const std::string folder = picture_found_elsewhere(name);
    std::fprintf(stderr,
                 "rerador: cannot load the picture \"%s\" from the working directory "
                 "(run the game from its data folder%s%s)\n",
                 name, folder.empty() ? "" : ": ", folder.c_str());
    return 1;
}

void destroy(BITMAP*& picture)
{
    if (picture != nullptr) {
        destroy_bitmap(picture);
        picture = nullptr;
    }
}

template <typename Record>
void release(Record*& record)
{
    delete record;
    record = nullptr;
}

void set_start_values()
{
    *perso = Perso{};
    perso->x = PERSO_START_X;
    perso->y = PERSO_START_Y;
    perso->w = PERSO_W;
    perso->h = PERSO_H;
    perso->energy = ENERGY_MAX;
    perso->base_speed = PERSO_BASE_SPEED;
    perso->air = AIR_MAX;
    perso->stomach_room = STOMACH_ROOM_MAX;

    *bucket = Bucket{};
    bucket->capacity = BUCKET_START_CAPACITY;

    *troll = Troll{};
    troll->meal_delay = TROLL_FIRST_MEAL_DELAY;

    *flooding_rerador = ReradorPool{};
    flooding_rerador->x = FLOOD_X;
    flooding_rerador->y = FLOOD_Y;
    flooding_rerador->level = FLOOD_START_LEVEL;
    flooding_rerador->w = FLOOD_W;

    *troll_rerador = ReradorPool{};
    troll_rerador->x = TANK_X;
    troll_rerador->level = TANK_START_LEVEL;
    troll_rerador->y = TANK_BOTTOM - TANK_START_LEVEL;
    troll_rerador->w = TANK_W;

    *dump = Dump{};
    dump->x = DUMP_RIGHT_X;
    dump->y = DUMP_Y;
    dump->timer = DUMP_FIRST_OPENING;
    dump->active = 1;

    *dump2 = Dump{};
    dump2->x = DUMP_LEFT_X;
    dump2->y = DUMP_Y;

    *cannon = Cannon{};
    cannon->x = CANNON_X;
    cannon->y = CANNON_Y;
    cannon->length = CANNON_LENGTH;
    cannon->angle = CANNON_START_ANGLE;
    cannon->cooldown = CANNON_RELOAD;

    *target = Target{TARGET_START_X, TARGET_START_Y, TARGET_START_TIMER};

    *wave = Wave{};
    wave->w = WAVE_LENGTH;

    cyclecount = 0;
    use_cannon = 0;
    game_ended = 0;
    rerador_flow_spd = FLOOD_START_PERIOD;
    rerador_flow_delay = 0;
    forget_pause_key();
}

}  // namespace

int allocate_memory()
{
    perso = new Perso{};
    troll = new Troll{};
    flooding_rerador = new ReradorPool{};
    troll_rerador = new ReradorPool{};
    bucket = new Bucket{};
    dump = new Dump{};
    dump2 = new Dump{};
    cannon = new Cannon{};
    target = new Target{};
    wave = new Wave{};
    return 0;
}

int fill_data()
{
    // Pictures of any depth are converted to the 8-bit palette, and the
    // masked pictures keep index 0 as their transparent colour.
    set_color_conversion(COLORCONV_TOTAL | COLORCONV_KEEP_TRANS);
    set_start_values();

    struct Required {
        const char* name;
        BITMAP** slot;
    };
    const Required before_hint[] = {
        {"perso.bmp", &perso->sprite},
        {"troll.bmp", &troll->face_normal},
        {"trollcontent.bmp", &troll->face_content},
        {"trollmange.bmp", &troll->face_eating},
        {"dump.bmp", &dump->sprite},
        {"dump2.bmp", &dump2->sprite},
    };
    BmpFault fault = BmpFault::none;
    for (const Required& picture : before_hint) {
        *picture.slot = load_picture(picture.name, fault);
        if (*picture.slot == nullptr) {
            return report_missing(picture.name, fault);
        }
    }
    troll->face = troll->face_normal;

    // The hint is a courtesy: play goes on without it, and it is never drawn.
    dump->hint = load_picture("feed.bmp", fault);
    if (dump->hint == nullptr) {
        static constexpr char message[] = "Sprite feed.bmp couldn't be loaded\n";
        std::fwrite(message, 1, sizeof message - 1, stderr);
    }

    cannon->sprite = load_picture("cannon.bmp", fault);
    if (cannon->sprite == nullptr) {
        return report_missing("cannon.bmp", fault);
    }
    wave->sprite = create_bitmap(wave->w, WAVE_SPRITE_H);
    if (wave->sprite == nullptr) {
        std::fputs("rerador: cannot create the wave's image\n", stderr);
        return 1;
    }
    bg = load_picture("bg.bmp", fault);
    if (bg == nullptr) {
        return report_missing("bg.bmp", fault);
    }

    score = 0;
    return 0;
}

int free_memory()
{
    if (perso != nullptr) {
        destroy(perso->sprite);
        release(perso);
    }
    if (troll != nullptr) {
        destroy(troll->face_normal);
        destroy(troll->face_content);
        destroy(troll->face_eating);
        release(troll);
    }
    release(flooding_rerador);
    release(troll_rerador);
    release(bucket);
    if (dump != nullptr) {
        destroy(dump->sprite);
        destroy(dump->hint);
        release(dump);
    }
    if (dump2 != nullptr) {
        destroy(dump2->sprite);
        release(dump2);
    }
    if (cannon != nullptr) {
        destroy(cannon->sprite);
        release(cannon);
    }
    release(target);
    if (wave != nullptr) {
        destroy(wave->sprite);
        release(wave);
    }
    destroy(bg);
    return 0;
}

}  // namespace rerador
