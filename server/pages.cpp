#include "pages.h"

#include <cstdio>

#include "protocol/leaderboard.h"
#include "world/tuning.h"

namespace rerador::server {

const char CONTENT_SECURITY_POLICY[] =
    "default-src 'none'; style-src 'self'; img-src 'self'; base-uri 'none'; form-action 'none'; "
    "frame-ancestors 'none'";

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

std::string board_table(const char* id, const char* title, const char* figure,
                        const std::vector<Entry>& entries, bool victory)
{
    std::string html = std::string("<h2 id=\"") + id + "\">" + title + "</h2>\n";
    if (entries.empty()) {
        return html + "<p>No verified game yet.</p>\n";
    }
    html += std::string(
                "<div class=\"board\"><table>\n<thead><tr><th class=\"n\">Place</th>"
                "<th>Name</th><th class=\"n\">") +
            figure + "</th><th class=\"n wide\">" + (victory ? "Score" : "Time") +
            "</th><th class=\"wide\">Date</th><th>Game</th></tr></thead>\n<tbody>\n";
    for (const Entry& e : entries) {
        const std::string main = victory ? ticks_as_time(e.ticks) : std::to_string(e.score);
        const std::string other = victory ? std::to_string(e.score) : ticks_as_time(e.ticks);
        html += "<tr><td class=\"n\">" + std::to_string(e.place) + "</td><td class=\"name\">" +
                escape_html(e.name) + "</td><td class=\"n\">" + main +
                "</td><td class=\"n wide\">" + other + "</td><td class=\"wide\">" +
                escape_html(e.date.substr(0, e.date.find('T'))) + "</td><td>" +
                game_link(e.game, "game") + "</td></tr>\n";
    }
    return html + "</tbody></table></div>\n";
}

std::string place_text(const std::optional<long long>& place)
{
    return place ? std::to_string(*place) : "not this player's best";
}

}  // namespace

std::string escape_html(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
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
    const long long hundredths = ticks % TICKS_PER_SECOND * HUNDREDTHS / TICKS_PER_SECOND;
    char text[64];
    std::snprintf(text, sizeof text, "%lld:%02lld.%02lld", seconds / SECONDS_PER_MINUTE,
                  seconds % SECONDS_PER_MINUTE, hundredths);
    return text;
}

std::string front_page(const std::vector<Entry>& score, const std::vector<Entry>& victory)
{
    return head("Rerador leaderboard") +
           "<h1>Rerador leaderboard</h1>\n<p class=\"lead\">Every game here was played again "
           "by the server with the game's own rules; only what they reproduce is ranked.</p>\n" +
           board_table("score", "Highest score", "Score", score, false) +
           board_table("victory", "Fastest victory", "Time to victory", victory, true) + FOOT;
}

std::string game_page(const GameRecord& g)
{
    std::string html = head("Rerador game by " + g.name) + "<h1>A game by " + escape_html(g.name) +
                       "</h1>\n<dl>\n<dt>Status</dt><dd>" + escape_html(g.status) +
                       "</dd>\n<dt>Submitted</dt><dd>" + escape_html(g.submitted) + "</dd>\n";
    if (g.status == protocol::REFUSED) {
        html += "<dt>Reason</dt><dd>" + escape_html(g.reason) + "</dd>\n";
    }
    if (g.status == protocol::VERIFIED) {
        html += "<dt>Score</dt><dd>" + std::to_string(g.score) + "</dd>\n<dt>Length</dt><dd>" +
                ticks_as_time(g.ticks) + " (" + std::to_string(g.ticks) +
                " ticks)</dd>\n<dt>Seconds counted</dt><dd>" + std::to_string(g.seconds) +
                "</dd>\n<dt>Victory</dt><dd>" +
                (g.victory_ticks ? ticks_as_time(*g.victory_ticks) + " (" +
                                       std::to_string(*g.victory_ticks) + " ticks)"
                                 : std::string("not reached")) +
                "</dd>\n<dt>Place, score board</dt><dd>" + place_text(g.score_place) +
                "</dd>\n<dt>Place, victory board</dt><dd>" +
                (g.victory_ticks ? place_text(g.victory_place) : std::string("none")) + "</dd>\n";
    }
    html +=
        "</dl>\n<p><a href=\"" + std::string(protocol::GAME_PAGE_PATH) + "/" + escape_html(g.id) +
        "/replay\" download>Download the replay</a> &middot; <a href=\"/\">Both boards</a></p>\n";
    return html + FOOT;
}

std::string message_page(const std::string& title, const std::string& text)
{
    return head(title) + "<h1>" + escape_html(title) + "</h1>\n<p>" + escape_html(text) +
           "</p>\n<p><a href=\"/\">Both boards</a></p>\n" + FOOT;
}

}  // namespace rerador::server
