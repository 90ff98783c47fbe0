// The player's bindings: the keys file read over the defaults, written back,
// and the input record and the unlock screen's words they give.
#include <allegro.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <string>

#include "input/bindings.h"
#include "input/keys_file.h"
#include "scoped_env.h"
#include "seam_guard.h"
#include "shell/seams.h"
#include "view/display.h"
#include "view/layout.h"
#include "world_fixture.h"

using namespace rerador;

namespace {

// Bindings is indexed by the action's number, so the enum has to be cast before it can be used
// here. The keys come back as a copy, which stays valid after the set they came from is gone.
std::vector<KeyCode> keys_of(const Bindings& b, Action a)
{
    return b[static_cast<int>(a)];
}

// The bindings in force for one test, put back after it.
class BindingsInForce {
public:
    // The initialiser copies the bindings in force before the body overwrites them; assigning
    // saved_ after that would keep the test's own set and lose the one to put back.
    explicit BindingsInForce(const Bindings& b) : saved_(bindings)
    {
        bindings = b;
    }
    // Restoring in the destructor also covers a test that a failed ASSERT leaves early, so later
    // tests never start with this one's keys.
    ~BindingsInForce()
    {
        bindings = saved_;
    }

private:
    Bindings saved_;
};

// The set is taken by value, so the defaults stay untouched and calls can be nested: the inner
// call's result is the outer call's third argument. The keys are stored as given, without the
// check for shared keys that parse_bindings makes, so a row that moves fire to Space must also
// move bucket off it.
Bindings with(Action a, std::vector<KeyCode> keys, Bindings b = default_bindings())
{
    b[static_cast<int>(a)] = std::move(keys);
    return b;
}

// It lives at namespace scope because given_pad stands in for read_pad as a plain function without
// arguments, and so has no other way to get at a test's chosen state.
PadState pad_state;
PadState given_pad()
{
    return pad_state;
}

}  // namespace

