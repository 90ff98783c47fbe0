/*
 * Turns HTTP requests into database work and the results into JSON or HTML. install_routes ties
 * paths to handlers; where a request carries input, it is checked before with_database lends a
 * pooled connection, so malformed requests cost no connection. The work then fills the response,
 * and for boards, games, players and the front page it calls cache last, because the ETag is a
 * hash of the finished body. The handlers hold the pool and the rate limit by reference, so both
 * must outlive the server object.
 */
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
#include "play.h"
#include "protocol/leaderboard.h"
#include "submission.h"

namespace rerador::server {

namespace {

using json = nlohmann::json;

using namespace protocol;

constexpr char JSON_TYPE[] = "application/json";
constexpr char HTML_TYPE[] = "text/html; charset=utf-8";
constexpr char DATABASE_DOWN[] = "the leaderboard's database cannot be reached; try again later";
// How long a browser or a proxy may show a board or a page before asking
// again: a board changes only when a game is verified.
constexpr char PAGE_CACHE[] = "public, max-age=5";
// A game's status is asked again each time (the client waits on it); an
// unchanged one costs a 304.
constexpr char STATUS_CACHE[] = "no-cache";
// The pages of a board one may ask for: far past any real board's end.
constexpr long long LAST_PAGE = 1000000;

// Serves as the heading of an error page and as the text of errors the library raises without a
// body. A status with no case of its own reads as refused below HTTP_SERVER_ERROR and as a server
// error from there on.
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

// Searching backwards from position 0 can match only at the very start, so this is a prefix test.
// "/api" without the second slash does not count and gets its errors as pages.
bool is_api(const httplib::Request& req)
{
    return req.path.rfind("/api/", 0) == 0;
}

// The dump is compact and keeps UTF-8 as it is. With the replace handler, invalid UTF-8 in a
// string becomes the replacement character; the default handler would throw and turn the answer
// into a server error.
void send_json(httplib::Response& res, int status, const json& body)
{
    res.status = status;
    res.set_content(body.dump(-1, ' ', false, json::error_handler_t::replace) + "\n", JSON_TYPE);
}

// The status is set here rather than left to the library, because cache does nothing unless it
// already finds HTTP_OK.
void send_html(httplib::Response& res, const std::string& page)
{
    res.status = HTTP_OK;
    res.set_content(page, HTML_TYPE);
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
            // The lease ends with the try block, also when an exception leaves it, so a closed
            // connection has been through give_back and been dropped before the next attempt calls
            // take.
            Pool::Lease lease = pool.take();
            work(*lease);
            return;
        } catch (const pqxx::broken_connection&) {
        } catch (const pqxx::in_doubt_error&) {
        } catch (const pqxx::sql_error& e) {
            // Reached but not working: shutting down, starting up, out of connections.
            std::fprintf(stderr, "rerador-server: database: %s\n", one_line(e.what()).c_str());
            // The database did answer, so there is no second attempt. This covers any SQL error, a
            // failing statement included, and the client sees only the 503 while the details go to
            // stderr. Exceptions of other kinds pass through to the exception handler set in
            // install_routes.
            break;
        }
    }
    // Reached after two lost connections or after the break above; work that finishes has already
    // returned.
    send_error(req, res, HTTP_UNAVAILABLE, DATABASE_DOWN);
}

// These keys are what API clients see, so renaming one changes the API.
json entry_json(const Entry& e)
{
    return {{"place", e.place},     {"name", e.name}, {"score", e.score}, {"ticks", e.ticks},
            {"seconds", e.seconds}, {"date", e.date}, {"game", e.game},   {"version", e.version}};
}

// The fields depend on the status, so that a client never takes a default for a real value. A
// queued game shows just its id, status, time and name, a refused one has a reason in place of the
// name, and a removed one adds when it was removed. Score, times and places go out only for a
// verified game.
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
        // An absent value is sent as null, so the key is there for every verified game and 0 is
        // never mistaken for "none".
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
    // Without the header there is nothing to judge yet, so the request goes on.
    const std::string length = req.get_header_value("Content-Length");
    if (length.empty()) {
        return false;
    }
    const std::optional<std::uint64_t> bytes = read_digits<std::uint64_t>(length);
    // A length that read_digits cannot read is treated as too large. A body of exactly
    // largest_verified_file() bytes is still accepted.
    return !bytes || *bytes > largest_verified_file();
}

// Always answers in JSON, without looking at the path as send_error does.
void refuse_too_large(httplib::Response& res)
{
    send_json(res, HTTP_TOO_LARGE,
              {{"error", "the body is larger than the replay of any game of two hours (" +
                             std::to_string(largest_verified_file()) + " bytes)"}});
    // The body has not been read, so its bytes may still be on the way; on a connection kept open
    // they would be taken for the start of the next request.
    res.set_header("Connection", "close");
}

