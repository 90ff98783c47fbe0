#include "controls.h"

#include <allegro.h>

#include <algorithm>
#include <cctype>

namespace rerador {

namespace {

struct NamedKey {
    const char* name;  // the library's constant without its KEY_ prefix
    KeyCode code;
};

#define RERADOR_KEY(n) \
    {                  \
#n, KEY_##n    \
    }
// Every key the library names, but its placeholders for unknown keys.
constexpr NamedKey KEY_NAMES[] = {
    RERADOR_KEY(A),          RERADOR_KEY(B),          RERADOR_KEY(C),
    RERADOR_KEY(D),          RERADOR_KEY(E),          RERADOR_KEY(F),
    RERADOR_KEY(G),          RERADOR_KEY(H),          RERADOR_KEY(I),
    RERADOR_KEY(J),          RERADOR_KEY(K),          RERADOR_KEY(L),
    RERADOR_KEY(M),          RERADOR_KEY(N),          RERADOR_KEY(O),
    RERADOR_KEY(P),          RERADOR_KEY(Q),          RERADOR_KEY(R),
    RERADOR_KEY(S),          RERADOR_KEY(T),          RERADOR_KEY(U),
    RERADOR_KEY(V),          RERADOR_KEY(W),          RERADOR_KEY(X),
    RERADOR_KEY(Y),          RERADOR_KEY(Z),          RERADOR_KEY(0),
    RERADOR_KEY(1),          RERADOR_KEY(2),          RERADOR_KEY(3),
    RERADOR_KEY(4),          RERADOR_KEY(5),          RERADOR_KEY(6),
    RERADOR_KEY(7),          RERADOR_KEY(8),          RERADOR_KEY(9),
    RERADOR_KEY(0_PAD),      RERADOR_KEY(1_PAD),      RERADOR_KEY(2_PAD),
    RERADOR_KEY(3_PAD),      RERADOR_KEY(4_PAD),      RERADOR_KEY(5_PAD),
    RERADOR_KEY(6_PAD),      RERADOR_KEY(7_PAD),      RERADOR_KEY(8_PAD),
    RERADOR_KEY(9_PAD),      RERADOR_KEY(F1),         RERADOR_KEY(F2),
    RERADOR_KEY(F3),         RERADOR_KEY(F4),         RERADOR_KEY(F5),
    RERADOR_KEY(F6),         RERADOR_KEY(F7),         RERADOR_KEY(F8),
    RERADOR_KEY(F9),         RERADOR_KEY(F10),        RERADOR_KEY(F11),
    RERADOR_KEY(F12),        RERADOR_KEY(ESC),        RERADOR_KEY(TILDE),
    RERADOR_KEY(MINUS),      RERADOR_KEY(EQUALS),     RERADOR_KEY(BACKSPACE),
    RERADOR_KEY(TAB),        RERADOR_KEY(OPENBRACE),  RERADOR_KEY(CLOSEBRACE),
    RERADOR_KEY(ENTER),      RERADOR_KEY(COLON),      RERADOR_KEY(QUOTE),
    RERADOR_KEY(BACKSLASH),  RERADOR_KEY(BACKSLASH2), RERADOR_KEY(COMMA),
    RERADOR_KEY(STOP),       RERADOR_KEY(SLASH),      RERADOR_KEY(SPACE),
    RERADOR_KEY(INSERT),     RERADOR_KEY(DEL),        RERADOR_KEY(HOME),
    RERADOR_KEY(END),        RERADOR_KEY(PGUP),       RERADOR_KEY(PGDN),
    RERADOR_KEY(LEFT),       RERADOR_KEY(RIGHT),      RERADOR_KEY(UP),
    RERADOR_KEY(DOWN),       RERADOR_KEY(SLASH_PAD),  RERADOR_KEY(ASTERISK),
    RERADOR_KEY(MINUS_PAD),  RERADOR_KEY(PLUS_PAD),   RERADOR_KEY(DEL_PAD),
    RERADOR_KEY(ENTER_PAD),  RERADOR_KEY(PRTSCR),     RERADOR_KEY(PAUSE),
    RERADOR_KEY(ABNT_C1),    RERADOR_KEY(YEN),        RERADOR_KEY(KANA),
    RERADOR_KEY(CONVERT),    RERADOR_KEY(NOCONVERT),  RERADOR_KEY(AT),
    RERADOR_KEY(CIRCUMFLEX), RERADOR_KEY(COLON2),     RERADOR_KEY(KANJI),
    RERADOR_KEY(EQUALS_PAD), RERADOR_KEY(BACKQUOTE),  RERADOR_KEY(SEMICOLON),
    RERADOR_KEY(COMMAND),    RERADOR_KEY(LSHIFT),     RERADOR_KEY(RSHIFT),
    RERADOR_KEY(LCONTROL),   RERADOR_KEY(RCONTROL),   RERADOR_KEY(ALT),
    RERADOR_KEY(ALTGR),      RERADOR_KEY(LWIN),       RERADOR_KEY(RWIN),
    RERADOR_KEY(MENU),       RERADOR_KEY(SCRLOCK),    RERADOR_KEY(NUMLOCK),
    RERADOR_KEY(CAPSLOCK),
};
#undef RERADOR_KEY

constexpr char PAD_BUTTON_PREFIX[] = "JOY_B";

// How the unlock screen names the keys whose constant does not read as
// words; the others are their constant in lower case ("space", "f11").
constexpr NamedKey SPOKEN_NAMES[] = {
    {"left control", KEY_LCONTROL}, {"right control", KEY_RCONTROL}, {"left alt", KEY_ALT},
    {"right alt", KEY_ALTGR},       {"left shift", KEY_LSHIFT},      {"right shift", KEY_RSHIFT},
    {"left windows", KEY_LWIN},     {"right windows", KEY_RWIN},     {"escape", KEY_ESC},
    {"page up", KEY_PGUP},          {"page down", KEY_PGDN},         {"delete", KEY_DEL},
};

constexpr const char* ACTION_NAMES[ACTION_COUNT] = {
    "walk_up",  "walk_down", "walk_left", "walk_right", "bucket",     "eat",  "aim_up",
    "aim_down", "fire",      "pause",     "leave",      "fullscreen", "mute", "music",
};

// The record's key each action fills (pause and the three that are not
// the rules' are handled apart).
constexpr GameKey GAME_KEY_OF[] = {
    GameKey::up,    GameKey::down,    GameKey::left, GameKey::right, GameKey::space,
    GameKey::enter, GameKey::control, GameKey::alt,  GameKey::shift,
};
constexpr int RULE_ACTIONS_WITH_ONE_BIT = static_cast<int>(Action::fire) + 1;

Bindings make_defaults()
{
    Bindings b;
    auto set = [&b](Action a, std::vector<KeyCode> keys) { b[static_cast<int>(a)] = keys; };
    set(Action::walk_up, {KEY_UP});
    set(Action::walk_down, {KEY_DOWN});
    set(Action::walk_left, {KEY_LEFT});
    set(Action::walk_right, {KEY_RIGHT});
    set(Action::bucket, {KEY_SPACE, pad_button(1)});
    set(Action::eat, {KEY_ENTER, pad_button(2)});
    set(Action::aim_up, {KEY_LCONTROL, pad_button(5)});
    set(Action::aim_down, {KEY_ALT, pad_button(6)});
    set(Action::fire, {KEY_LSHIFT, pad_button(3)});
    set(Action::pause, {KEY_P, KEY_PAUSE, pad_button(8)});
    set(Action::leave, {KEY_ESC});
    set(Action::fullscreen, {KEY_F11});
    set(Action::mute, {KEY_M});
    set(Action::music, {KEY_B});
    return b;
}

// The defaults with the cannon on three letters under the left hand:
// no modifier is held, so no arrow or Space press becomes a desktop's
// shortcut (workspaces, the window menu, the keyboard layout).
Bindings make_desktop_safe()
{
    Bindings b = make_defaults();
    b[static_cast<int>(Action::aim_up)] = {KEY_A, pad_button(5)};
    b[static_cast<int>(Action::aim_down)] = {KEY_Z, pad_button(6)};
    b[static_cast<int>(Action::fire)] = {KEY_X, pad_button(3)};
    return b;
}

std::string_view trimmed(std::string_view s)
{
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
    while (!s.empty() && blank(s.front())) {
        s.remove_prefix(1);
    }
    while (!s.empty() && blank(s.back())) {
        s.remove_suffix(1);
    }
    return s;
}

bool same_name(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::toupper(static_cast<unsigned char>(x)) ==
                      std::toupper(static_cast<unsigned char>(y));
           });
}