TEST(KeysFile, LinesAreReadOverTheDefaults)
{
    // The action is the one whose keys are compared, not always the one the text names: "jump =
    // SPACE" looks at bucket, to show that Space stayed where it was. The fault need only be part
    // of the message, so a row can leave out the ending.
    struct Case {
        const char* name;
        const char* text;
        Action action;
        std::vector<KeyCode> keys;  // the action's keys afterwards
        int fault_line;             // 0: no fault
        const char* fault;          // words the fault holds
    } const table[] = {
        {"rebound", "walk_right = D", Action::walk_right, {KEY_D}, 0, ""},
        {"spaces, tabs, a comment and any case",
         "  fire\t=  rshift ,joy_b4   # mine",
         Action::fire,
         {KEY_RSHIFT, pad_button(4)},
         0,
         ""},
        {"comments and blank lines only",
         "# nothing\n\n   \n#fire = A\n",
         Action::fire,
         {KEY_LSHIFT, pad_button(3)},
         0,
         ""},
        {"Windows line ends", "eat = E\r\n", Action::eat, {KEY_E}, 0, ""},
        {"right-hand modifiers",
         "aim_up = RCONTROL\naim_down = ALTGR",
         Action::aim_down,
         {KEY_ALTGR},
         0,
         ""},
        {"four keys",
         "walk_up = W, I, UP, 8_PAD",
         Action::walk_up,
         {KEY_W, KEY_I, KEY_UP, KEY_8_PAD},
         0,
         ""},
        {"a key twice on one action is once", "walk_up = W, w", Action::walk_up, {KEY_W}, 0, ""},
        {"the last gamepad button", "pause = JOY_B12", Action::pause, {pad_button(12)}, 0, ""},
        {"a swap of two actions",
         "walk_left = RIGHT\nwalk_right = LEFT",
         Action::walk_left,
         {KEY_RIGHT},
         0,
         ""},
        {"five keys",
         "\nwalk_up = W, I, UP, 8_PAD, K",
         Action::walk_up,
         {KEY_UP},
         2,
         "5 keys, more than 4; walk_up keeps its default keys"},
        {"no action",
         "jump = SPACE",
         Action::bucket,
         {KEY_SPACE, pad_button(1)},
         1,
         "'jump' is not an action"},
        {"no equals sign",
         "fire LSHIFT",
         Action::fire,
         {KEY_LSHIFT, pad_button(3)},
         1,
         "'fire LSHIFT' is not a binding"},
        {"no such key",
         "fire = SHIFTY",
         Action::fire,
         {KEY_LSHIFT, pad_button(3)},
         1,
         "'SHIFTY' is not a key name; fire keeps its default keys"},
        {"the prefix is not the name",
         "fire = KEY_A",
         Action::fire,
         {KEY_LSHIFT, pad_button(3)},
         1,
         "'KEY_A' is not a key name"},
        {"no thirteenth button",
         "fire = JOY_B13",
         Action::fire,
         {KEY_LSHIFT, pad_button(3)},
         1,
         "'JOY_B13' is not a key name"},
        {"no key at all", "walk_up =", Action::walk_up, {KEY_UP}, 1, "a key name is missing"},
        {"an empty key between commas",
         "walk_up = W,,UP",
         Action::walk_up,
         {KEY_UP},
         1,
         "a key name is missing"},
        {"an action twice: the first stands",
         "walk_up = W\nwalk_up = I",
         Action::walk_up,
         {KEY_W},
         2,
         "walk_up is bound on line 1 already"},
        {"a key of another action's defaults",
         "fire = SPACE",
         Action::fire,
         {KEY_LSHIFT, pad_button(3)},
         1,
         "SPACE is bound to both bucket and fire, which can be held together"},
        {"a button of another action's defaults",
         "fire = JOY_B1",
         Action::fire,
         {KEY_LSHIFT, pad_button(3)},
         1,
         "JOY_B1 is bound to both bucket and fire"},
        {"two lines on one key: the later gives way",
         "fire = A\naim_up = A",
         Action::fire,
         {KEY_A},
         2,
         "A is bound to both fire and aim_up, which can be held together; aim_up keeps its default "
         "keys"},
        {"leave shares no key either",
         "leave = LEFT",
         Action::leave,
         {KEY_ESC},
         1,
         "LEFT is bound to both walk_left and leave"},
        {"Pause on another action would stay held",
         "fire = PAUSE",
         Action::fire,
         {KEY_LSHIFT, pad_button(3)},
         1,
         "PAUSE can only pause"},
        {"a control byte is shown escaped",
         "\x01x = A",
         Action::fire,
         {KEY_LSHIFT, pad_button(3)},
         1,
         "'\\x01x' is not an action"},
    };
    for (const Case& c : table) {
        SCOPED_TRACE(c.name);
        std::vector<BindingFault> faults;
        // Each text is parsed on its own, starting from the defaults. The swap row shows that
        // shared keys cannot be judged line by line: when "walk_left = RIGHT" is read, RIGHT is
        // still walk_right's default key, and only the second line frees it. The set as a whole is
        // valid, so no fault may be given.
        const Bindings b = parse_bindings(c.text, faults);
        EXPECT_EQ(keys_of(b, c.action), c.keys);
        if (c.fault_line == 0) {
            // The message after << is evaluated only when the expectation fails, which is when
            // there is a first fault to show; front() is never called on an empty list.
            EXPECT_TRUE(faults.empty()) << faults.front().fault;
        } else {
            // This has to be an ASSERT: the lines below index faults[0], which does not exist if
            // the parser found nothing. Exactly one is wanted, so a bad line may not set off
            // further complaints.
            ASSERT_EQ(faults.size(), 1u);
            EXPECT_EQ(faults[0].line, c.fault_line);
            EXPECT_NE(faults[0].fault.find(c.fault), std::string::npos) << faults[0].fault;
        }
    }
}