// The checks run from cheap to costly: headers, body, rate limit, then the database. A malformed
// submission is answered before the rate limit is asked, so it does not touch the sender's
// allowance.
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
    // Asked outside with_database, so a second attempt after a lost connection does not count as
    // another submission. On refusal, retry_after is what the client gets in Retry-After.
    if (!rate.allow(req.remote_addr, RateLimit::Clock::now(), retry_after)) {
        send_error(req, res, HTTP_TOO_MANY,
                   "too many submissions from this address; try again later");
        res.set_header("Retry-After", std::to_string(retry_after));
        return;
    }
    // Capturing by reference is fine here because with_database runs the work before it returns. A
    // return inside the lambda ends only this attempt's work.
    with_database(pool, req, res, [&](pqxx::connection& c) {
        const Submitted s = submit_game(c, name, key, req.body);
        // There is no default, so that a compiler with its switch warnings on can point out an
        // outcome added later without an answer.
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
                // Accepted rather than OK: the verdict may still be to come, and the client can
                // ask for it under the returned id.
                send_json(res, HTTP_ACCEPTED, {{"id", s.id}, {"status", s.status}});
                return;
        }
    });
}

// Whether an If-None-Match header names `tag` (or is "*"); a weak tag
// matches its strong form.
bool names_tag(const std::string& header, const std::string& tag)
{
    std::size_t at = 0;
    while (at < header.size()) {
        // The last item has no comma after it and runs to the end of the header.
        std::size_t end = header.find(',', at);
        end = end == std::string::npos ? header.size() : end;
        std::string one = header.substr(at, end - at);
        // An item of blanks alone becomes empty here: find_first_not_of gives npos and erase
        // removes everything. The next line then adds 1 to npos, which wraps to 0, and erases
        // nothing more.
        one.erase(0, one.find_first_not_of(" \t"));
        one.erase(one.find_last_not_of(" \t") + 1);
        if (one.rfind("W/", 0) == 0) {
            one.erase(0, 2);
        }
        if (one == tag || one == "*") {
            return true;
        }
        // Steps over the comma. After the last item this is one past the size, which ends the
        // loop. For the header W/"a", "b" the items compared are "a" and then "b", quotes
        // included.
        at = end + 1;
    }
    return false;
}

// Gives a 200 answer its ETag (a hash of its body) and `policy` as its
// Cache-Control; a request naming that tag gets 304 without the body.
void cache(const httplib::Request& req, httplib::Response& res, const char* policy)
{
    // 16 of the hash's 32 bytes, written as 32 hex digits, are plenty to tell two versions of a
    // body apart.
    constexpr std::size_t TAG_BYTES = 16;
    // Errors get neither a tag nor a caching policy. Since the tag comes from res.body, the body
    // and the status must both be set before this call.
    if (res.status != HTTP_OK) {
        return;
    }
    const std::string tag = "\"" + hex(sha256(res.body).substr(0, TAG_BYTES)) + "\"";
    res.set_header("ETag", tag);
    res.set_header("Cache-Control", policy);
    // The answer was built in full to get its tag, so a 304 spares the transfer but not the
    // database query.
    if (names_tag(req.get_header_value("If-None-Match"), tag)) {
        res.status = HTTP_NOT_MODIFIED;
        res.body.clear();
    }
}

// The page asked for (`?page=N`, from 1), or nothing after a 400.
std::optional<long long> page_asked(const httplib::Request& req, httplib::Response& res)
{
    if (!req.has_param("page")) {
        return 1;
    }
    // The range check also keeps the offset small: page 1000000 starts at place 99999901, far from
    // overflowing a long long.
    const std::optional<long long> page =
        read_digits<long long>(req.get_param_value("page"), 1, LAST_PAGE);
    if (!page) {
        // The empty optional is still returned below, and the caller must then leave the response
        // alone, as it already holds the 400.
        send_error(req, res, HTTP_BAD_REQUEST,
                   "page must be a whole number from 1 to " + std::to_string(LAST_PAGE));
    }
    return page;
}

// A page of the board, and whether more entries follow it.
std::pair<std::vector<Entry>, bool> board_page_of(pqxx::connection& c, Board board, long long page)
{
    // One entry more than a page is asked for, just to learn whether another page exists. Page 2
    // reads places 101 to 201; if place 201 is there, `more` is true and the resize drops it
    // again.
    std::vector<Entry> entries =
        read_board(c, board, (page - 1) * BOARD_LENGTH + 1, BOARD_LENGTH + 1);
    const bool more = entries.size() > static_cast<std::size_t>(BOARD_LENGTH);
    entries.resize(std::min(entries.size(), static_cast<std::size_t>(BOARD_LENGTH)));
    return {std::move(entries), more};
}

