// The keyboard commands, with the keys set in the library's own key[] array.
#include <gtest/gtest.h>

#include "box_answer.h"
#include "world_fixture.h"

using namespace rerador;

namespace {

// A test sets key[] entries and world fields, then calls keyboard_commands_now() once for each
// tick. An entry stays down until the test clears it, so a second call without a change stands for
// a held key.
class Keyboard : public World {
protected:
    // In the flood, away from both dumps.
    void stand_in_flood()
    {
        // Row 100 counts as in the flood at level 200, while row 300 at the same level does not,
        // as the filling and eating tables show.
        perso->x = PERSO_START_X;
        perso->y = 100;
    }
    // At the open right-hand dump, out of the flood.
    void stand_at_dump()
    {
        perso->x = DUMP_RIGHT_X;
        perso->y = PERSO_START_Y;
    }
};

}  // namespace

TEST_F(Keyboard, EscapeLeavesAndNothingElseHappens)
{
    // The setup gives the other keys something to do: flood to eat and scoop, a part-filled bucket
    // and a cannon ready to fire. An unchanged value afterwards therefore means that the command
    // was skipped.
    stand_in_flood();
    bucket->content = 10;
    cannon->cooldown = 0;
    for (int k :
         {KEY_ESC, KEY_UP, KEY_LEFT, KEY_SPACE, KEY_ENTER, KEY_LCONTROL, KEY_LSHIFT, KEY_P}) {
        key[k] = 1;
    }
    // The box helper counts the boxes opened. A count of 0 at the end shows that P, held together
    // with Escape, opened no pause.
    BoxAnswer enter(KEY_ENTER);
    EXPECT_EQ(keyboard_commands_now(), TickResult::leave);
    EXPECT_EQ(perso->x, 295u);
    EXPECT_EQ(perso->y, 100u);
    EXPECT_EQ(perso->energy, 1000);
    EXPECT_EQ(bucket->content, 10);
    EXPECT_EQ(perso->stomach_room, 50);
    EXPECT_EQ(cannon->angle, 90);
    EXPECT_EQ(wave->active, 0);
    EXPECT_EQ(enter.shown(), 0);
}

TEST_F(Keyboard, ArrowKeysMoveAndOppositeKeysBothApply)
{
    // Each held arrow moves the player by the speed of 15 and costs one energy. Opposite keys
    // cancel in position but are both paid for: up and down end at row 200 with 1000 - 2 = 998.
    struct Case {
        const char* name;
        std::initializer_list<int> keys;
        std::uint32_t x, y;
        std::int16_t energy;
    } const table[] = {
        {"none", {}, PERSO_START_X, 200, 1000},
        {"up", {KEY_UP}, PERSO_START_X, 185, 999},
        {"down", {KEY_DOWN}, PERSO_START_X, 215, 999},
        {"left", {KEY_LEFT}, 280, 200, 999},
        {"right", {KEY_RIGHT}, 310, 200, 999},
        {"up and down", {KEY_UP, KEY_DOWN}, PERSO_START_X, 200, 998},
        {"left and up", {KEY_LEFT, KEY_UP}, 280, 185, 998},
    };
    for (const Case& row : table) {
        // Keys set by the previous row would otherwise still be down and add their own step and
        // cost.
        release_all_keys();
        for (int k : row.keys) {
            key[k] = 1;
        }
        perso->x = PERSO_START_X;
        perso->y = 200;
        perso->energy = 1000;
        perso->speed = 15.0f;
        EXPECT_EQ(keyboard_commands_now(), TickResult::go_on) << row.name;
        EXPECT_EQ(perso->x, row.x) << row.name;
        EXPECT_EQ(perso->y, row.y) << row.name;
        EXPECT_EQ(perso->energy, row.energy) << row.name;
    }
}

