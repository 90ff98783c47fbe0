// The leaderboard's web pages: plain HTML, no script, every name escaped.
#pragma once

#include <string>
#include <vector>

#include "board.h"

namespace rerador::server {

// Text made safe inside an element or a quoted attribute.
std::string escape_html(const std::string& text);

// Ticks as minutes and seconds, e.g. "6:08.46".
std::string ticks_as_time(long long ticks);

// A name as a path segment: every byte but letters, digits and -._~ as %XX.
std::string percent_encode(const std::string& text);

// Both boards' first page.
std::string front_page(const std::vector<Entry>& score, const std::vector<Entry>& victory);
// One page of a board (counted from 1), with links to the pages beside it:
// the next when `more` entries follow.
std::string board_page(Board board, long long page, const std::vector<Entry>& entries, bool more);
std::string game_page(const GameRecord& game);
// A player's page: the newest games, verified or removed, with their places.
std::string player_page(const PlayerRecord& player);
std::string message_page(const std::string& title, const std::string& text);

extern const char STYLE_SHEET[];

// What a page may load: its own style sheet, nothing else.
extern const char CONTENT_SECURITY_POLICY[];

}  // namespace rerador::server
