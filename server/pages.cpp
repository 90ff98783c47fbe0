/*
 * Builds whole HTML pages as strings from records the caller already holds. Each page starts with
 * head(), adds its own body and ends with FOOT, so these must agree on which tags are open. Text
 * from records passes through escape_html where it enters the markup, and a name in a link's path
 * goes through percent_encode first. Nothing here keeps state between calls.
 */
#include "pages.h"

#include <cstdio>

#include "protocol/leaderboard.h"
#include "world/tuning.h"

namespace rerador::server {

// base-uri, form-action and frame-ancestors don't fall back to default-src, so each must be
// spelled out. The policy also blocks inline styles and scripts: a style attribute added to a page
// would do nothing, and styling has to go into STYLE_SHEET.
const char CONTENT_SECURITY_POLICY[] =
    "default-src 'none'; style-src 'self'; img-src 'self'; base-uri 'none'; form-action 'none'; "
    "frame-ancestors 'none'";

// The raw string ends at the first closing parenthesis followed by a double quote, so the sheet
// can't hold that pair. The `wide` class marks table columns that disappear on screens up to
// 30rem.
const char STYLE_SHEET[] = R"(body {
  font-family: sans-serif; margin: 0 auto; padding: 1rem; max-width: 60rem;
  color: #1d2330; background: #f4f1e8; line-height: 1.4;
}
h1 { font-size: 1.6rem; margin: 0 0 0.3rem; }
h2 { font-size: 1.2rem; margin: 1.5rem 0 0.5rem; }
p.lead { margin-top: 0; color: #4a5164; }
.board { overflow-x: auto; }
table { border-collapse: collapse; width: 100%; }
th, td { padding: 0.35rem 0.6rem; text-align: left; border-bottom: 1px solid #d5cfbf; }
th { background: #3b5b43; color: #fff; font-weight: 600; }
td.n, th.n { text-align: right; font-variant-numeric: tabular-nums; }
td.name { overflow-wrap: anywhere; }
tr:nth-child(even) td { background: #ebe6d8; }
a { color: #28539b; }
dl { display: grid; grid-template-columns: max-content 1fr; gap: 0.3rem 1rem; }
dt { font-weight: 600; }
dd { margin: 0; overflow-wrap: anywhere; }
@media (max-width: 30rem) {
  body { padding: 0.5rem; }
  th, td { padding: 0.3rem; font-size: 0.9rem; }
  .wide { display: none; }
}
)";

namespace {

// Takes the title raw and escapes it here; if a caller escaped it first, readers would see "&amp;"
// for an ampersand. The body element stays open for the caller. The style sheet's path starts at
// the root, so it also resolves from deeper pages such as a game's.
std::string head(const std::string& title)
{
    return "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
           "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
           "<title>" +
           escape_html(title) +
           "</title>\n<link rel=\"stylesheet\" href=\"/style.css\">\n</head>\n<body>\n";
}

constexpr char FOOT[] = "</body>\n</html>\n";

std::string game_link(const std::string& id, const std::string& text)
{
    return "<a href=\"" + std::string(protocol::GAME_PAGE_PATH) + "/" + escape_html(id) + "\">" +
           escape_html(text) + "</a>";
}

// The name in the path is treated twice: percent_encode keeps a "/" or "?" from ending the path
// segment, and escape_html fits the result to the attribute. The visible text is only escaped, so
// it reads as the plain name.
std::string player_link(const std::string& name)
{
    return "<a href=\"" + std::string(protocol::PLAYER_PAGE_PATH) + "/" +
           escape_html(percent_encode(name)) + "\">" + escape_html(name) + "</a>";
}

// `text` goes in unescaped, so pass fixed wording only. Page 1 gets no query, which leaves the
// first page with the plain board address.
std::string board_link(Board board, long long page, const std::string& text)
{
    return "<a href=\"" + std::string(protocol::BOARD_PAGE_PATH) + "/" + board_name(board) +
           (page > 1 ? "?page=" + std::to_string(page) : std::string()) + "\">" + text + "</a>";
}

const char* board_title(Board board)
{
    return board == Board::score ? "Highest score" : "Fastest victory";
}

std::string board_table(Board board, const std::vector<Entry>& entries)
{
    const bool victory = board == Board::victory;
    std::string html =
        std::string("<h2 id=\"") + board_name(board) + "\">" + board_title(board) + "</h2>\n";
    if (entries.empty()) {
        return html + "<p>No verified game here.</p>\n";
    }
    html += std::string(
                "<div class=\"board\"><table>\n<thead><tr><th class=\"n\">Place</th>"
                "<th>Name</th><th class=\"n\">") +
            (victory ? "Time to victory" : "Score") + "</th><th class=\"n wide\">" +
            (victory ? "Score" : "Time") +
            "</th><th class=\"wide\">Date</th><th class=\"wide\">Version</th><th>Game</th></tr>"
            "</thead>\n<tbody>\n";
    for (const Entry& e : entries) {
        // The ranking figure goes in the main column and the other one in a `wide` column, so a
        // narrow screen still shows what the order is based on.
        const std::string main = victory ? ticks_as_time(e.ticks) : std::to_string(e.score);
        const std::string other = victory ? std::to_string(e.score) : ticks_as_time(e.ticks);
        // Dates are cut before the 'T'. When there is none, find gives npos and substr keeps the
        // whole text.
        html += "<tr><td class=\"n\">" + std::to_string(e.place) + "</td><td class=\"name\">" +
                player_link(e.name) + "</td><td class=\"n\">" + main +
                "</td><td class=\"n wide\">" + other + "</td><td class=\"wide\">" +
                escape_html(e.date.substr(0, e.date.find('T'))) + "</td><td class=\"wide\">" +
                escape_html(e.version) + "</td><td>" + game_link(e.game, "game") + "</td></tr>\n";
    }
    return html + "</tbody></table></div>\n";
}

// An absent place is worded as if the player had a better game, so the caller must first rule out
// games that can't be ranked, by status and by victory.
std::string place_text(const std::optional<long long>& place)
{
    return place ? std::to_string(*place) : "not this player's best";
}

}  // namespace

std::string escape_html(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    // A single pass over the source keeps the ampersand of a replacement from being escaped again:
    // "a<b" becomes "a&lt;b".
    for (char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            case '\'':
                out += "&#39;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

std::string ticks_as_time(long long ticks)
{
    constexpr long long SECONDS_PER_MINUTE = 60;
    constexpr long long HUNDREDTHS = 100;
    const long long seconds = ticks / TICKS_PER_SECOND;
    // The remainder is multiplied before it is divided, since dividing first would always give 0.
    // It is below TICKS_PER_SECOND, so the result stops at 99, and it is cut, not rounded. For a
    // game of 368 whole seconds the text starts with "6:08".
    const long long hundredths = ticks % TICKS_PER_SECOND * HUNDREDTHS / TICKS_PER_SECOND;
    char text[64];
    std::snprintf(text, sizeof text, "%lld:%02lld.%02lld", seconds / SECONDS_PER_MINUTE,
                  seconds % SECONDS_PER_MINUTE, hundredths);
    return text;
}

std::string percent_encode(const std::string& text)
{
    static const char digits[] = "0123456789ABCDEF";
    std::string out;
    // Read as unsigned, since a negative char would shift to a negative index into `digits`. Bytes
    // above 127 are encoded one at a time: "é" in UTF-8 is C3 A9 and becomes "%C3%A9".
    for (const unsigned char c : text) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                           (c >= '0' && c <= '9') || c == '-' || c == '.' || c == '_' || c == '~';
        if (plain) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += digits[c >> 4];
            out += digits[c & 0xf];
        }
    }
    return out;
}

std::string front_page(const std::vector<Entry>& score, const std::vector<Entry>& victory)
{
    std::string html =
        head("Rerador leaderboard") +
        "<h1>Rerador leaderboard</h1>\n<p class=\"lead\">Every game here was played again "
        "by the server with the game's own rules; only what they reproduce is ranked.</p>\n";
    // The pairs hold pointers because a braced list copies its elements, which would otherwise
    // copy both vectors.
    for (const auto& [board, entries] :
         {std::pair{Board::score, &score}, std::pair{Board::victory, &victory}}) {
        html += board_table(board, *entries);
        if (entries->size() >= static_cast<std::size_t>(BOARD_LENGTH)) {
            html += "<p>" + board_link(board, 2, "More places") + "</p>\n";
        }
    }
    return html + FOOT;
}

std::string board_page(Board board, long long page, const std::vector<Entry>& entries, bool more)
{
    std::string html = head(std::string("Rerador leaderboard: ") + board_title(board) + ", page " +
                            std::to_string(page)) +
                       "<h1>Rerador leaderboard</h1>\n" + board_table(board, entries) +
                       "<p class=\"pages\">";
    if (page > 1) {
        html += board_link(board, page - 1, "Previous places") + " &middot; ";
    }
    if (more) {
        html += board_link(board, page + 1, "Next places") + " &middot; ";
    }
    return html + "<a href=\"/\">Both boards</a></p>\n" + FOOT;
}

std::string game_page(const GameRecord& g)
{
    const bool refused = g.status == protocol::REFUSED;
    // A refused game's page leaves out the name, in the title as in the heading. The definition
    // list opened here stays open until after the status blocks, so those may add only dt and dd
    // pairs.
    std::string html = head(refused ? "A refused Rerador game" : "Rerador game by " + g.name) +
                       (refused ? "<h1>A refused game</h1>\n"
                                : "<h1>A game by " + player_link(g.name) + "</h1>\n") +
                       "<dl>\n<dt>Status</dt><dd>" + escape_html(g.status) +
                       "</dd>\n<dt>Submitted</dt><dd>" + escape_html(g.submitted) + "</dd>\n";
    if (refused) {
        html += "<dt>Reason</dt><dd>" + escape_html(g.reason) + "</dd>\n";
    }
    if (g.status == protocol::REMOVED) {
        html += "<dt>Removed</dt><dd>" + escape_html(g.removed) +
                (g.reason.empty() ? "" : " (" + escape_html(g.reason) + ")") +
                " by the leaderboard's operator, off every board</dd>\n";
    }
    // A removed game keeps its figures but loses its places and the replay link, which need
    // VERIFIED. A status other than the three tested on this page adds no rows beyond the status
    // and the submission time.
    if (g.status == protocol::VERIFIED || g.status == protocol::REMOVED) {
        html += "<dt>Version</dt><dd>" + escape_html(g.version) + "</dd>\n<dt>Score</dt><dd>" +
                std::to_string(g.score) + "</dd>\n<dt>Length</dt><dd>" + ticks_as_time(g.ticks) +
                " (" + std::to_string(g.ticks) + " ticks)</dd>\n<dt>Seconds counted</dt><dd>" +
                std::to_string(g.seconds) + "</dd>\n<dt>Victory</dt><dd>" +
                (g.victory_ticks ? ticks_as_time(*g.victory_ticks) + " (" +
                                       std::to_string(*g.victory_ticks) + " ticks)"
                                 : std::string("not reached")) +
                "</dd>\n";
    }
    // The victory board has three answers: "none" without a victory, "not this player's best" for
    // a victory that holds no place, and otherwise the number.
    if (g.status == protocol::VERIFIED) {
        html += "<dt>Place, score board</dt><dd>" + place_text(g.score_place) +
                "</dd>\n<dt>Place, victory board</dt><dd>" +
                (g.victory_ticks ? place_text(g.victory_place) : std::string("none")) + "</dd>\n";
    }
    html += "</dl>\n<p>";
    if (g.status == protocol::VERIFIED) {
        html += "<a href=\"" + std::string(protocol::GAME_PAGE_PATH) + "/" + escape_html(g.id) +
                "/replay\" download>Download the replay</a> &middot; ";
    }
    return html + "<a href=\"/\">Both boards</a></p>\n" + FOOT;
}

std::string player_page(const PlayerRecord& p)
{
    std::string html = head("Rerador player " + p.name) + "<h1>" + escape_html(p.name) +
                       "</h1>\n<p class=\"lead\">Playing since " +
                       escape_html(p.since.substr(0, p.since.find('T'))) + "; " +
                       std::to_string(p.games) + (p.games == 1 ? " game" : " games") +
                       " verified.</p>\n";
    if (!p.removed.empty()) {
        html += "<p>Removed from the leaderboard by its operator on " +
                escape_html(p.removed.substr(0, p.removed.find('T'))) + ".</p>\n";
    }
    if (p.newest.empty()) {
        return html + "<p><a href=\"/\">Both boards</a></p>\n" + FOOT;
    }
    html += std::string(
        "<h2>Newest games</h2>\n<div class=\"board\"><table>\n<thead><tr><th>Date</th>"
        "<th class=\"n\">Score</th><th class=\"n wide\">Time</th>"
        "<th class=\"n wide\">Victory</th><th class=\"wide\">Version</th><th>Places</th>"
        "<th>Game</th></tr></thead>\n<tbody>\n");
    for (const GameRecord& g : p.newest) {
        // Stays empty for a game that is neither removed nor placed. Places are joined only when
        // both exist: 3 and 1 give "score 3, victory 1", while a lone victory place gives "victory
        // 1".
        std::string places;
        if (g.status == protocol::REMOVED) {
            places = "removed on " + g.removed.substr(0, g.removed.find('T'));
        } else if (g.score_place || g.victory_place) {
            places =
                (g.score_place ? "score " + std::to_string(*g.score_place) : std::string()) +
                (g.score_place && g.victory_place ? ", " : "") +
                (g.victory_place ? "victory " + std::to_string(*g.victory_place) : std::string());
        }
        html += "<tr><td>" + escape_html(g.submitted.substr(0, g.submitted.find('T'))) +
                "</td><td class=\"n\">" + std::to_string(g.score) + "</td><td class=\"n wide\">" +
                ticks_as_time(g.ticks) + "</td><td class=\"n wide\">" +
                (g.victory_ticks ? ticks_as_time(*g.victory_ticks) : std::string()) +
                "</td><td class=\"wide\">" + escape_html(g.version) + "</td><td>" +
                escape_html(places) + "</td><td>" + game_link(g.id, "game") + "</td></tr>\n";
    }
    return html + "</tbody></table></div>\n<p><a href=\"/\">Both boards</a></p>\n" + FOOT;
}

// Both arguments are plain text and are escaped here, so a caller must not pass markup.
std::string message_page(const std::string& title, const std::string& text)
{
    return head(title) + "<h1>" + escape_html(title) + "</h1>\n<p>" + escape_html(text) +
           "</p>\n<p><a href=\"/\">Both boards</a></p>\n" + FOOT;
}

}  // namespace rerador::server
