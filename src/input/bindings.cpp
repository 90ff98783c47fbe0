#include "bindings.h"

#include <allegro.h>

#include <algorithm>

#include "store/printable.h"

namespace rerador {

namespace {

constexpr const char* ACTION_NAMES[ACTION_COUNT] = {
    "walk_up",  "walk_down", "walk_left", "walk_right", "bucket",     "eat",  "aim_up",
    "aim_down", "fire",      "pause",     "leave",      "fullscreen", "mute", "music",
};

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

// A word from the file in quotes, cut short when long, as printable ASCII.
std::string quoted(std::string_view word)
{
    constexpr std::size_t MAX_SHOWN = 40;
    return "'" + store::printable(word, MAX_SHOWN) + "'";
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

std::string spoken_keys(const Bindings& b, Action a)
{
    const std::vector<KeyCode>& ks = b[static_cast<int>(a)];
    const bool any_key =
        std::any_of(ks.begin(), ks.end(), [](KeyCode k) { return !is_pad_button(k); });
    std::string out;
    for (KeyCode k : ks) {
        if (is_pad_button(k) != any_key) {
            out += (out.empty() ? "" : " or ") + spoken_name(k);
        }
    }
    return out;
}

}  // namespace rerador
