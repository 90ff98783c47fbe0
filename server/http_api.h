// The leaderboard's HTTP side: the JSON API, the pages and the limits that
// keep a client from harming the server.
#pragma once

#include <httplib.h>

#include "database.h"
#include "rate_limit.h"

namespace rerador::server {

// Seconds a client has to send its request, or take our answer.
constexpr time_t CLIENT_TIMEOUT = 10;

// Puts the routes and the limits on `http`.
void install_routes(httplib::Server& http, Pool& pool, RateLimit& rate);

}  // namespace rerador::server