void get_board(Pool& pool, Board board, const httplib::Request& req, httplib::Response& res)
{
    const std::optional<long long> page = page_asked(req, res);
    if (!page) {
        return;
    }
    with_database(pool, req, res, [&](pqxx::connection& c) {
        const auto [entries, more] = board_page_of(c, board, *page);
        json list = json::array();
        for (const Entry& e : entries) {
            list.push_back(entry_json(e));
        }
        // The links to the neighbouring pages are ready-made paths, so a client can follow them
        // without knowing how pages are numbered. A page past the end is no error: its list is
        // empty and next is null, while previous still points back.
        const std::string path = std::string(BOARD_PATH) + "/" + board_name(board) + "?page=";
        send_json(
            res, HTTP_OK,
            {{"entries", list},
             {"page", *page},
             {"next", more ? json(path + std::to_string(*page + 1)) : json(nullptr)},
             {"previous", *page > 1 ? json(path + std::to_string(*page - 1)) : json(nullptr)}});
        cache(req, res, PAGE_CACHE);
    });
}

// The HTML twin of get_board: same paging, same cache policy, but rendered by board_page.
void get_board_page(Pool& pool, Board board, const httplib::Request& req, httplib::Response& res)
{
    const std::optional<long long> page = page_asked(req, res);
    if (!page) {
        return;
    }
    with_database(pool, req, res, [&](pqxx::connection& c) {
        const auto [entries, more] = board_page_of(c, board, *page);
        send_html(res, board_page(board, *page, entries, more));
        cache(req, res, PAGE_CACHE);
    });
}