TEST(KeysFile, EachActionTakesItsOwnLine)
{
    for (int a = 0; a < ACTION_COUNT; ++a) {
        const Action action = static_cast<Action>(a);
        SCOPED_TRACE(action_name(action));
        std::vector<BindingFault> faults;
        // An empty fault list here also means that no action has F1 or gamepad button 12 by
        // default. Giving either of them to an action by default would make this line a clash and
        // fail the test.
        const Bindings b =
            parse_bindings(std::string(action_name(action)) + " = F1, JOY_B12", faults);
        EXPECT_TRUE(faults.empty());
        const std::vector<KeyCode> mine = {KEY_F1, pad_button(12)};
        for (int other = 0; other < ACTION_COUNT; ++other) {
            // The inner loop looks at the whole set, so a line that wrote to the wrong action, or
            // reset a neighbour, is noticed as well as one that did nothing.
            EXPECT_EQ(b[other], other == a ? mine : default_bindings()[other]);
        }
    }
}

TEST(KeysFile, EveryNameReadsBackAsItsKey)
{
    int named = 0;
    // Allegro's key codes start at 1, and codes without a name are skipped, as there is no text to
    // read back.
    for (KeyCode k = 1; k < KEY_MAX; ++k) {
        const std::string name = key_name(k);
        if (!name.empty()) {
            ++named;
            EXPECT_EQ(key_from_name(name), k) << name;
        }
    }
    // Without this floor the test would pass if key_name gave an empty string for every code,
    // since the loop would then compare nothing.
    EXPECT_GE(named, 100) << "the library names over a hundred keys";
    for (int n = 1; n <= PAD_BUTTON_COUNT; ++n) {
        EXPECT_EQ(key_from_name(key_name(pad_button(n))), pad_button(n));
    }
    // Reading back proves only that the two functions agree with each other. These two lines fix
    // the spelling itself, which players' files depend on.
    EXPECT_EQ(key_name(KEY_LCONTROL), "LCONTROL");
    EXPECT_EQ(key_name(KEY_F11), "F11");
}

// What --keys prints, header and all, read back is the same set, and the
// two sets it offers are both valid files.
TEST(KeysFile, TheListingReadsBackAsTheSameBindings)
{
    // The listing names the path of the keys file, so the configuration folder has to be set
    // before keys_listing is called.
    PrivateFolder config("XDG_CONFIG_HOME");
    const struct {
        const char* name;
        // A reference, yet the set made by with() in the last row is not left dangling: a
        // temporary bound while an aggregate is initialised with braces lives as long as the
        // table. Giving this struct a constructor would end that.
        const Bindings& b;
        bool desktop_safe;
    } table[] = {{"defaults", default_bindings(), false},
                 {"desktop-safe", desktop_safe_bindings(), true},
                 {"a player's", with(Action::fire, {KEY_RSHIFT, KEY_X, pad_button(4)}), false}};
    for (const auto& c : table) {
        SCOPED_TRACE(c.name);
        const std::string listing = keys_listing(c.b, c.desktop_safe);
        EXPECT_NE(listing.find(config.dir() + "/rerador/keys.conf"), std::string::npos);
        std::vector<BindingFault> faults;
        // Parsing starts from the defaults, so the first row would pass even if the listing held
        // nothing but comments. The other two differ from the defaults and pass only if their
        // bindings are really written out.
        EXPECT_EQ(parse_bindings(listing, faults), c.b);
        EXPECT_TRUE(faults.empty());
    }
}

TEST(KeysFile, TheDesktopSafeSetHasNoAltNoControlNoDesktopKey)
{
    // Each of these is looked for under every action, so a key added to this list is barred from
    // the whole set.
    const KeyCode desktop_keys[] = {KEY_ALT,  KEY_ALTGR, KEY_LCONTROL, KEY_RCONTROL,
                                    KEY_LWIN, KEY_RWIN,  KEY_MENU,     KEY_CAPSLOCK};
    for (const std::vector<KeyCode>& keys : desktop_safe_bindings()) {
        for (KeyCode k : desktop_keys) {
            EXPECT_EQ(std::count(keys.begin(), keys.end(), k), 0) << key_name(k);
        }
    }
}