TEST_F(Keyboard, HoldingSpaceInTheFloodFillsOneUnitPerTick)
{
    stand_in_flood();
    key[KEY_SPACE] = 1;
    // Expected levels are counted from the fixture's own starting level, so the test doesn't
    // depend on its value.
    const std::int32_t level = flooding_rerador->level;
    // The flood drops on the first scoop and on every fifth after it.
    const std::int32_t drop_after[] = {1, 1, 1, 1, 1, 2, 2, 2, 2, 2, 3, 3};
    for (int scoop = 1; scoop <= 12; ++scoop) {
        keyboard_commands_now();
        EXPECT_EQ(bucket->content, scoop);
        // Scoops 1, 6 and 11 each lower the flood by one, so scoop 7 expects level - 2 and scoop
        // 12 expects level - 3.
        EXPECT_EQ(flooding_rerador->level, level - drop_after[scoop - 1]) << "scoop " << scoop;
        EXPECT_NE(perso->flags & FLAG_SPEED_DIRTY, 0u);
        EXPECT_NE(perso->flags & FLAG_FILLED, 0u);
    }
}

TEST_F(Keyboard, FillingNeedsRoomFloodAndNoDump)
{
    // Each row after the first breaks one condition for filling. At the dump the level is raised
    // to 400 so that the player still stands in the flood and the dump alone prevents the scoop;
    // the empty bucket rules out a change by emptying.
    struct Case {
        const char* name;
        std::int32_t content, level;
        std::uint32_t x, y;
        std::uint32_t flags;
        std::int32_t content_after;
    } const table[] = {
        {"in the flood", 0, 200, PERSO_START_X, 100, 0, 1},
        {"bucket full", 300, 200, PERSO_START_X, 100, 0, 300},
        {"out of the flood", 0, 200, PERSO_START_X, 300, 0, 0},
        {"flood at 0", 0, 0, PERSO_START_X, 0, 0, 0},
        {"in the flood at the dump", 0, 400, DUMP_RIGHT_X, PERSO_START_Y, 0, 0},
        {"this press has emptied", 0, 200, PERSO_START_X, 100, FLAG_EMPTIED, 0},
    };
    key[KEY_SPACE] = 1;
    for (const Case& row : table) {
        bucket->content = row.content;
        flooding_rerador->level = row.level;
        perso->x = row.x;
        perso->y = row.y;
        // Space stays down through the whole table, so the flags are overwritten for each row;
        // otherwise a mark left by one row's tick would decide the next row.
        perso->flags = row.flags;
        keyboard_commands_now();
        EXPECT_EQ(bucket->content, row.content_after) << row.name;
    }
}

TEST_F(Keyboard, EmptyingAtTheDumpScoresAndFeedsTheTank)
{
    // The tank stops at 449, but a full tank doesn't stop the emptying: the bucket still goes from
    // 10 to 9 and the score still rises by 1.
    struct Case {
        const char* name;
        std::int32_t content, tank;
        std::uint32_t flags;
        std::int32_t content_after, tank_after, score_after;
    } const table[] = {
        {"one unit", 10, 100, 0, 9, 101, 1},
        {"tank at 448", 10, 448, 0, 9, 449, 1},
        {"tank at 449 takes no more", 10, 449, 0, 9, 449, 1},
        {"empty bucket", 0, 100, 0, 0, 100, 0},
        {"this press has filled", 10, 100, FLAG_FILLED, 10, 100, 0},
    };
    stand_at_dump();
    key[KEY_SPACE] = 1;
    for (const Case& row : table) {
        // The score adds up from tick to tick, so it is cleared to make each row's expected value
        // its own.
        score = 0;
        bucket->content = row.content;
        troll_rerador->level = row.tank;
        perso->flags = row.flags;
        keyboard_commands_now();
        EXPECT_EQ(bucket->content, row.content_after) << row.name;
        EXPECT_EQ(troll_rerador->level, row.tank_after) << row.name;
        EXPECT_EQ(score, row.score_after) << row.name;
    }
}