// The game named in the path, or a 404 when there is none; `found` is called
// with it.
void with_game(Pool& pool, const httplib::Request& req, httplib::Response& res,
               const std::function<void(const GameRecord&)>& found)
{
    // matches[0] is the whole path and matches[1] the first group of the route's pattern, so a
    // route that uses this must have the id as its first group.
    const std::string id = req.matches[1];
    // A malformed id gets the same answer as an unknown one, without taking a connection.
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

// To be called before the server starts listening, as the handlers and limits set here apply to
// the requests it then takes.
void install_routes(httplib::Server& http, Pool& pool, RateLimit& rate)
{
    http.set_default_headers({{"Content-Security-Policy", CONTENT_SECURITY_POLICY},
                              {"X-Content-Type-Options", "nosniff"},
                              {"Referrer-Policy", "no-referrer"}});
    // The library's own limit is the same number that too_large uses, so both draw the line at the
    // same size.
    http.set_payload_max_length(largest_verified_file());
    // An open connection occupies one of the library's worker threads, so these limits keep a slow
    // or silent client from holding one for long.
    http.set_read_timeout(CLIENT_TIMEOUT);
    http.set_write_timeout(CLIENT_TIMEOUT);
    http.set_keep_alive_timeout(CLIENT_TIMEOUT);

    // A body too large is refused from its length, before any of it is read.
    http.set_expect_100_continue_handler(
        [](const httplib::Request& req, httplib::Response& res) -> int {
            // Only clients that send "Expect: 100-continue" come through here; they wait for the
            // answer before sending the body. The others are caught by the pre-routing handler
            // below.
            if (too_large(req)) {
                refuse_too_large(res);
                return HTTP_TOO_LARGE;
            }
            constexpr int CONTINUE = 100;
            return CONTINUE;
        });
    http.set_pre_routing_handler([](const httplib::Request& req, httplib::Response& res) {
        // Handled ends the request here, before the library reads the body and looks for a route;
        // Unhandled lets it go on as usual.
        if (req.method == "POST" && too_large(req)) {
            refuse_too_large(res);
            return httplib::Server::HandlerResponse::Handled;
        }
        return httplib::Server::HandlerResponse::Unhandled;
    });
    http.set_error_handler([](const httplib::Request& req, httplib::Response& res) {
        // The library calls this for error answers of the handlers too. Those already have a body,
        // and without this test their specific text would be replaced by a general one. What
        // remains are the library's own errors, such as a path that no route matches.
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
                // An exception_ptr cannot be looked into directly; throwing it again is the way to
                // reach its message.
                std::rethrow_exception(ep);
            } catch (const std::exception& e) {
                std::fprintf(stderr, "rerador-server: %s %s: %s\n", req.method.c_str(),
                             req.path.c_str(), e.what());
            } catch (...) {
                std::fprintf(stderr, "rerador-server: %s %s: an unknown failure\n",
                             req.method.c_str(), req.path.c_str());
            }
            // The client gets a fixed sentence, since the exception's text may hold details of the
            // database or the code.
            send_error(req, res, HTTP_SERVER_ERROR, "the server failed on this request");
        });

    http.Post(GAMES_PATH, [&pool, &rate](const httplib::Request& req, httplib::Response& res) {
        post_game(pool, rate, req, res);
    });
    http.Get(std::string(GAMES_PATH) + "/([^/]+)",
             [&pool](const httplib::Request& req, httplib::Response& res) {
                 // cache must follow send_json, and neither runs when with_game answers with an
                 // error.
                 with_game(pool, req, res, [&](const GameRecord& g) {
                     send_json(res, HTTP_OK, game_json(g));
                     cache(req, res, STATUS_CACHE);
                 });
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
        // Both boards are read on one connection and put into one page. If the connection is lost
        // between the two, the retry reads both again.
        with_database(pool, req, res, [&](pqxx::connection& c) {
            const std::vector<Entry> score = read_board(c, Board::score, 1, BOARD_LENGTH);
            const std::vector<Entry> victory = read_board(c, Board::victory, 1, BOARD_LENGTH);
            send_html(res, front_page(score, victory));
            cache(req, res, PAGE_CACHE);
        });
    });
    for (const Board board : {Board::score, Board::victory}) {
        // `board` is captured by value because the loop variable is gone by the time a request
        // arrives, while the pool lives on and is captured by reference.
        http.Get(std::string(BOARD_PAGE_PATH) + "/" + board_name(board),
                 [&pool, board](const httplib::Request& req, httplib::Response& res) {
                     get_board_page(pool, board, req, res);
                 });
    }
    // The path arrives percent-decoded: a name's '/' is one of its characters.
    http.Get(std::string(PLAYER_PAGE_PATH) + "/(.+)",
             [&pool](const httplib::Request& req, httplib::Response& res) {
                 // The group takes everything after the prefix, slashes included, so no route for
                 // a deeper path under a player can be added without clashing with names.
                 const std::string name = req.matches[1];
                 if (!is_valid_name(name)) {
                     send_error(req, res, HTTP_NOT_FOUND, "no player has that name");
                     return;
                 }
                 with_database(pool, req, res, [&](pqxx::connection& c) {
                     const std::optional<PlayerRecord> player = read_player(c, name);
                     if (!player) {
                         send_error(req, res, HTTP_NOT_FOUND, "no player has that name");
                         return;
                     }
                     send_html(res, player_page(*player));
                     cache(req, res, PAGE_CACHE);
                 });
             });
    // Needs no database, so the style sheet is still served with the error page when the database
    // is down. The status is left unset, and the library then answers 200.
    http.Get("/style.css", [](const httplib::Request&, httplib::Response& res) {
        res.set_content(STYLE_SHEET, "text/css; charset=utf-8");
    });
    http.Get(std::string(GAME_PAGE_PATH) + "/([^/]+)",
             [&pool](const httplib::Request& req, httplib::Response& res) {
                 with_game(pool, req, res, [&](const GameRecord& g) {
                     send_html(res, game_page(g));
                     cache(req, res, PAGE_CACHE);
                 });
             });
    // The library matches a pattern against the whole path and the id group excludes slashes, so
    // the game page's route above does not catch this one, whatever the order.
    http.Get(std::string(GAME_PAGE_PATH) + "/([^/]+)/replay",
             [&pool](const httplib::Request& req, httplib::Response& res) {
                 const std::string id = req.matches[1];
                 if (!is_valid_game_id(id)) {
                     send_error(req, res, HTTP_NOT_FOUND, "no game has that id");
                     return;
                 }
                 with_database(pool, req, res, [&](pqxx::connection& c) {
                     // read_replay gives bytes for verified games alone, so a queued, refused or
                     // removed game gets the same 404 as an id nobody has.
                     const std::optional<std::string> bytes = read_replay(c, id);
                     if (!bytes) {
                         send_error(req, res, HTTP_NOT_FOUND, "no game has that id");
                         return;
                     }
                     // Sent as plain bytes and as an attachment, so a browser saves the file
                     // rather than trying to show it. The name carries only the first 16
                     // characters of the id to stay short; the id was validated above, so it
                     // cannot break the quoted header value.
                     res.set_content(*bytes, "application/octet-stream");
                     res.set_header("Content-Disposition", "attachment; filename=\"rerador-" +
                                                               id.substr(0, 16) + ".replay\"");
                 });
             });
}

}  // namespace rerador::server
