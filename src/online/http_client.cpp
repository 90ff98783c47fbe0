/*
 * Sends one blocking libcurl request per call and reports the outcome as an Answer instead of
 * throwing on a network error. post_game() and get_game() each make their own handle, set its URL
 * and method, and hand it to perform(), which adds the shared options, runs the transfer and sorts
 * the result. The body arrives through keep_body(), which shares a Received with perform(). No
 * connection is kept from one call to the next.
 */
#include "http_client.h"

#include <curl/curl.h>

#include <memory>

#include "base/version.h"
#include "protocol/leaderboard.h"

namespace rerador::online {

namespace {

// One libcurl set-up for the process, made before the first request.
void start_curl()
{
    // The call sits in a static's initializer, so it runs once even when two threads arrive
    // together; later calls find it done.
    static const bool started = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    (void)started;
}

struct Received {
    std::string body;
    bool too_large = false;
};

// Keeps the answer's body up to MAX_ANSWER_BYTES; past that the transfer stops.
size_t keep_body(char* data, size_t size, size_t count, void* user)
{
    auto* received = static_cast<Received*>(user);
    const size_t bytes = size * count;
    // The check comes before the append, so the body never passes the bound: with 65,000 bytes
    // held, a chunk of 536 fills it exactly and is kept, while one of 537 is refused whole.
    if (received->body.size() + bytes > MAX_ANSWER_BYTES) {
        received->too_large = true;
        // Taking fewer bytes than were offered makes libcurl end the transfer with a write error;
        // too_large tells perform() the real cause.
        return 0;
    }
    received->body.append(data, bytes);
    return bytes;
}

struct CurlDeleter {
    void operator()(CURL* curl) const
    {
        curl_easy_cleanup(curl);
    }
};
struct HeadersDeleter {
    void operator()(curl_slist* list) const
    {
        curl_slist_free_all(list);
    }
};
using CurlHandle = std::unique_ptr<CURL, CurlDeleter>;
using Headers = std::unique_ptr<curl_slist, HeadersDeleter>;

// Runs one request on CURL, set up with its URL and method, within LIMITS.
Answer perform(CURL* curl, curl_slist* headers, const Limits& limits)
{
    Received received;
    char error[CURL_ERROR_SIZE] = "";
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, error);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, keep_body);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &received);
    // The option is read as a long from a variable argument list, so the cast is needed: no
    // conversion would happen there.
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(limits.connect.count()));
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(limits.request.count()));
    // No signals: the game's own handlers stay in charge; no redirects, whose
    // target the player did not choose; plain web addresses only.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    const std::string agent = std::string(PROGRAM_NAME) + "/" + PROGRAM_VERSION;
    curl_easy_setopt(curl, CURLOPT_USERAGENT, agent.c_str());

    Answer answer;
    const CURLcode code = curl_easy_perform(curl);
    // Tested before the result code, since a transfer stopped by keep_body() also ends in an error
    // code and would otherwise be reported as a plain write failure.
    if (received.too_large) {
        answer.failure =
            "the server's answer is larger than " + std::to_string(MAX_ANSWER_BYTES) + " bytes";
        return answer;
    }
    if (code != CURLE_OK) {
        answer.failure = error[0] != '\0' ? error : curl_easy_strerror(code);
        return answer;
    }
    // An HTTP error is still an answer: a 404 or 500 leaves failure empty and comes back in
    // status, for the caller to judge.
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &answer.status);
    curl_off_t retry_after = 0;
    // libcurl gives 0 when there was no Retry-After header, so only a positive value replaces the
    // default of -1.
    if (curl_easy_getinfo(curl, CURLINFO_RETRY_AFTER, &retry_after) == CURLE_OK &&
        retry_after > 0) {
        answer.retry_after = static_cast<long>(retry_after);
    }
    answer.body = std::move(received.body);
    return answer;
}

Answer no_handle()
{
    Answer answer;
    answer.failure = "cannot set up the network library";
    return answer;
}

}  // namespace

std::string server_base(const std::string& server)
{
    const std::size_t end = server.find_last_not_of('/');
    return end == std::string::npos ? "" : server.substr(0, end + 1);
}

Answer post_game(const std::string& server, const std::string& name, const std::string& key,
                 const std::string& replay, const Limits& limits)
{
    start_curl();
    const CurlHandle curl(curl_easy_init());
    if (!curl) {
        return no_handle();
    }
    const std::string url = server_base(server) + protocol::GAMES_PATH;
    curl_slist* list = nullptr;
    for (const std::string& line :
         {std::string("Content-Type: application/octet-stream"),
          std::string(protocol::NAME_HEADER) + ": " + name,
          std::string(protocol::KEY_HEADER) + ": " + key,
          // The body is small: sent at once, without waiting for a go-ahead.
          std::string("Expect:")}) {
        // A failed append returns null and leaves the old list as it was, so the result goes to a
        // second pointer and the old list, which has no owner yet, is freed here.
        curl_slist* longer = curl_slist_append(list, line.c_str());
        if (longer == nullptr) {
            curl_slist_free_all(list);
            return no_handle();
        }
        list = longer;
    }
    const Headers headers(list);
    curl_easy_setopt(curl.get(), CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl.get(), CURLOPT_POST, 1L);
    // libcurl does not copy these bytes, so the replay must stay unchanged until perform()
    // returns. The size is given apart because a binary body may hold zero bytes.
    curl_easy_setopt(curl.get(), CURLOPT_POSTFIELDS, replay.data());
    curl_easy_setopt(curl.get(), CURLOPT_POSTFIELDSIZE_LARGE,
                     static_cast<curl_off_t>(replay.size()));
    return perform(curl.get(), headers.get(), limits);
}

Answer get_game(const std::string& server, const std::string& id, const Limits& limits)
{
    start_curl();
    const CurlHandle curl(curl_easy_init());
    if (!curl) {
        return no_handle();
    }
    const std::string url = server_base(server) + protocol::GAMES_PATH + "/" + id;
    curl_easy_setopt(curl.get(), CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl.get(), CURLOPT_HTTPGET, 1L);
    return perform(curl.get(), nullptr, limits);
}

}  // namespace rerador::online
