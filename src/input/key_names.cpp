/*
 * Translates key codes to and from the names a keys file uses, and into words for a sentence.
 * Keyboard keys go through one constant table, searched by code in one direction and by name in
 * the other. Gamepad buttons have no rows in it: their names are built from a prefix and a number,
 * and matched the same way. The spoken form tries a short table of exceptions first and falls back
 * on the file's name for the key. Nothing here keeps state between calls, so the order of calls is
 * free.
 */
#include "key_names.h"

#include <allegro.h>

#include <algorithm>
#include <cctype>

namespace rerador {

namespace {

// A row of either table below; in SPOKEN_NAMES the name holds the words to show instead. The names
// are string literals, so a row owns no memory.
struct NamedKey {
    const char* name;  // the library's constant without its KEY_ prefix
    KeyCode code;
};

// Name and code come from the same argument, so they cannot drift apart: 0_PAD gives "0_PAD" and
// KEY_0_PAD.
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

// Shared by key_name and key_from_name, so that what one writes the other reads back.
constexpr char PAD_BUTTON_PREFIX[] = "JOY_B";

// How the unlock screen names the keys whose constant does not read as
// words; the others are their constant in lower case ("space", "f11").
constexpr NamedKey SPOKEN_NAMES[] = {
    {"left control", KEY_LCONTROL}, {"right control", KEY_RCONTROL}, {"left alt", KEY_ALT},
    {"right alt", KEY_ALTGR},       {"left shift", KEY_LSHIFT},      {"right shift", KEY_RSHIFT},
    {"left windows", KEY_LWIN},     {"right windows", KEY_RWIN},     {"escape", KEY_ESC},
    {"page up", KEY_PGUP},          {"page down", KEY_PGDN},         {"delete", KEY_DEL},
};

}  // namespace

bool same_name(std::string_view a, std::string_view b)
{
    // The sizes must be compared first: std::equal reads as many characters of b as a has, and
    // would run past the end of a shorter b.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               // toupper is undefined for negative values, which a plain char may hold for a byte
               // above 127 in the player's file.
               return std::toupper(static_cast<unsigned char>(x)) ==
                      std::toupper(static_cast<unsigned char>(y));
           });
}

std::string key_name(KeyCode k)
{
    if (is_pad_button(k)) {
        // Buttons count from 1, so PAD_BUTTON_BASE + 3 is written JOY_B3.
        return PAD_BUTTON_PREFIX + std::to_string(k - PAD_BUTTON_BASE);
    }
    for (const NamedKey& named : KEY_NAMES) {
        if (named.code == k) {
            return named.name;
        }
    }
    // A code without a row, such as one of the library's placeholders, has an empty name.
    return "";
}

// Case is ignored but blanks are not, so the caller trims first, as parse_line does.
std::optional<KeyCode> key_from_name(std::string_view name)
{
    for (const NamedKey& named : KEY_NAMES) {
        if (same_name(name, named.name)) {
            return named.code;
        }
    }
    constexpr std::string_view prefix = PAD_BUTTON_PREFIX;
    // The prefix alone is refused, as it has no number.
    if (name.size() > prefix.size() && same_name(name.substr(0, prefix.size()), prefix)) {
        for (int n = 1; n <= PAD_BUTTON_COUNT; ++n) {
            // Comparing text instead of parsing a number accepts one spelling per button: JOY_B0,
            // JOY_B03 and JOY_B3x all fail, and a long run of digits cannot overflow.
            if (name.substr(prefix.size()) == std::to_string(n)) {
                return pad_button(n);
            }
        }
    }
    return std::nullopt;
}

// For display only: "left control" is not a name key_from_name accepts.
std::string spoken_name(KeyCode k)
{
    if (is_pad_button(k)) {
        return "button " + std::to_string(k - PAD_BUTTON_BASE);
    }
    // Looked up before the fallback, which would turn DEL into "del" instead of "delete".
    const auto spoken = std::find_if(std::begin(SPOKEN_NAMES), std::end(SPOKEN_NAMES),
                                     [k](const NamedKey& n) { return n.code == k; });
    if (spoken != std::end(SPOKEN_NAMES)) {
        return spoken->name;
    }
    std::string name = key_name(k);
    // Words in lower case; a letter and F1 to F12 as on the key.
    const bool function_key =
        name[0] == 'F' && name.size() > 1 && std::isdigit(static_cast<unsigned char>(name[1]));
    // SPACE becomes "space" and 8_PAD "8 pad", while A and F11 stay as they are. An empty name
    // also passes through unchanged.
    if (name.size() > 1 && !function_key) {
        std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) {
            return c == '_' ? ' ' : static_cast<char>(std::tolower(c));
        });
    }
    return name;
}

}  // namespace rerador
