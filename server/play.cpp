/*
 * Reduces a game to hashes that can be compared. play_id feeds the whole play to SHA-256 in one
 * fixed byte layout, while play_marks chains a hash through the minutes, so each mark depends on
 * all the minutes before it. Both write their numbers with put(), so changing a width or the order
 * of fields changes the resulting hashes.
 */
#include "play.h"

#include <openssl/sha.h>

namespace rerador::server {

namespace {

constexpr std::size_t MARK_BYTES = 16;  // of a minute's SHA-256: 128 bits

// Shifts out the low byte first, so the hash doesn't depend on the machine's byte order: 258 in 2
// bytes is 02 01.
void put(std::string& out, std::uint64_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i) {
        out.push_back(static_cast<char>(value >> (8 * i) & 0xff));
    }
}

// Runs of equal values, merged: [value, count] pairs, as the file may split
// one run into several.
template <typename Run, typename Value, typename Count>
std::vector<std::pair<std::uint64_t, std::uint64_t>> merged(const std::vector<Run>& runs,
                                                            Value value, Count count)
{
    // Runs (5, 3), (5, 2), (7, 1) come out as (5, 5), (7, 1).
    std::vector<std::pair<std::uint64_t, std::uint64_t>> out;
    for (const Run& run : runs) {
        const auto v = static_cast<std::uint64_t>(value(run));
        if (!out.empty() && out.back().first == v) {
            out.back().second += count(run);
        } else {
            out.emplace_back(v, count(run));
        }
    }
    return out;
}

void put_runs(std::string& out, const std::vector<std::pair<std::uint64_t, std::uint64_t>>& runs)
{
    // The count in front keeps the end of one list from being taken for the start of the next.
    put(out, runs.size(), 8);
    for (const auto& [value, count] : runs) {
        put(out, value, 8);
        put(out, count, 8);
    }
}

}  // namespace

std::string sha256(const std::string& bytes)
{
    unsigned char digest[SHA256_DIGEST_LENGTH];
    SHA256(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), digest);
    return std::string(reinterpret_cast<const char*>(digest), sizeof digest);
}

std::string hex(const std::string& bytes)
{
    static const char digits[] = "0123456789abcdef";
    std::string out;
    out.reserve(2 * bytes.size());
    for (const unsigned char c : bytes) {
        out += digits[c >> 4];
        out += digits[c & 0xf];
    }
    return out;
}

std::string play_id(const replay::Replay& r)
{
    std::string play;
    put_runs(play, merged(
                       r.inputs, [](const replay::InputRun& run) { return run.input.held; },
                       [](const replay::InputRun& run) { return run.ticks; }));
    put_runs(play, merged(
                       r.clock, [](const replay::ClockRun& run) { return run.value; },
                       [](const replay::ClockRun& run) { return run.calls; }));
    put(play, r.boxes.size(), 8);
    for (const InputRecord answer : r.boxes) {
        put(play, answer.held, 2);
    }
    return sha256(play);
}

std::uint32_t telling_minute(std::uint32_t ticks)
{
    // All but the last minute is the first `ticks - TICKS_PER_MINUTE` ticks.
    return ticks < 2 * TICKS_PER_MINUTE ? 0 : ticks / TICKS_PER_MINUTE - 1;
}

std::vector<Mark> play_marks(const std::vector<MinuteState>& minutes, std::uint32_t ticks)
{
    std::vector<Mark> marks;
    std::string chain;
    for (const MinuteState& m : minutes) {
        // The full digest is carried on and only the mark is shortened. Minutes before the unlock
        // get no mark but still enter the chain, so the first mark covers them too.
        std::string link = chain;
        put(link, m.minute, 4);
        link += m.state;
        chain = sha256(link);
        if (m.unlocked) {
            marks.push_back(
                {m.minute, chain.substr(0, MARK_BYTES), m.minute == telling_minute(ticks)});
        }
    }
    return marks;
}

}  // namespace rerador::server