// A word from the file in quotes, cut short when long. Its bytes stay as
// they are: whoever prints the fault makes them printable.
std::string quoted(std::string_view word)
{
    constexpr std::size_t MAX_SHOWN = 40;
    const std::string shown(word.substr(0, MAX_SHOWN));
    return "'" + shown + (word.size() > MAX_SHOWN ? "...'" : "'");
}

std::optional<Action> action_from_name(std::string_view name)
{
    for (int a = 0; a < ACTION_COUNT; ++a) {
        if (same_name(name, ACTION_NAMES[a])) {
            return static_cast<Action>(a);
        }
    }
    return std::nullopt;
}

std::string keeps_defaults(Action a)
{
    return std::string("; ") + action_name(a) + " keeps its default keys";
}

// One line of the file: nothing when blank; else the action and its keys,
// or the fault.
struct ParsedLine {
    bool blank = false;
    std::optional<Action> action;
    std::vector<KeyCode> keys;
    std::string fault;
};

ParsedLine parse_line(std::string_view line)
{
    ParsedLine out;
    line = trimmed(line.substr(0, line.find('#')));
    if (line.empty()) {
        out.blank = true;
        return out;
    }
    const std::size_t equals = line.find('=');
    if (equals == std::string_view::npos) {
        out.fault = quoted(line) + " is not a binding (ACTION = KEY, KEY)";
        return out;
    }
    const std::string_view name = trimmed(line.substr(0, equals));
    out.action = action_from_name(name);
    if (!out.action) {
        out.fault = quoted(name) + " is not an action";
        return out;
    }
    std::string_view rest = line.substr(equals + 1);
    std::vector<KeyCode> keys;
    while (true) {
        const std::size_t comma = rest.find(',');
        const std::string_view word = trimmed(rest.substr(0, comma));
        if (word.empty()) {
            out.fault = std::string("a key name is missing") + keeps_defaults(*out.action);
            return out;
        }
        const std::optional<KeyCode> k = key_from_name(word);
        if (!k) {
            out.fault = quoted(word) + " is not a key name" + keeps_defaults(*out.action);
            return out;
        }
        // The library reports a press of Pause and the next press, never a
        // release: on any other action it would stay held.
        if (*k == KEY_PAUSE && *out.action != Action::pause) {
            out.fault = std::string("PAUSE can only pause, as it is never seen released") +
                        keeps_defaults(*out.action);
            return out;
        }
        // The same key twice on one action is the same binding.
        if (std::find(keys.begin(), keys.end(), *k) == keys.end()) {
            keys.push_back(*k);
        }
        if (comma == std::string_view::npos) {
            break;
        }
        rest.remove_prefix(comma + 1);
    }
    if (keys.size() > MAX_KEYS_PER_ACTION) {
        out.fault = std::to_string(keys.size()) + " keys, more than " +
                    std::to_string(MAX_KEYS_PER_ACTION) + keeps_defaults(*out.action);
        return out;
    }
    out.keys = keys;
    return out;
}