// The player's file as the game reads it at start: what is wrong with it is
// said in one line each, and play goes on with the defaults.
TEST(KeysFile, AFileTheGameCannotTakeGivesOneLineAndTheDefaults)
{
    // Each make puts one kind of thing at the path; the lambdas capture nothing, so they convert
    // to plain function pointers. The large file is a single comment line, which would parse
    // without a fault, so only its size can give the message. A reader that opened the pipe in the
    // ordinary blocking way would wait for a writer and hang the test.
    const struct {
        const char* name;
        void (*make)(const std::string& path);
        const char* said;  // words of the one line; "" for none
    } table[] = {
        {"no file", [](const std::string&) {}, ""},
        {"a folder", [](const std::string& p) { mkdir(p.c_str(), 0700); },
         "cannot read the keys file"},
        {"a named pipe", [](const std::string& p) { mkfifo(p.c_str(), 0600); },
         "cannot read the keys file"},
        {"too large", [](const std::string& p) { std::ofstream(p) << std::string(20000, '#'); },
         "is larger than"},
        {"a bad line", [](const std::string& p) { std::ofstream(p) << "\n\nwalk_up = NOKEY\n"; },
         "keys.conf line 3: 'NOKEY' is not a key name; walk_up keeps its default keys"},
        {"a terminal escape in a key name",
         [](const std::string& p) { std::ofstream(p) << "walk_up = \x1b[2J\n"; },
         "keys.conf line 1: '\\x1b[2J' is not a key name"},
    };
    for (const auto& c : table) {
        SCOPED_TRACE(c.name);
        // A new folder for each row, removed from use at the end of the pass, so that no row finds
        // what the one before it made.
        PrivateFolder config("XDG_CONFIG_HOME");
        // mkdir, mkfifo and ofstream do not create missing parent folders, so this one must be
        // there before make runs.
        mkdir((config.dir() + "/rerador").c_str(), 0700);
        c.make(keys_file_path());
        testing::internal::CaptureStderr();
        const Bindings b = read_key_bindings();
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_EQ(b, default_bindings());
        if (*c.said == '\0') {
            EXPECT_EQ(said, "");
        } else {
            // The number of line ends is checked apart from the words, since a search for the
            // words alone would accept a second message beside the right one.
            EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
            EXPECT_NE(said.find(c.said), std::string::npos) << said;
        }
    }
}

class Bound : public World {
protected:
    // pad_state outlives each test, so a button left down would be read by the next test that
    // installs given_pad.
    void TearDown() override
    {
        pad_state = PadState{};
        World::TearDown();
    }
};

TEST_F(Bound, AReboundKeyMovesThePlayerAndTheKeyItReplacedNoLonger)
{
    BindingsInForce d(with(Action::walk_right, {KEY_D}));
    perso->y = 200;
    // A fixed speed makes the step known: one call with the right key down moves the player 15
    // pixels from PERSO_START_X.
    perso->speed = 15.0f;
    key[KEY_RIGHT] = 1;
    keyboard_commands_now();
    EXPECT_EQ(perso->x, PERSO_START_X) << "Right is no longer bound";
    // Right is let go before the second call, so that the step can only come from D.
    key[KEY_RIGHT] = 0;
    key[KEY_D] = 1;
    keyboard_commands_now();
    EXPECT_EQ(perso->x, PERSO_START_X + 15) << "D walks right";
}

TEST_F(Bound, EitherOfTwoKeysOnOneActionFillsItsBit)
{
    BindingsInForce two(with(Action::fire, {KEY_X, KEY_RSHIFT}));
    for (int k : {KEY_X, KEY_RSHIFT}) {
        release_all_keys();
        key[k] = 1;
        // The record's bits are named after the default keys, not the keys held: X on fire sets
        // the shift bit. Comparing whole records also shows that no other bit is set.
        EXPECT_EQ(read_keyboard(), InputRecord{InputRecord::bit(GameKey::shift)}) << key_name(k);
    }
    release_all_keys();
    key[KEY_LSHIFT] = 1;
    EXPECT_EQ(read_keyboard(), InputRecord{}) << "left shift is not bound any more";
}