TEST_F(Keyboard, OnePressNeverBothFillsAndEmpties)
{
    // Filled in the flood, then carried to the dump with Space still held.
    stand_in_flood();
    key[KEY_SPACE] = 1;
    keyboard_commands_now();
    ASSERT_EQ(bucket->content, 1);
    stand_at_dump();
    keyboard_commands_now();
    EXPECT_EQ(bucket->content, 1) << "the press that filled does not empty";

    // A tick with Space up has to run between the presses, because that tick clears both marks.
    // Setting the entry to 0 and back to 1 without it would look like one long press.
    key[KEY_SPACE] = 0;
    keyboard_commands_now();
    EXPECT_EQ(perso->flags & (FLAG_FILLED | FLAG_EMPTIED), 0u);
    key[KEY_SPACE] = 1;
    keyboard_commands_now();
    EXPECT_EQ(bucket->content, 0) << "a new press empties";

    // Space is still down from the press that emptied. With 5 units there is plenty of room in the
    // bucket, so the mark of that press is what prevents filling.
    bucket->content = 5;
    stand_in_flood();
    keyboard_commands_now();
    EXPECT_EQ(bucket->content, 5) << "the press that emptied does not fill";
}

TEST_F(Keyboard, EatingRestoresEnergyAndEverySecondBiteLowersTheFlood)
{
    // A bite takes one unit of stomach room and gives 25 energy, but from 950 on it fills up to
    // 1000: 949 becomes 974, while 950 becomes 1000 and not 975. FLAG_HALF_BITE marks that the
    // next bite is a second one, which lowers the flood from 200 to 199.
    struct Case {
        const char* name;
        std::uint32_t y;
        std::int32_t level, room;
        std::int16_t energy;
        std::uint32_t flags;
        std::int16_t energy_after;
        std::int32_t level_after, room_after;
    } const table[] = {
        {"first bite", 100, 200, 50, 500, 0, 525, 200, 49},
        {"second bite", 100, 200, 50, 500, FLAG_HALF_BITE, 525, 199, 49},
        {"949 gains 25", 100, 200, 50, 949, 0, 974, 200, 49},
        {"950 fills up", 100, 200, 50, 950, 0, 1000, 200, 49},
        {"stomach full", 100, 200, 0, 500, 0, 500, 200, 0},
        {"out of the flood", 300, 200, 50, 500, 0, 500, 200, 50},
        {"flood at 0", 0, 0, 50, 500, 0, 500, 0, 50},
    };
    key[KEY_ENTER] = 1;
    for (const Case& row : table) {
        perso->y = row.y;
        flooding_rerador->level = row.level;
        perso->stomach_room = row.room;
        perso->energy = row.energy;
        perso->flags = row.flags;
        keyboard_commands_now();
        EXPECT_EQ(perso->energy, row.energy_after) << row.name;
        EXPECT_EQ(flooding_rerador->level, row.level_after) << row.name;
        EXPECT_EQ(perso->stomach_room, row.room_after) << row.name;
    }
}

TEST_F(Keyboard, AimingStaysWithinAHalfTurn)
{
    // With both keys down the ends reveal the order: the angle is raised first, then lowered. At
    // 180 the raise is held at 180 and the lowering gives 179; at 0 the raise gives 1 and the
    // lowering returns to 0. The reverse order would give 180 and 1.
    struct Case {
        std::initializer_list<int> keys;
        std::int16_t angle, after;
    } const table[] = {
        {{KEY_LCONTROL}, 179, 180},
        {{KEY_LCONTROL}, 180, 180},
        {{KEY_ALT}, 1, 0},
        {{KEY_ALT}, 0, 0},
        {{KEY_LCONTROL, KEY_ALT}, 90, 90},
        {{KEY_LCONTROL, KEY_ALT}, 180, 179},
        {{KEY_LCONTROL, KEY_ALT}, 0, 0},
    };
    for (const Case& row : table) {
        release_all_keys();
        for (int k : row.keys) {
            key[k] = 1;
        }
        cannon->angle = row.angle;
        keyboard_commands_now();
        EXPECT_EQ(cannon->angle, row.after) << "from " << row.angle;
    }
}

