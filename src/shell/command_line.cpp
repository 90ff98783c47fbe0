#include "command_line.h"

#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <utility>
#include <vector>

#include "base/decimal.h"
#include "base/version.h"
#include "input/keys_file.h"
#include "record_game.h"
#include "replay_command.h"
#include "store/own_folder.h"
#include "window_size.h"
#include "world/tuning.h"

namespace rerador {

namespace {

enum class Argument {
    none,
    required,  // the next word, whatever it is
    optional,  // the next word unless it is an option
};

struct Option {
    const char* name;           // "--help"
    Argument argument;          // what follows it
    const char* argument_name;  // as the help shows it ("FILE"), or "" without one
    const char* help;           // one line
    // Takes the option (its argument, or nullptr); returns an exit status when
    // the program must end at once with it.
    std::optional<int> (*take)(Options& options, const char* argument);
};

constexpr char DATA_FOLDER[] = "data";  // beside the built program, as the build lays it out

struct Control {
    const char* keys;
    const char* action;
};

// The same table as the README's.
constexpr Control CONTROLS[] = {
    {"arrow keys", "walk (each step costs energy)"},
    {"Space", "in the flood: fill the bucket; at the open dump: empty it"},
    {"Enter", "eat a bite of the flood (restores energy)"},
    {"left Control / left Alt", "aim the Reradortor up / down"},
    {"left Shift", "fire the Reradortor"},
    {"P or Pause", "pause (Enter resumes)"},
    {"M", "all sound off / on"},
    {"B", "the music off / on"},
    {"Escape", "leave the game"},
    {"F11", "fullscreen on / off"},
};

constexpr char KEYS_NOTE[] =
    "The keys can be changed in $XDG_CONFIG_HOME/rerador/keys.conf (by default\n"
    "~/.config/rerador/keys.conf); rerador --keys prints the keys in force in\n"
    "that file's format. A gamepad plugged in before the game starts plays too:\n"
    "its first stick and its pad walk, its buttons are bound in the same file.\n";

constexpr char DESKTOP_SAFE[] = "desktop-safe";  // the name of the set --keys offers

constexpr char PICTURES[] =
    "The game reads its nine pictures (BMP files) from the folder it is started\n"
    "in. The installed rerador command starts it in the folder that holds them;\n"
    "a build keeps them in the data folder beside the program.\n";

constexpr char DISPLAY[] =
    "The window shows each pixel as a block of 2x2 or more when the monitor has\n"
    "room for it (--scale chooses, down to what fits). F11 or --fullscreen fills\n"
    "the window's monitor, the game as large as it fits with black bars at two\n"
    "sides, sharp between whole scales (the line \"fill integer\" in display.conf\n"
    "keeps whole scales); the last choice of F11 is remembered in display.conf\n"
    "in the configuration folder ($XDG_CONFIG_HOME/rerador/, by default\n"
    "~/.config/rerador/), beside sound.conf. When the window loses the focus or\n"
    "goes out of sight during play, the game pauses (Enter resumes); the line\n"
    "\"focus_pause off\" in display.conf turns that off.\n";

constexpr char EXIT_STATUSES[] =
    "  0  a game was played, left or closed; or this help, the version or the\n"
    "     best games shown; or a submitted game verified\n"
    "  1  the game could not start: no X display, no graphics mode, a picture\n"
    "     missing or unreadable; or a replay could not be read or did not come\n"
    "     to its recorded end; or the best games could not be read; or a\n"
    "     submitted game was refused, the server could not be reached or\n"
    "     answered with an error, or its verdict did not come in time\n"
    "  2  the command line was refused (with --submit: also no server or name\n"
    "     to use, or one that cannot be used)\n";

const std::vector<Option>& game_options();
int refuse(const char* what, const char* word);

// A whole scale the window can take, nothing around it.
bool parse_scale(const char* text, int& scale)
{
    const std::optional<int> read = read_decimal<int>(text, 1, MAX_SCALE);
    scale = read.value_or(scale);
    return read.has_value();
}

// --fullscreen and --window, each once and not both.
std::optional<int> choose_fullscreen(Options& options, bool on, const char* name)
{
    if (options.fullscreen.has_value()) {
        return refuse("only one of --fullscreen and --window, once:", name);
    }
    options.fullscreen = on;
    return std::nullopt;
}
std::string data_folder();

// "--replay FILE", "--replay-best [N]", "--help": an option as the help shows it.
std::string synopsis(const Option& option)
{
    std::string text = option.name;
    if (option.argument == Argument::required) {
        text = text + " " + option.argument_name;
    } else if (option.argument == Argument::optional) {
        text = text + " [" + option.argument_name + "]";
    }
    return text;
}

std::optional<int> show_help(Options&, const char*)
{
    std::printf("usage: %s [OPTION]\n\n", PROGRAM_NAME);
    // What the game is, with the rules' own numbers.
    std::printf(
        "An arcade game. A factory floods the field with Rerador. Scoop it into your\n"
        "bucket, carry it to the open dump and feed the troll's tank: every unit is a\n"
        "point, every meal the troll eats is worth %d more and a bigger bucket. Past\n"
        "%d points you are given a cannon, the Reradortor; past %d you have won.\n"
        "You lose when your energy runs out or the flood reaches the bottom of the\n"
        "field. Played on the keyboard on an X display, the %dx%d frame in a window\n"
        "at a whole scale or in fullscreen.\n",
        MEAL_POINTS, UNLOCK_SCORE, VICTORY_SCORE, SCREEN_WIDTH, SCREEN_HEIGHT);
    std::puts("\nControls:");
    for (const Control& control : CONTROLS) {
        std::printf("  %-24s %s\n", control.keys, control.action);
    }
    std::printf("\n%s", KEYS_NOTE);
    std::puts("\nOptions:");
    for (const Option& option : game_options()) {
        std::printf("  %-24s %s\n", synopsis(option).c_str(), option.help);
    }
    std::printf("\nDisplay:\n%s", DISPLAY);
    std::printf("\nPictures:\n%s", PICTURES);
    const std::string here = data_folder();
    if (!here.empty()) {
        std::printf("This build's pictures: %s\n", here.c_str());
    }
    std::printf("\nExit status:\n%s", EXIT_STATUSES);
    return EXIT_PLAYED;
}

std::optional<int> show_version(Options&, const char*)
{
    std::printf("%s %s\n", PROGRAM_NAME, PROGRAM_VERSION);
    return EXIT_PLAYED;
}

const std::vector<Option>& game_options()
{
    static const std::vector<Option> table = {
        {"--help", Argument::none, "", "show what the game is, its controls and options, and exit",
         show_help},
        {"--version", Argument::none, "", "show the game's version and exit", show_version},
        {"--scores", Argument::none, "", "print the table of the best games and exit",
         [](Options&, const char*) -> std::optional<int> { return print_best_games(); }},
        {"--replay", Argument::required, "FILE",
         "play a recorded game back in the window (Escape stops it)",
         [](Options& options, const char* file) -> std::optional<int> {
             options.replay_file = file;
             return std::nullopt;
         }},
        {"--replay-best", Argument::optional, "N",
         "play back the N-th best game kept (default the best)",
         [](Options& options, const char* rank) -> std::optional<int> {
             if (rank == nullptr) {
                 options.replay_rank = 1;
             } else if (!parse_replay_rank(rank, options.replay_rank)) {
                 return refuse("not a place among the best games:", rank);
             }
             return std::nullopt;
         }},
        {"--keys", Argument::optional, "SET",
         "print the keys in force, or with SET desktop-safe a set that keeps out of the "
         "desktop's way, and exit",
         [](Options&, const char* set) -> std::optional<int> {
             if (set != nullptr && std::strcmp(set, DESKTOP_SAFE) != 0) {
                 return refuse("no such set of keys (there is desktop-safe):", set);
             }
             const bool safe = set != nullptr;
             std::fputs(
                 keys_listing(safe ? desktop_safe_bindings() : read_key_bindings(), safe).c_str(),
                 stdout);
             return EXIT_PLAYED;
         }},
        {"--mute", Argument::none, "", "start with all sound off (M turns it on)",
         [](Options& options, const char*) -> std::optional<int> {
             options.muted = true;
             return std::nullopt;
         }},
        {"--scale", Argument::required, "N",
         "show each pixel as an NxN block (1 to 4; default the largest that fits)",
         [](Options& options, const char* n) -> std::optional<int> {
             if (!parse_scale(n, options.scale)) {
                 return refuse("not a scale from 1 to 4:", n);
             }
             return std::nullopt;
         }},
        {"--fullscreen", Argument::none, "", "start in fullscreen (F11 toggles it)",
         [](Options& options, const char*) -> std::optional<int> {
             return choose_fullscreen(options, true, "--fullscreen");
         }},
        {"--window", Argument::none, "", "start in a window, whatever F11 last chose",
         [](Options& options, const char*) -> std::optional<int> {
             return choose_fullscreen(options, false, "--window");
         }},
        {"--submit", Argument::optional, "FILE",
         "send a replay (default the best game's) to a leaderboard",
         [](Options& options, const char* file) -> std::optional<int> {
             options.submit = true;
             options.submit_file = file != nullptr ? file : "";
             return std::nullopt;
         }},
        {"--server", Argument::required, "URL",
         "with --submit: the leaderboard's address (remembered)",
         [](Options& options, const char* url) -> std::optional<int> {
             options.server = url;
             return std::nullopt;
         }},
        {"--name", Argument::required, "NAME", "with --submit: your name on it (remembered)",
         [](Options& options, const char* name) -> std::optional<int> {
             options.name = name;
             return std::nullopt;
         }},
    };
    return table;
}

int refuse(const char* what, const char* word)
{
    std::fprintf(stderr, "%s: %s '%s' (try '%s --help')\n", PROGRAM_NAME, what, word, PROGRAM_NAME);
    return EXIT_BAD_USAGE;
}

// The `data` folder beside the running program, resolved, or "" when there
// is none or the kernel cannot say where the program lies.
std::string data_folder()
{
    const std::string folder = store::own_folder();
    if (folder.empty()) {
        return "";
    }
    const std::string data = folder + "/" + DATA_FOLDER;
    char real[PATH_MAX];
    return realpath(data.c_str(), real) == nullptr ? "" : real;
}

// Parses argv[1..] against `table`. Returns an exit status when the program
// must end at once: an option said so, or the command line was refused (one
// line on standard error).
std::optional<int> parse_arguments(const std::vector<Option>& table, int argc,
                                   const char* const argv[], Options& options)
{
    // The whole line is checked before any option acts, so that a refused
    // line does nothing at all.
    std::vector<std::pair<const Option*, const char*>> taken;
    for (int i = 1; i < argc; ++i) {
        const auto option = std::find_if(table.begin(), table.end(), [&](const Option& o) {
            return std::strcmp(o.name, argv[i]) == 0;
        });
        if (option == table.end()) {
            return refuse(argv[i][0] == '-' ? "unknown option" : "unexpected argument", argv[i]);
        }
        const char* argument = nullptr;
        if (option->argument == Argument::required) {
            if (i + 1 >= argc) {
                return refuse("missing argument after", option->name);
            }
            argument = argv[++i];
        } else if (option->argument == Argument::optional && i + 1 < argc &&
                   argv[i + 1][0] != '-') {
            argument = argv[++i];
        }
        taken.emplace_back(&*option, argument);
    }
    for (const auto& [option, argument] : taken) {
        if (const std::optional<int> status = option->take(options, argument)) {
            return status;
        }
    }
    return std::nullopt;
}

}  // namespace

std::optional<int> parse_command_line(int argc, const char* const argv[], Options& options)
{
    if (const std::optional<int> status = parse_arguments(game_options(), argc, argv, options)) {
        return status;
    }
    // Nothing is sent anywhere unless --submit asks for it.
    if (!options.submit && (!options.server.empty() || !options.name.empty())) {
        return refuse("only used with --submit:", options.server.empty() ? "--name" : "--server");
    }
    return std::nullopt;
}

std::string picture_folder_beside_program(const char* name)
{
    const std::string folder = data_folder();
    char here[PATH_MAX];
    if (folder.empty() || access((folder + "/" + name).c_str(), R_OK) != 0 ||
        (getcwd(here, sizeof here) != nullptr && folder == here)) {
        return "";
    }
    return folder;
}

}  // namespace rerador