// The Pause key is a toggle under X11 and keeps its own bit; any other pause
// key is held like P.
TEST_F(Bound, ThePauseKeyKeepsItsBitWhereverItIsBound)
{
    // Both keys are on the same action, yet they must give different bits: Q the bit of P, and
    // Pause its own.
    BindingsInForce pause_keys(with(Action::pause, {KEY_Q, KEY_PAUSE}));
    key[KEY_Q] = 1;
    EXPECT_EQ(read_keyboard(), InputRecord{InputRecord::bit(GameKey::p)});
    release_all_keys();
    key[KEY_PAUSE] = 1;
    EXPECT_EQ(read_keyboard(), InputRecord{InputRecord::bit(GameKey::pause)});
}

// A gamepad's state through the seam gives the record of the keys it stands
// for with the default bindings.
TEST_F(Bound, TheGamepadGivesTheRecordOfTheKeysItStandsFor)
{
    // From here on read_keyboard gets its gamepad from pad_state. No bindings are put in force, as
    // the rows pair buttons with default keys.
    SeamGuard<PadState()> pad(read_pad, given_pad);
    // The direction is passed as a pointer to member, so one lambda serves all four.
    const auto stick = [](bool PadState::Directions::*d) {
        PadState p;
        p.stick.*d = true;
        return p;
    };
    const auto hat = [](bool PadState::Directions::*d) {
        PadState p;
        p.pad.*d = true;
        return p;
    };
    const auto buttons = [](std::initializer_list<int> ns) {
        PadState p;
        for (int n : ns) {
            // Buttons count from 1 and bits from 0, so button n is bit n - 1: buttons 5, 6 and 3
            // give 16 + 32 + 4 = 52. The cast narrows the result, which the shift has widened,
            // back to the field's 16 bits.
            p.buttons = static_cast<std::uint16_t>(p.buttons | (1u << (n - 1)));
        }
        return p;
    };
    const struct {
        const char* name;
        PadState pad;
        std::initializer_list<int> keys;
    } table[] = {
        {"stick up", stick(&PadState::Directions::up), {KEY_UP}},
        {"stick down", stick(&PadState::Directions::down), {KEY_DOWN}},
        {"stick left", stick(&PadState::Directions::left), {KEY_LEFT}},
        {"stick right", stick(&PadState::Directions::right), {KEY_RIGHT}},
        {"pad up", hat(&PadState::Directions::up), {KEY_UP}},
        {"pad right", hat(&PadState::Directions::right), {KEY_RIGHT}},
        {"buttons 1 and 2", buttons({1, 2}), {KEY_SPACE, KEY_ENTER}},
        {"buttons 5, 6 and 3", buttons({5, 6, 3}), {KEY_LCONTROL, KEY_ALT, KEY_LSHIFT}},
        {"button 8", buttons({8}), {KEY_P}},
        {"an unbound button", buttons({12}), {}},
    };
    for (const auto& c : table) {
        SCOPED_TRACE(c.name);
        release_all_keys();
        // Only one source may be active at each reading. The pad is cleared before the keys are
        // read, and the keys are released before the pad is set; otherwise the second record could
        // match because of keys still down. For the unbound button the first record comes from no
        // keys at all, so the button must add nothing.
        pad_state = PadState{};
        for (int k : c.keys) {
            key[k] = 1;
        }
        const InputRecord from_keys = read_keyboard();
        release_all_keys();
        pad_state = c.pad;
        EXPECT_EQ(read_keyboard(), from_keys);
    }
}