TEST_F(Keyboard, ShiftFiresOnlyWhenReloaded)
{
    key[KEY_LSHIFT] = 1;
    cannon->cooldown = 1;
    keyboard_commands_now();
    EXPECT_EQ(wave->active, 0);
    // Shift is still down from the tick that was refused, so a held key fires as soon as the
    // cooldown is 0. The shot then sets the cooldown to 300.
    cannon->cooldown = 0;
    keyboard_commands_now();
    EXPECT_EQ(wave->active, 1);
    EXPECT_EQ(cannon->cooldown, 300);
}

TEST_F(Keyboard, PKeyPausesForAsLongAsItIsHeld)
{
    BoxAnswer enter(KEY_ENTER);
    key[KEY_P] = 1;
    keyboard_commands_now();
    EXPECT_EQ(enter.shown(), 1);
    keyboard_commands_now();
    EXPECT_EQ(enter.shown(), 2) << "P still held opens the pause again";
    key[KEY_P] = 0;
    // The Enter that answered the box is still set in key[]. Clearing it leaves this tick with
    // neither P nor Enter down.
    key[KEY_ENTER] = 0;
    keyboard_commands_now();
    EXPECT_EQ(enter.shown(), 2);
}

TEST_F(Keyboard, EachPressOfTheToggledPauseKeyPausesOnce)
{
    // The driver sets key[KEY_PAUSE] on one press and clears it on the next.
    BoxAnswer enter(KEY_ENTER);
    const char pause_key_by_tick[] = {1, 1, 1, 0, 0, 1, 1, 0};
    // A change in either direction counts as a press, and an unchanged value does not. The changes
    // fall on ticks 0, 3, 5 and 7, which is where the count rises.
    const int shown_by_tick[] = {1, 1, 1, 2, 2, 3, 3, 4};
    // sizeof gives the number of ticks because the elements are of type char, one byte each.
    for (std::size_t tick = 0; tick < sizeof pause_key_by_tick; ++tick) {
        key[KEY_PAUSE] = pause_key_by_tick[tick];
        key[KEY_ENTER] = 0;
        keyboard_commands_now();
        EXPECT_EQ(enter.shown(), shown_by_tick[tick]) << "tick " << tick;
    }
}

TEST_F(Keyboard, EnterHeldWhenThePauseEndsEatsInTheNextTick)
{
    BoxAnswer enter(KEY_ENTER);
    stand_in_flood();
    key[KEY_P] = 1;
    keyboard_commands_now();
    ASSERT_EQ(enter.shown(), 1);
    EXPECT_EQ(perso->stomach_room, 50) << "the pause comes after eating";
    key[KEY_P] = 0;
    // No line here sets Enter: the box's answer left it down. With P released, this tick takes the
    // bite and the room goes from 50 to 49.
    keyboard_commands_now();
    EXPECT_EQ(perso->stomach_room, 49);
}

TEST_F(Keyboard, AWindowThatLostTheFocusPausesOnceAsPDoes)
{
    BoxAnswer enter(KEY_ENTER);
    stand_in_flood();
    key[KEY_ENTER] = 1;  // still held: the tick's bite is taken before the pause
    // The loss of focus is not a key in key[], so the tick's input is built by hand and
    // get_keypress() is called on it directly. The keyboard must be read after Enter is set, or
    // the bite would be missing from this tick.
    tick_input = read_keyboard();
    tick_input.press(GameKey::focus_lost);
    EXPECT_EQ(get_keypress(), TickResult::go_on);
    EXPECT_EQ(enter.shown(), 1);
    EXPECT_EQ(perso->stomach_room, 49) << "the pause comes after eating";
    key[KEY_ENTER] = 0;
    keyboard_commands_now();
    EXPECT_EQ(enter.shown(), 1) << "the focus lost once pauses once";
}
