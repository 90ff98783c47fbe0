/*
 * Turns the argument list into an Options in two stages. One pass over argv checks the values that
 * have a fixed form and writes them over the defaults. Once every option is read, a second stage
 * refuses combinations that don't go together, so the order of options on the command line doesn't
 * matter there. The first problem found ends the parsing with a message in `error`; the Options
 * may then be half filled and is not to be used.
 */
#include "options.h"

#include <optional>

#include "base/decimal.h"
#include "protocol/leaderboard.h"

namespace rerador::server {

// The header's extern declaration gives this const array external linkage, so main.cpp can print
// it; without the include above it would stay local to this file. The closing newline matters, as
// HELP is printed straight after it.
const char USAGE[] =
    "usage: rerador-server --listen HOST:PORT --database URL [--workers N] [--data DIR]\n"
    "                      [--rate N]\n"
    "       rerador-server --worker --database URL [--data DIR]\n"
    "       rerador-server (--remove-game ID | --remove-player NAME) --database URL\n"
    "                      [--reason TEXT]\n"
    "       rerador-server --help\n";

const char HELP[] =
    "\nThe shared leaderboard: takes replays of games over HTTP, has worker processes\n"
    "play each one again with the game's own rules, and ranks only what they\n"
    "reproduce. Everything is kept in PostgreSQL; the schema's migrations are\n"
    "applied at start.\n"
    "\n"
    "  --listen HOST:PORT  the address to serve on (default 127.0.0.1:8080)\n"
    "  --database URL      the PostgreSQL database, as libpq takes it\n"
    "                      (postgresql://USER@/DB?host=/run/postgresql, or key=value pairs)\n"
    "  --workers N         verifier processes to spawn (default 2; 0 leaves it to\n"
    "                      workers started elsewhere)\n"
    "  --data DIR          the game's data folder with its pictures (default the\n"
    "                      build's own)\n"
    "  --rate N            submissions one address may make per minute (default 30)\n"
    "  --worker            run one verifier alone, for another machine, until stopped\n"
    "  --remove-game ID    take a verified game off every board (it stays on its\n"
    "                      player's page, marked as removed), and exit\n"
    "  --remove-player NAME  take a player's games off every board and keep the name\n"
    "                      from being used again, and exit\n"
    "  --reason TEXT       why, kept with the removal (who and when are kept anyway)\n"
    "  --help              show this help and exit\n"
    "\n"
    "Ctrl+C or SIGTERM stops the server and its workers.\n"
    "Exit status: 0 when stopped or removed; 1 when the database or the address cannot\n"
    "be used, or there is nothing to remove; 2 when the command line is refused.\n";

namespace {

// A whole decimal number in [low, high].
bool parse_int(const std::string& text, int low, int high, int& value)
{
    // A refused text leaves `value` as it was, so the default survives.
    const std::optional<int> read = read_decimal<int>(text, low, high);
    value = read.value_or(value);
    return read.has_value();
}

bool parse_listen(const std::string& text, Options& o)
{
    // The last colon splits host from port, since an IPv6 host has colons of its own: "[::1]:8080"
    // gives the host "[::1]" and the port text "8080". A text without a colon, or with nothing
    // before it, is refused.
    const std::size_t colon = text.rfind(':');
    if (colon == std::string::npos || colon == 0) {
        return false;
    }
    o.host = text.substr(0, colon);
    // The brackets only set an IPv6 address apart from the port, so "[::1]" is stored as "::1". A
    // bare "[]" is too short to match and stays as it is.
    if (o.host.size() > 2 && o.host.front() == '[' && o.host.back() == ']') {
        o.host = o.host.substr(1, o.host.size() - 2);
    }
    constexpr int LAST_PORT = 65535;
    return parse_int(text.substr(colon + 1), 1, LAST_PORT, o.port);
}

}  // namespace

Parsed parse_options(int argc, char** argv, Options& o, std::string& error)
{
    constexpr int MOST_PER_MINUTE = 1000000;
    // These remember that an option was written at all. The defaults for host, port and workers
    // are usable values, so "--workers 2" couldn't otherwise be told from no --workers.
    bool listen_given = false;
    bool workers_given = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help") {
            return Parsed::help;
        }
        // Options without a value must be handled before the check below, or a closing --worker
        // would be refused for lacking one.
        if (arg == "--worker") {
            o.worker = true;
            continue;
        }
        if (i + 1 >= argc) {
            error = arg.rfind("--", 0) == 0 ? arg + " needs a value" : "unknown argument " + arg;
            return Parsed::refused;
        }
        // The next argument is taken whatever it looks like, so "--reason --help" records the text
        // "--help" instead of showing the help. A repeated option overwrites the earlier value.
        const std::string value = argv[++i];
        if (arg == "--listen") {
            listen_given = true;
            if (!parse_listen(value, o)) {
                error = "--listen takes HOST:PORT, not " + value;
                return Parsed::refused;
            }
        } else if (arg == "--database") {
            o.database = value;
        } else if (arg == "--workers") {
            workers_given = true;
            if (!parse_int(value, 0, MAX_WORKERS, o.workers)) {
                error = "--workers takes a number from 0 to " + std::to_string(MAX_WORKERS);
                return Parsed::refused;
            }
        } else if (arg == "--data") {
            o.data = value;
        } else if (arg == "--remove-game") {
            if (!protocol::is_valid_game_id(value)) {
                error = "--remove-game takes a game's id (16 to 64 lowercase hex digits)";
                return Parsed::refused;
            }
            o.remove_game = value;
        } else if (arg == "--remove-player") {
            if (!protocol::is_valid_name(value)) {
                error = "--remove-player takes a player's name";
                return Parsed::refused;
            }
            o.remove_player = value;
        } else if (arg == "--reason") {
            o.reason = value;
        } else if (arg == "--rate") {
            if (!parse_int(value, 1, MOST_PER_MINUTE, o.rate)) {
                error = "--rate takes a number from 1 to " + std::to_string(MOST_PER_MINUTE);
                return Parsed::refused;
            }
        } else {
            error = "unknown option " + arg;
            return Parsed::refused;
        }
    }
    // Tested by content, so an empty value counts as not given; --data and --reason are treated
    // the same way below.
    if (o.database.empty()) {
        error = "--database URL is needed";
        return Parsed::refused;
    }
    if (o.worker && (listen_given || workers_given)) {
        error = "--worker takes neither --listen nor --workers";
        return Parsed::refused;
    }
    const bool removing = !o.remove_game.empty() || !o.remove_player.empty();
    if (!o.remove_game.empty() && !o.remove_player.empty()) {
        error = "--remove-game and --remove-player go one at a time";
        return Parsed::refused;
    }
    if (removing && (o.worker || listen_given || workers_given)) {
        error = "a removal takes neither --worker, --listen nor --workers";
        return Parsed::refused;
    }
    if (!removing && !o.reason.empty()) {
        error = "--reason goes with --remove-game or --remove-player";
        return Parsed::refused;
    }
    if (o.data.empty()) {
        o.data = RERADOR_DEFAULT_DATA;
    }
    return Parsed::run;
}

}  // namespace rerador::server