// Enter and Escape answer the box screens whatever the bindings, and the
// record the box leaves says so, as the victory screen reads it.
TEST_F(Bound, TheBoxKeysAnswerWhateverTheBindings)
{
    // Leave and eat are both given other keys, so whatever Escape and Enter do below cannot come
    // from these two actions.
    Bindings moved = with(Action::leave, {KEY_Q});
    moved[static_cast<int>(Action::eat)] = {KEY_E};
    BindingsInForce b(moved);
    key[KEY_ESC] = 1;
    // The ordinary reading follows the bindings and does not report Escape; the same key, still
    // down, is reported by the reading made after a box.
    EXPECT_FALSE(read_keyboard().has(GameKey::escape));
    EXPECT_TRUE(read_keyboard_after_box().has(GameKey::escape));
    release_all_keys();
    key[KEY_ENTER] = 1;
    EXPECT_TRUE(read_keyboard_after_box().has(GameKey::enter));
}

TEST(UnlockScreen, TheSentenceNamesThePlayersCannonKeys)
{
    // Gamepad buttons are named only when an action has no key: fire has both left shift and
    // button 3 by default, and the sentence gives just left shift. The last row breaks at the
    // space inside "0 pad": its first line has 63 characters, and the next word would make it 67.
    const struct {
        const char* name;
        Bindings b;
        std::vector<std::string> lines;
    } table[] = {
        {"defaults",
         default_bindings(),
         {"Use left control and left alt to aim and left shift to fire."}},
        {"defaults, other pad buttons",
         with(Action::fire, {KEY_LSHIFT, pad_button(10)}),
         {"Use left control and left alt to aim and left shift to fire."}},
        {"desktop-safe", desktop_safe_bindings(), {"Use A and Z to aim and X to fire."}},
        {"right-hand fire",
         with(Action::fire, {KEY_RSHIFT}),
         {"Use left control and left alt to aim and right shift to fire."}},
        {"two keys",
         with(Action::fire, {KEY_SPACE, KEY_F12}, with(Action::bucket, {KEY_V})),
         {"Use left control and left alt to aim and space or F12 to fire."}},
        {"buttons only",
         with(Action::fire, {pad_button(4)}),
         {"Use left control and left alt to aim and button 4 to fire."}},
        {"too long for one line",
         with(Action::fire, {KEY_RCONTROL, KEY_0_PAD},
              with(Action::aim_up, {KEY_PGUP, KEY_HOME}, with(Action::aim_down, {KEY_PGDN}))),
         {"Use page up or home and page down to aim and right control or 0", "pad to fire."}},
    };
    for (const auto& c : table) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(unlock_key_lines(c.b), c.lines);
    }
}

TEST(UnlockScreen, FourLongKeysOnEachStillFitTheBox)
{
    // Four is the most keys a line of the keys file may give one action, so this is a full load
    // for the sentence.
    const std::vector<KeyCode> four = {KEY_RCONTROL, KEY_RSHIFT, KEY_LCONTROL, KEY_RWIN};
    Bindings b = default_bindings();
    for (Action a : {Action::aim_up, Action::aim_down, Action::fire}) {
        b[static_cast<int>(a)] = four;
    }
    // Each key on one action only would be the file's rule; the words are
    // what is measured here.
    const std::vector<std::string> lines = unlock_key_lines(b);
    // An ASSERT, because lines.front() is called at the end and needs a line to be there.
    ASSERT_FALSE(lines.empty());
    EXPECT_LE(lines.size(), UNLOCK_KEYS_ROWS);
    for (const std::string& line : lines) {
        EXPECT_LE(line.size(), UNLOCK_KEYS_CHARS) << line;
        // The count of characters is also turned into pixels, from the left edge of the text to
        // the right edge of the box. A wider font or a narrower box then fails here even if
        // UNLOCK_KEYS_CHARS was left as it was.
        EXPECT_LE(JUSTIFY_LEFT + static_cast<int>(line.size()) * FONT_GLYPH_W, BOX_RIGHT);
    }
    // Short lines alone would not show that the sentence is whole; this at least makes sure it
    // still opens with the first aiming key.
    EXPECT_NE(lines.front().find("Use right control"), std::string::npos);
}