// Two actions sharing a key: every action can be held with every other in
// one tick (opposite walks both apply, the aims cancel), and leave would
// swallow the other one, so a key stands for one action only. Returns the
// pair and the key, the later of the two first, or nothing.
struct Clash {
    int later;
    int other;
    KeyCode key;
};

std::optional<Clash> find_clash(const Bindings& b, const std::array<int, ACTION_COUNT>& line_of)
{
    std::optional<Clash> found;
    for (int a1 = 0; a1 < ACTION_COUNT; ++a1) {
        for (int a2 = a1 + 1; a2 < ACTION_COUNT; ++a2) {
            for (KeyCode k : b[a1]) {
                if (std::find(b[a2].begin(), b[a2].end(), k) == b[a2].end()) {
                    continue;
                }
                const Clash c = line_of[a1] > line_of[a2] ? Clash{a1, a2, k} : Clash{a2, a1, k};
                // The latest line is undone first, so an earlier line that
                // an undone one clashed with stands.
                if (!found || line_of[c.later] > line_of[found->later]) {
                    found = c;
                }
            }
        }
    }
    return found;
}

bool held(KeyCode k, const volatile char* keys, const PadState& pad)
{
    if (is_pad_button(k)) {
        return (pad.buttons & (1u << (k - PAD_BUTTON_BASE - 1))) != 0;
    }
    return k > 0 && k < KEY_MAX && keys[k] != 0;
}

}  // namespace

Bindings bindings = default_bindings();

const Bindings& default_bindings()
{
    static const Bindings b = make_defaults();
    return b;
}

const Bindings& desktop_safe_bindings()
{
    static const Bindings b = make_desktop_safe();
    return b;
}

const char* action_name(Action a)
{
    return ACTION_NAMES[static_cast<int>(a)];
}

std::string key_name(KeyCode k)
{
    if (is_pad_button(k)) {
        return PAD_BUTTON_PREFIX + std::to_string(k - PAD_BUTTON_BASE);
    }
    for (const NamedKey& named : KEY_NAMES) {
        if (named.code == k) {
            return named.name;
        }
    }
    return "";
}

std::optional<KeyCode> key_from_name(std::string_view name)
{
    for (const NamedKey& named : KEY_NAMES) {
        if (same_name(name, named.name)) {
            return named.code;
        }
    }
    constexpr std::string_view prefix = PAD_BUTTON_PREFIX;
    if (name.size() > prefix.size() && same_name(name.substr(0, prefix.size()), prefix)) {
        for (int n = 1; n <= PAD_BUTTON_COUNT; ++n) {
            if (name.substr(prefix.size()) == std::to_string(n)) {
                return pad_button(n);
            }
        }
    }
    return std::nullopt;
}

