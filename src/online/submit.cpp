/*
 * Takes one submission from the command line to its verdict and turns each outcome into printed
 * lines and an exit status. submit_game() settles everything local first: the remembered settings,
 * the server and name, the replay, then the key. It then posts the game, checks the id that comes
 * back, saves the settings if they changed, and polls in wait_for_verdict(). Answers are read as
 * JSON through helpers that treat a missing or mistyped field as absent, so a malformed body leads
 * to a message and not an exception.
 */
#include "submit.h"

#include <cstdio>
#include <nlohmann/json.hpp>
#include <optional>
#include <thread>

#include "base/exit_status.h"
#include "best/best_replays.h"
#include "player_files.h"
#include "protocol/leaderboard.h"
#include "replay/replay_file.h"
#include "store/printable.h"
#include "store/safe_file.h"
#include "world/tuning.h"

namespace rerador::online {

namespace {

using Json = nlohmann::json;
using Clock = std::chrono::steady_clock;

constexpr char PREFIX[] = "rerador: ";
constexpr std::size_t MAX_SHOWN_CHARS = 200;  // of a text from outside, in a line

// A text from the server or the command line as a terminal may show it.
std::string shown(const std::string& text)
{
    return store::printable(text, MAX_SHOWN_CHARS);
}

// The answer's JSON object, or nothing when the body is not one.
std::optional<Json> object_in(const std::string& body)
{
    // The last argument turns exceptions off: a body that is not JSON comes back as a discarded
    // value, and an array or a bare number is ruled out by the second test.
    Json json = Json::parse(body, nullptr, false);
    if (json.is_discarded() || !json.is_object()) {
        return std::nullopt;
    }
    return json;
}

std::string text_field(const Json& object, const char* name)
{
    const auto it = object.find(name);
    // A field of another type reads as missing: {"error": 5} gives "", and error_of() then falls
    // back to the status code.
    return it != object.end() && it->is_string() ? it->get<std::string>() : "";
}

// A whole number field; nothing when it is missing, null or not a number.
std::optional<std::int64_t> number_field(const Json& object, const char* name)
{
    const auto it = object.find(name);
    // A number written with a fraction is refused too: 12 passes, but 12.0 is a floating-point
    // value to the JSON library and gives nothing.
    if (it == object.end() || !it->is_number_integer()) {
        return std::nullopt;
    }
    return it->get<std::int64_t>();
}

// "6:05" for 365 seconds.
std::string minutes_seconds(std::int64_t seconds)
{
    char text[32];
    // Minutes are not carried into hours: 3600 seconds print as "60:00".
    std::snprintf(text, sizeof text, "%lld:%02lld", static_cast<long long>(seconds / 60),
                  static_cast<long long>(seconds % 60));
    return text;
}

// The server's own words for a refusal, or what its status code says.
std::string error_of(const Answer& answer)
{
    const std::optional<Json> object = object_in(answer.body);
    const std::string said = object ? text_field(*object, "error") : "";
    return said.empty() ? "status " + std::to_string(answer.status) : shown(said);
}

// The one line for a submission the server did not take.
std::string refusal_line(const Answer& answer)
{
    switch (answer.status) {
        case protocol::HTTP_BAD_REQUEST:
            return "the server refused the submission: " + error_of(answer);
        case protocol::HTTP_FORBIDDEN:
            return "the server refused the name: " + error_of(answer);
        case protocol::HTTP_CONFLICT:
            return "the server refused the game: " + error_of(answer);
        case protocol::HTTP_TOO_LARGE:
            return "the server refused the file as too large: " + error_of(answer);
        case protocol::HTTP_TOO_MANY:
            // retry_after stays at -1 when the server named no delay, and the line then says
            // "later" instead of a number.
            return "the server takes no more games from this address for now; try again " +
                   (answer.retry_after > 0 ? "in " + std::to_string(answer.retry_after) + " seconds"
                                           : std::string("later"));
        default:
            break;
    }
    // Tested after the exact codes, as a lower bound: what remains below it is an answer this
    // program has no words for.
    if (answer.status >= protocol::HTTP_SERVER_ERROR) {
        return "the server cannot take the game now (" + error_of(answer) + ")";
    }
    return "unexpected answer from the server (status " + std::to_string(answer.status) + ")";
}

// Prints a verified game's figures (its score and seconds are there) and places.
void print_verdict(const Json& game, const std::string& page, std::ostream& out)
{
    // Read without a test, so the caller must have checked both fields; wait_for_verdict() does so
    // before it calls.
    const std::int64_t score = *number_field(game, "score");
    const std::int64_t seconds = *number_field(game, "seconds");
    out << "Verified: " << score << " points in " << minutes_seconds(seconds) << ".\n";
    // A game without a victory has this field missing or null, and the line is left out. The
    // division drops a part of a second.
    if (const auto victory = number_field(game, "victory_ticks")) {
        out << "Victory reached after " << minutes_seconds(*victory / TICKS_PER_SECOND) << ".\n";
    }
    const auto places = game.find("places");
    const bool have_places = places != game.end() && places->is_object();
    for (const auto& [board, label] :
         {std::pair{"score", "Score board"}, std::pair{"victory", "Victory board"}}) {
        // Each board gets its line: without a places object, or with a null or missing entry in
        // it, it reads "not placed".
        const auto place = have_places ? number_field(*places, board) : std::nullopt;
        out << label << ": " << (place ? "place " + std::to_string(*place) : "not placed") << "\n";
    }
    out << "Its page: " << page << "\n";
}

// The replay's bytes: FILE, or the best game's replay when FILE is empty.
bool read_replay(const std::string& file, std::string& bytes, std::string& error)
{
    std::string path = file;
    // An empty FILE makes best_game_replay() fill in the path; if it fails, its error is passed on
    // and nothing is read.
    if (path.empty() && !best_game_replay(1, path, error)) {
        return false;
    }
    switch (store::read_file(path, replay::MAX_FILE_BYTES, bytes, error)) {
        case store::ReadResult::ok:
            // An empty file reads without error, so it is caught here, before a key is made or the
            // server is contacted.
            if (bytes.empty()) {
                error = "the replay " + path + " is empty";
                return false;
            }
            return true;
        case store::ReadResult::missing:
            error = "no replay " + path;
            return false;
        case store::ReadResult::too_large:
        case store::ReadResult::failed:
            error = "cannot read the replay: " + error;
            return false;
    }
    return false;
}

// Reads the game's status until it is no longer queued or LIMITS.verdict has
// passed since START. Returns the exit status.
int wait_for_verdict(const std::string& server, const std::string& id, Clock::time_point start,
                     const Limits& limits, std::ostream& out, std::ostream& err)
{
    const std::string page = server_base(server) + protocol::GAME_PAGE_PATH + "/" + id;
    std::string last_trouble;
    for (;;) {
        const Answer answer = get_game(server, id, limits);
        const std::optional<Json> game = object_in(answer.body);
        // Without a JSON object the status is "", which matches none of the verdicts, so the tests
        // below reach into the game only when there is one.
        const std::string status = game ? text_field(*game, "status") : "";
        // A verdict without its figures is no verdict.
        if (answer.status == protocol::HTTP_OK && status == protocol::VERIFIED &&
            number_field(*game, "score") && number_field(*game, "seconds")) {
            print_verdict(*game, page, out);
            return EXIT_PLAYED;
        }
        if (answer.status == protocol::HTTP_OK && status == protocol::REFUSED) {
            err << PREFIX << "the server refused the game: " << shown(text_field(*game, "reason"))
                << "\n";
            return EXIT_NO_START;
        }
        if (answer.status == protocol::HTTP_OK && status == protocol::REMOVED) {
            err << PREFIX << "the leaderboard's operator removed this game from every board; "
                << "its page: " << page << "\n";
            return EXIT_NO_START;
        }
        // A passing failure while waiting is tried again until the time is up.
        if (!answer.failure.empty()) {
            // Only the latest reading's trouble is kept. A later reading that finds the game
            // properly queued clears it, so the final message does not blame a failure that has
            // passed.
            last_trouble = "; the last reading failed: " + answer.failure;
        } else if (answer.status != protocol::HTTP_OK || status != protocol::QUEUED) {
            // A verified game without its score or seconds also ends here, and is read again like
            // other unreadable answers.
            last_trouble =
                "; the last reading gave " + (answer.status != protocol::HTTP_OK
                                                  ? refusal_line(answer)
                                                  : std::string("an answer it cannot read"));
        } else {
            last_trouble.clear();
        }
        // The coming pause is counted before it is taken: with a limit of 60 s and a poll of 1 s,
        // a reading that ends at 58.5 s is followed by another, while one that ends at 59.5 s is
        // the last. A reading begun in time may still run past the limit, as get_game() is bound
        // by its own request limit.
        if (Clock::now() + limits.poll - start > limits.verdict) {
            break;
        }
        std::this_thread::sleep_for(limits.poll);
    }
    const auto waited = std::chrono::duration_cast<std::chrono::seconds>(limits.verdict);
    err << PREFIX << "the game " << id << " has no verdict after " << waited.count() << " s"
        << last_trouble << "; run the same command later to see it, or look at " << page << "\n";
    return EXIT_NO_START;
}

// The server and the name: from the command line, else remembered; false
// with ERROR when either is missing or malformed.
bool choose_player(const SubmitRequest& request, const Remembered& remembered, Remembered& chosen,
                   std::string& error)
{
    // Each value falls back by itself, so a new name can be given for the remembered server, or
    // the other way round.
    chosen.server = request.server.empty() ? remembered.server : request.server;
    chosen.name = request.name.empty() ? remembered.name : request.name;
    // The chain reports the first problem only. Success is judged by an empty ERROR, so the caller
    // must pass it in empty.
    if (chosen.server.empty()) {
        error = "no server to submit to: give --server URL";
    } else if (!is_valid_server(chosen.server)) {
        error = "not a server address (http://HOST[:PORT] or https://...): '" +
                shown(chosen.server) + "'";
    } else if (chosen.name.empty()) {
        error = "no name to submit under: give --name NAME";
    } else if (!protocol::is_valid_name(chosen.name)) {
        error = "a name is 1 to " + std::to_string(protocol::NAME_LONGEST) +
                " printable characters, not starting or ending with a space: '" +
                shown(chosen.name) + "'";
    }
    return error.empty();
}

}  // namespace

int submit_game(const SubmitRequest& request, const Limits& limits, std::ostream& out,
                std::ostream& err)
{
    std::string note;
    const Remembered remembered = load_remembered(note);
    // A note is a warning, not an end: with nothing remembered, the submission can go on if the
    // command line gives both the server and the name.
    if (!note.empty()) {
        err << PREFIX << note << "\n";
    }
    Remembered chosen;
    std::string error;
    if (!choose_player(request, remembered, chosen, error)) {
        err << PREFIX << error << "\n";
        return EXIT_BAD_USAGE;
    }
    std::string replay, key;
    // The order matters: a replay that cannot be read ends the submission before
    // load_or_make_key() could create an identity file for it.
    if (!read_replay(request.file, replay, error) || !load_or_make_key(key, error)) {
        err << PREFIX << error << "\n";
        return EXIT_NO_START;
    }

    // Taken before the upload, so the time spent posting counts towards the limit on waiting for
    // the verdict.
    const Clock::time_point start = Clock::now();
    const Answer answer = post_game(chosen.server, chosen.name, key, replay, limits);
    if (!answer.failure.empty()) {
        err << PREFIX << "no answer from the server " << shown(chosen.server) << ": "
            << answer.failure << "\n";
        return EXIT_NO_START;
    }
    if (answer.status != protocol::HTTP_ACCEPTED) {
        err << PREFIX << refusal_line(answer) << "\n";
        return EXIT_NO_START;
    }
    const std::optional<Json> queued = object_in(answer.body);
    const std::string id = queued ? text_field(*queued, "id") : "";
    // The id comes from the server and goes into a request path, the page address and printed
    // lines, so it is checked before its first use. A missing id reads as "" and is tested here
    // too.
    if (!protocol::is_valid_game_id(id)) {
        err << PREFIX << "the server took the game but its answer cannot be read\n";
        return EXIT_NO_START;
    }
    // The server took the game under this name and key: both are kept.
    if (chosen.server != remembered.server || chosen.name != remembered.name) {
        // A failed save does not change the outcome, as the game is already with the server. It
        // fails here, for one, when load_remembered() found settings it could neither read nor
        // move aside.
        if (!save_remembered(chosen, error)) {
            err << PREFIX << "cannot remember the server and the name: " << error << "\n";
        }
    }
    // Flushed because the wait that follows can be long, and the player should see the id
    // meanwhile.
    out << "Submitted as game " << id << "; waiting for the server to replay it.\n" << std::flush;
    return wait_for_verdict(chosen.server, id, start, limits, out, err);
}

}  // namespace rerador::online
