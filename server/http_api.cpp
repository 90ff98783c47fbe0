#include "http_api.h"

#include <cstdio>
#include <exception>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>

#include "base/decimal.h"
#include "board.h"
#include "harness/verify.h"
#include "pages.h"
#include "protocol/leaderboard.h"
#include "submission.h"

namespace rerador::server {

namespace {

using json = nlohmann::json;

using namespace protocol;

constexpr char JSON_TYPE[] = "application/json";
constexpr char HTML_TYPE[] = "text/html; charset=utf-8";
constexpr char DATABASE_DOWN[] = "the leaderboard's database cannot be reached; try again later";

const char* status_text(int status)
{
    switch (status) {
        case HTTP_BAD_REQUEST:
            return "Bad request";
        case HTTP_FORBIDDEN:
            return "Forbidden";
        case HTTP_NOT_FOUND:
            return "Not found";
        case HTTP_CONFLICT:
            return "Another player's game";
        case HTTP_TOO_LARGE:
            return "Too large";
        case HTTP_TOO_MANY:
            return "Too many requests";
        case HTTP_UNAVAILABLE:
            return "Unavailable";
        default:
            return status < HTTP_SERVER_ERROR ? "Refused" : "Server error";
    }
}

bool is_api(const httplib::Request& req)
{
    return req.path.rfind("/api/", 0) == 0;
}

void send_json(httplib::Response& res, int status, const json& body)
{
    res.status = status;
    res.set_content(body.dump(-1, ' ', false, json::error_handler_t::replace) + "\n", JSON_TYPE);
}

// An error in the form the client asked for: JSON for the API, a page otherwise.
void send_error(const httplib::Request& req, httplib::Response& res, int status,
                const std::string& text)
{
    if (is_api(req)) {
        send_json(res, status, {{"error", text}});
        return;
    }
    res.status = status;
    res.set_content(message_page(status_text(status), text), HTML_TYPE);
}

// Runs `work` on a pooled connection. A connection the database dropped
// while it sat idle is tried once more on a new one (every query here may be
// repeated); a database that cannot be reached answers 503.
void with_database(Pool& pool, const httplib::Request& req, httplib::Response& res,
                   const std::function<void(pqxx::connection&)>& work)
{
    constexpr int TRIES = 2;
    for (int attempt = 1; attempt <= TRIES; ++attempt) {
        try {
            Pool::Lease lease = pool.take();
            work(*lease);
            return;
        } catch (const pqxx::broken_connection&) {
        } catch (const pqxx::in_doubt_error&) {
        } catch (const pqxx::sql_error& e) {
            // Reached but not working: shutting down, starting up, out of connections.
            std::fprintf(stderr, "rerador-server: database: %s\n", one_line(e.what()).c_str());
            break;
        }
    }
    send_error(req, res, HTTP_UNAVAILABLE, DATABASE_DOWN);
}

json entry_json(const Entry& e)
{
    return {{"place", e.place},     {"name", e.name}, {"score", e.score}, {"ticks", e.ticks},
            {"seconds", e.seconds}, {"date", e.date}, {"game", e.game},   {"version", e.version}};
}

json game_json(const GameRecord& g)
{
    json out = {{"id", g.id}, {"status", g.status}, {"submitted", g.submitted}};
    if (g.status != REFUSED) {
        out["name"] = g.name;
    }
    if (g.status == REFUSED) {
        out["reason"] = g.reason;
    }
    if (g.status == REMOVED) {
        out["removed"] = g.removed;
    }
    if (g.status == VERIFIED) {
        out["version"] = g.version;
        const auto place = [](const std::optional<long long>& p) {
            return p ? json(*p) : json(nullptr);
        };
        out["score"] = g.score;
        out["ticks"] = g.ticks;
        out["seconds"] = g.seconds;
        out["victory_ticks"] = place(g.victory_ticks);
        out["places"] = {{"score", place(g.score_place)}, {"victory", place(g.victory_place)}};
    }
    return out;
}

// A body this long cannot be the replay of any game the verifier plays.
bool too_large(const httplib::Request& req)
{
    const std::string length = req.get_header_value("Content-Length");
    if (length.empty()) {
        return false;
    }
    const std::optional<std::uint64_t> bytes = read_digits<std::uint64_t>(length);
    return !bytes || *bytes > largest_verified_file();
}

void refuse_too_large(httplib::Response& res)
{
    send_json(res, HTTP_TOO_LARGE,
              {{"error", "the body is larger than the replay of any game of two hours (" +
                             std::to_string(largest_verified_file()) + " bytes)"}});
    res.set_header("Connection", "close");
}

void post_game(Pool& pool, RateLimit& rate, const httplib::Request& req, httplib::Response& res)
{
    const std::string name = req.get_header_value(NAME_HEADER);
    const std::string key = req.get_header_value(KEY_HEADER);
    if (!req.has_header(NAME_HEADER) || !is_valid_name(name)) {
        send_error(req, res, HTTP_BAD_REQUEST,
                   std::string(NAME_HEADER) + " must be 1 to " + std::to_string(NAME_LONGEST) +
                       " printable characters, no space first or last");
        return;
    }
    if (!req.has_header(KEY_HEADER) || !is_valid_key(key)) {
        send_error(req, res, HTTP_BAD_REQUEST,
                   std::string(KEY_HEADER) + " must be " + std::to_string(KEY_HEX_DIGITS) +
                       " lowercase hex digits");
        return;
    }
    if (req.body.empty()) {
        send_error(req, res, HTTP_BAD_REQUEST, "the body must be a replay file");
        return;
    }
    int retry_after = 0;
    if (!rate.allow(req.remote_addr, RateLimit::Clock::now(), retry_after)) {
        send_error(req, res, HTTP_TOO_MANY,
                   "too many submissions from this address; try again later");
        res.set_header("Retry-After", std::to_string(retry_after));
        return;
    }
    with_database(pool, req, res, [&](pqxx::connection& c) {
        const Submitted s = submit_game(c, name, key, req.body);
        switch (s.outcome) {
            case Submitted::Outcome::name_taken:
                send_error(req, res, HTTP_FORBIDDEN,
                           "the name " + name + " belongs to another player");
                return;
            case Submitted::Outcome::name_removed:
                send_error(req, res, HTTP_FORBIDDEN,
                           "the player " + name + " was removed from the leaderboard");
                return;
            case Submitted::Outcome::play_taken:
                send_error(req, res, HTTP_CONFLICT, s.reason);
                return;
            case Submitted::Outcome::taken:
                send_json(res, HTTP_ACCEPTED, {{"id", s.id}, {"status", s.status}});
                return;
        }
    });
}

void get_board(Pool& pool, Board board, const httplib::Request& req, httplib::Response& res)
{
    with_database(pool, req, res, [&](pqxx::connection& c) {
        json entries = json::array();
        for (const Entry& e : read_board(c, board, 1, BOARD_LENGTH)) {
            entries.push_back(entry_json(e));
        }
        send_json(res, HTTP_OK, {{"entries", entries}});
    });
}

// The game named in the path, or a 404 when there is none; `found` is called
// with it.
void with_game(Pool& pool, const httplib::Request& req, httplib::Response& res,
               const std::function<void(const GameRecord&)>& found)
{
    const std::string id = req.matches[1];
    if (!is_valid_game_id(id)) {
        send_error(req, res, HTTP_NOT_FOUND, "no game has that id");
        return;
    }
    with_database(pool, req, res, [&](pqxx::connection& c) {
        const std::optional<GameRecord> game = read_game(c, id);
        if (!game) {
            send_error(req, res, HTTP_NOT_FOUND, "no game has that id");
            return;
        }
        found(*game);
    });
}

}  // namespace

void install_routes(httplib::Server& http, Pool& pool, RateLimit& rate)
{
    http.set_default_headers({{"Content-Security-Policy", CONTENT_SECURITY_POLICY},
                              {"X-Content-Type-Options", "nosniff"},
                              {"Referrer-Policy", "no-referrer"}});
    http.set_payload_max_length(largest_verified_file());
    http.set_read_timeout(CLIENT_TIMEOUT);
    http.set_write_timeout(CLIENT_TIMEOUT);
    http.set_keep_alive_timeout(CLIENT_TIMEOUT);

    // A body too large is refused from its length, before any of it is read.
    http.set_expect_100_continue_handler(
        [](const httplib::Request& req, httplib::Response& res) -> int {
            if (too_large(req)) {
                refuse_too_large(res);
                return HTTP_TOO_LARGE;
            }
            constexpr int CONTINUE = 100;
            return CONTINUE;
        });
    http.set_pre_routing_handler([](const httplib::Request& req, httplib::Response& res) {
        if (req.method == "POST" && too_large(req)) {
            refuse_too_large(res);
            return httplib::Server::HandlerResponse::Handled;
        }
        return httplib::Server::HandlerResponse::Unhandled;
    });
    http.set_error_handler([](const httplib::Request& req, httplib::Response& res) {
        if (res.body.empty()) {
            const bool large = res.status == HTTP_TOO_LARGE;
            send_error(req, res, res.status,
                       large ? "the body is larger than the replay of any game of two hours"
                             : status_text(res.status));
        }
    });
    http.set_exception_handler(
        [](const httplib::Request& req, httplib::Response& res, std::exception_ptr ep) {
            try {
                std::rethrow_exception(ep);
            } catch (const std::exception& e) {
                std::fprintf(stderr, "rerador-server: %s %s: %s\n", req.method.c_str(),
                             req.path.c_str(), e.what());
            } catch (...) {
                std::fprintf(stderr, "rerador-server: %s %s: an unknown failure\n",
                             req.method.c_str(), req.path.c_str());
            }
            send_error(req, res, HTTP_SERVER_ERROR, "the server failed on this request");
        });

    http.Post(GAMES_PATH, [&pool, &rate](const httplib::Request& req, httplib::Response& res) {
        post_game(pool, rate, req, res);
    });
    http.Get(std::string(GAMES_PATH) + "/([^/]+)",
             [&pool](const httplib::Request& req, httplib::Response& res) {
                 with_game(pool, req, res,
                           [&](const GameRecord& g) { send_json(res, HTTP_OK, game_json(g)); });
             });
    http.Get(std::string(BOARD_PATH) + "/score",
             [&pool](const httplib::Request& req, httplib::Response& res) {
                 get_board(pool, Board::score, req, res);
             });
    http.Get(std::string(BOARD_PATH) + "/victory",
             [&pool](const httplib::Request& req, httplib::Response& res) {
                 get_board(pool, Board::victory, req, res);
             });
    http.Get("/", [&pool](const httplib::Request& req, httplib::Response& res) {
        with_database(pool, req, res, [&](pqxx::connection& c) {
            const std::vector<Entry> score = read_board(c, Board::score, 1, BOARD_LENGTH);
            const std::vector<Entry> victory = read_board(c, Board::victory, 1, BOARD_LENGTH);
            res.set_content(front_page(score, victory), HTML_TYPE);
        });
    });
    http.Get("/style.css", [](const httplib::Request&, httplib::Response& res) {
        res.set_content(STYLE_SHEET, "text/css; charset=utf-8");
    });
    http.Get(std::string(GAME_PAGE_PATH) + "/([^/]+)",
             [&pool](const httplib::Request& req, httplib::Response& res) {
                 with_game(pool, req, res,
                           [&](const GameRecord& g) { res.set_content(game_page(g), HTML_TYPE); });
             });
    http.Get(std::string(GAME_PAGE_PATH) + "/([^/]+)/replay",
             [&pool](const httplib::Request& req, httplib::Response& res) {
                 const std::string id = req.matches[1];
                 if (!is_valid_game_id(id)) {
                     send_error(req, res, HTTP_NOT_FOUND, "no game has that id");
                     return;
                 }
                 with_database(pool, req, res, [&](pqxx::connection& c) {
                     const std::optional<std::string> bytes = read_replay(c, id);
                     if (!bytes) {
                         send_error(req, res, HTTP_NOT_FOUND, "no game has that id");
                         return;
                     }
                     res.set_content(*bytes, "application/octet-stream");
                     res.set_header("Content-Disposition", "attachment; filename=\"rerador-" +
                                                               id.substr(0, 16) + ".replay\"");
                 });
             });
}

}  // namespace rerador::server