Bindings parse_bindings(std::string_view text, std::vector<BindingFault>& faults)
{
    Bindings b = default_bindings();
    std::array<int, ACTION_COUNT> line_of{};  // the line that bound it; 0: the defaults
    int number = 0;
    while (!text.empty()) {
        ++number;
        const std::size_t end = text.find('\n');
        const std::string_view line = text.substr(0, end);
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);

        const ParsedLine parsed = parse_line(line);
        if (parsed.blank) {
            continue;
        }
        if (!parsed.fault.empty()) {
            faults.push_back({number, parsed.fault});
            continue;
        }
        const int a = static_cast<int>(*parsed.action);
        if (line_of[a] != 0) {
            faults.push_back({number, std::string(ACTION_NAMES[a]) + " is bound on line " +
                                          std::to_string(line_of[a]) +
                                          " already; this line is left out"});
            continue;
        }
        b[a] = parsed.keys;
        line_of[a] = number;
    }
    // The defaults never share a key, so each clash undoes one of the file's
    // lines, and this ends.
    while (const std::optional<Clash> c = find_clash(b, line_of)) {
        faults.push_back({line_of[c->later],
                          key_name(c->key) + " is bound to both " + ACTION_NAMES[c->other] +
                              " and " + ACTION_NAMES[c->later] + ", which can be held together" +
                              keeps_defaults(static_cast<Action>(c->later))});
        b[c->later] = default_bindings()[c->later];
        line_of[c->later] = 0;
    }
    std::stable_sort(faults.begin(), faults.end(),
                     [](const BindingFault& x, const BindingFault& y) { return x.line < y.line; });
    return b;
}

std::string bindings_text(const Bindings& b)
{
    std::string text;
    for (int a = 0; a < ACTION_COUNT; ++a) {
        text += ACTION_NAMES[a];
        text += " = ";
        for (std::size_t i = 0; i < b[a].size(); ++i) {
            text += (i == 0 ? "" : ", ") + key_name(b[a][i]);
        }
        text += '\n';
    }
    return text;
}

InputRecord record_from(const Bindings& b, const volatile char* keys, const PadState& pad)
{
    InputRecord input;
    for (int a = 0; a < RULE_ACTIONS_WITH_ONE_BIT; ++a) {
        if (is_held(b, static_cast<Action>(a), keys, pad)) {
            input.press(GAME_KEY_OF[a]);
        }
    }
    // The Pause key keeps its own bit: the library reports it as a toggle,
    // which the rules count by its changes.
    for (KeyCode k : b[static_cast<int>(Action::pause)]) {
        if (held(k, keys, pad)) {
            input.press(k == KEY_PAUSE ? GameKey::pause : GameKey::p);
        }
    }
    if (is_held(b, Action::leave, keys, pad)) {
        input.press(GameKey::escape);
    }
    // The stick and the pad walk.
    for (const PadState::Directions& d : {pad.stick, pad.pad}) {
        if (d.up) {
            input.press(GameKey::up);
        }
        if (d.down) {
            input.press(GameKey::down);
        }
        if (d.left) {
            input.press(GameKey::left);
        }
        if (d.right) {
            input.press(GameKey::right);
        }
    }
    return input;
}

bool is_held(const Bindings& b, Action a, const volatile char* keys, const PadState& pad)
{
    const std::vector<KeyCode>& ks = b[static_cast<int>(a)];
    return std::any_of(ks.begin(), ks.end(), [&](KeyCode k) { return held(k, keys, pad); });
}

std::string spoken_keys(const Bindings& b, Action a)
{
    const std::vector<KeyCode>& ks = b[static_cast<int>(a)];
    const bool any_key =
        std::any_of(ks.begin(), ks.end(), [](KeyCode k) { return !is_pad_button(k); });
    std::string out;
    for (KeyCode k : ks) {
        if (is_pad_button(k) == any_key) {
            continue;
        }
        std::string name;
        if (is_pad_button(k)) {
            name = "button " + std::to_string(k - PAD_BUTTON_BASE);
        } else {
            const auto spoken = std::find_if(std::begin(SPOKEN_NAMES), std::end(SPOKEN_NAMES),
                                             [k](const NamedKey& n) { return n.code == k; });
            if (spoken != std::end(SPOKEN_NAMES)) {
                name = spoken->name;
            } else {
                name = key_name(k);
                // Words in lower case; a letter and F1 to F12 as on the key.
                const bool function_key = name[0] == 'F' && name.size() > 1 &&
                                          std::isdigit(static_cast<unsigned char>(name[1]));
                if (name.size() > 1 && !function_key) {
                    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) {
                        return c == '_' ? ' ' : static_cast<char>(std::tolower(c));
                    });
                }
            }
        }
        out += (out.empty() ? "" : " or ") + name;
    }
    return out;
}

}  // namespace rerador
