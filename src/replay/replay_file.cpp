#include "replay/replay_file.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <limits>
#include <utility>

namespace rerador::replay {

namespace {

constexpr char FORMAT_LINE[] = "rerador replay";
constexpr std::size_t LONGEST_LINE = 200;  // bytes of one header line
constexpr const char* ENDING_NAMES[] = {"leave", "victory-leave", "defeat", "closed"};
constexpr int ENDINGS = sizeof ENDING_NAMES / sizeof ENDING_NAMES[0];

// FNV-1a, 32 bits: enough to tell a damaged file from a recording.
std::uint32_t checksum(const char* data, std::size_t size)
{
    std::uint32_t h = 2166136261u;
    for (std::size_t i = 0; i < size; ++i) {
        h ^= static_cast<unsigned char>(data[i]);
        h *= 16777619u;
    }
    return h;
}

// ---- Writing ----

void put_varint(std::string& out, std::uint64_t value)
{
    while (value >= 0x80) {
        out.push_back(static_cast<char>((value & 0x7f) | 0x80));
        value >>= 7;
    }
    out.push_back(static_cast<char>(value));
}

// Bytes put_varint writes for `value`.
constexpr std::size_t varint_bytes(std::uint64_t value)
{
    std::size_t n = 1;
    for (; value >= 0x80; value >>= 7) {
        ++n;
    }
    return n;
}

// Small differences of either sign stay small.
std::uint64_t zigzag(std::int64_t value)
{
    return (static_cast<std::uint64_t>(value) << 1) ^ static_cast<std::uint64_t>(value >> 63);
}

std::int64_t unzigzag(std::uint64_t value)
{
    return static_cast<std::int64_t>(value >> 1) ^ -static_cast<std::int64_t>(value & 1);
}

std::string encode_body(const Replay& r)
{
    std::string body;
    put_varint(body, r.inputs.size());
    for (const InputRun& run : r.inputs) {
        put_varint(body, run.input.held);
        put_varint(body, run.ticks);
    }
    put_varint(body, r.clock.size());
    std::int64_t previous = 0;
    for (const ClockRun& run : r.clock) {
        put_varint(body, zigzag(run.value - previous));
        put_varint(body, run.calls);
        previous = run.value;
    }
    put_varint(body, r.boxes.size());
    for (InputRecord resumed : r.boxes) {
        put_varint(body, resumed.held);
    }
    put_varint(body, r.second_ticks.size());
    std::uint32_t tick = 0;
    for (std::uint32_t t : r.second_ticks) {
        put_varint(body, t - tick);
        tick = t;
    }
    return body;
}

// ---- Reading ----

// Reads the body's numbers without ever going past its end.
class Reader {
public:
    Reader(const char* data, std::size_t size) : data_(data), size_(size) {}

    bool varint(std::uint64_t& value, std::uint64_t largest)
    {
        value = 0;
        for (int shift = 0; shift < 64; shift += 7) {
            if (pos_ == size_) {
                return false;
            }
            const auto byte = static_cast<unsigned char>(data_[pos_++]);
            value |= static_cast<std::uint64_t>(byte & 0x7f) << shift;
            if ((byte & 0x80) == 0) {
                return value <= largest;
            }
        }
        return false;
    }

    // A count of items that take at least `bytes_each` bytes: never more
    // than what is left could hold, so nothing is reserved for a lie.
    bool count(std::size_t& n, std::size_t bytes_each)
    {
        std::uint64_t value = 0;
        if (!varint(value, (size_ - pos_) / bytes_each)) {
            return false;
        }
        n = static_cast<std::size_t>(value);
        return true;
    }

    bool at_end() const
    {
        return pos_ == size_;
    }

private:
    const char* data_;
    std::size_t size_;
    std::size_t pos_ = 0;
};

bool decode_body(Reader& in, Replay& r, std::string& error)
{
    constexpr std::uint64_t U32 = std::numeric_limits<std::uint32_t>::max();
    std::size_t n = 0;
    std::uint64_t a = 0;
    std::uint64_t b = 0;
    std::uint64_t total = 0;
    if (!in.count(n, 2)) {
        error = "the tick inputs are cut short or damaged";
        return false;
    }
    r.inputs.resize(n);
    for (InputRun& run : r.inputs) {
        if (!in.varint(a, ALL_GAME_KEYS) || !in.varint(b, U32) || b == 0) {
            error = "the tick inputs are cut short or damaged";
            return false;
        }
        run.input.held = static_cast<std::uint16_t>(a);
        run.ticks = static_cast<std::uint32_t>(b);
        total += b;
    }
    if (total != r.ticks) {
        error = "the data holds " + std::to_string(total) + " ticks, the header says " +
                std::to_string(r.ticks);
        return false;
    }
    if (!in.count(n, 2)) {
        error = "the clock readings are cut short or damaged";
        return false;
    }
    r.clock.resize(n);
    std::int64_t value = 0;
    for (ClockRun& run : r.clock) {
        if (!in.varint(a, std::numeric_limits<std::uint64_t>::max()) || !in.varint(b, U32) ||
            b == 0) {
            error = "the clock readings are cut short or damaged";
            return false;
        }
        value = static_cast<std::int64_t>(static_cast<std::uint64_t>(value) +
                                          static_cast<std::uint64_t>(unzigzag(a)));
        run.value = value;
        run.calls = static_cast<std::uint32_t>(b);
    }
    if (!in.count(n, 1)) {
        error = "the box answers are cut short or damaged";
        return false;
    }
    r.boxes.resize(n);
    for (InputRecord& resumed : r.boxes) {
        if (!in.varint(a, ALL_GAME_KEYS)) {
            error = "the box answers are cut short or damaged";
            return false;
        }
        resumed.held = static_cast<std::uint16_t>(a);
    }
    if (!in.count(n, 1)) {
        error = "the seconds are cut short or damaged";
        return false;
    }
    if (n != static_cast<std::size_t>(r.seconds)) {
        error = "the data counts " + std::to_string(n) + " seconds, the header says " +
                std::to_string(r.seconds);
        return false;
    }
    r.second_ticks.resize(n);
    std::uint64_t tick = 0;
    for (std::uint32_t& t : r.second_ticks) {
        if (!in.varint(a, r.ticks - tick)) {
            error = "the seconds are cut short or damaged";
            return false;
        }
        tick += a;
        t = static_cast<std::uint32_t>(tick);
    }
    if (!in.at_end()) {
        error = "unexpected data after the recording";
        return false;
    }
    return true;
}

// The header's lines, each "name value", in a fixed order.
class HeaderReader {
public:
    explicit HeaderReader(const std::string& bytes) : bytes_(bytes) {}

    bool line(const char* name, std::string& value, std::string& error)
    {
        const std::size_t end = bytes_.find('\n', pos_);
        if (end == std::string::npos || end - pos_ > LONGEST_LINE) {
            error = std::string("the header is cut short before \"") + name + "\"";
            return false;
        }
        const std::string text = bytes_.substr(pos_, end - pos_);
        pos_ = end + 1;
        const std::string prefix = std::string(name) + " ";
        if (text.compare(0, prefix.size(), prefix) != 0) {
            error = std::string("the header has no \"") + name + "\" line where expected";
            return false;
        }
        value = text.substr(prefix.size());
        return true;
    }

    bool number(const char* name, std::uint64_t largest, std::uint64_t& value, std::string& error)
    {
        std::string text;
        if (!line(name, text, error)) {
            return false;
        }
        if (text.empty() || text.size() > 20 ||
            text.find_first_not_of("0123456789") != std::string::npos) {
            error = std::string("the header's \"") + name + "\" is not a number";
            return false;
        }
        value = 0;
        for (char c : text) {
            const auto digit = static_cast<std::uint64_t>(c - '0');
            if (value > (largest - digit) / 10) {
                error = std::string("the header's \"") + name + "\" is out of range";
                return false;
            }
            value = value * 10 + digit;
        }
        return true;
    }

    std::size_t position() const
    {
        return pos_;
    }

private:
    const std::string& bytes_;
    std::size_t pos_ = 0;
};

bool parse_ending(const std::string& name, Ending& ending)
{
    for (int i = 0; i < ENDINGS; ++i) {
        if (name == ENDING_NAMES[i]) {
            ending = static_cast<Ending>(i);
            return true;
        }
    }
    return false;
}

}  // namespace

const char* ending_name(Ending ending)
{
    return ENDING_NAMES[static_cast<int>(ending)];
}

// ---- Recorder ----

Recorder::Recorder(std::string game_version, std::string date)
{
    replay_.game_version = std::move(game_version);
    replay_.date = std::move(date);
}

void Recorder::seconds(std::int32_t counted)
{
    while (static_cast<std::int64_t>(replay_.second_ticks.size()) < counted) {
        replay_.second_ticks.push_back(replay_.ticks);
    }
}

void Recorder::tick(InputRecord input)
{
    if (replay_.inputs.empty() || replay_.inputs.back().input != input ||
        replay_.inputs.back().ticks == std::numeric_limits<std::uint32_t>::max()) {
        replay_.inputs.push_back({input, 0});
    }
    ++replay_.inputs.back().ticks;
    ++replay_.ticks;
}

void Recorder::clock(std::int64_t value)
{
    if (replay_.clock.empty() || replay_.clock.back().value != value ||
        replay_.clock.back().calls == std::numeric_limits<std::uint32_t>::max()) {
        replay_.clock.push_back({value, 0});
    }
    ++replay_.clock.back().calls;
}

void Recorder::box(InputRecord resumed)
{
    replay_.boxes.push_back(resumed);
}

const Replay& Recorder::finish(std::int32_t score, std::int32_t seconds_counted, Ending ending)
{
    seconds(seconds_counted);
    replay_.score = score;
    replay_.seconds = static_cast<std::int32_t>(replay_.second_ticks.size());
    replay_.ending = ending;
    return replay_;
}

// ---- Player ----

Player::Player(const Replay& replay) : replay_(replay) {}

bool Player::next_tick(InputRecord& input)
{
    while (input_run_ < replay_.inputs.size() && input_used_ == replay_.inputs[input_run_].ticks) {
        ++input_run_;
        input_used_ = 0;
    }
    if (input_run_ == replay_.inputs.size()) {
        ran_out_ = true;
        return false;
    }
    input = replay_.inputs[input_run_].input;
    ++input_used_;
    ++ticks_given_;
    return true;
}

std::int64_t Player::next_clock()
{
    while (clock_run_ < replay_.clock.size() && clock_used_ == replay_.clock[clock_run_].calls) {
        ++clock_run_;
        clock_used_ = 0;
    }
    if (clock_run_ == replay_.clock.size()) {
        over_asked_ = true;
        return replay_.clock.empty() ? 0 : replay_.clock.back().value;
    }
    ++clock_used_;
    return replay_.clock[clock_run_].value;
}

InputRecord Player::next_box()
{
    if (box_ == replay_.boxes.size()) {
        over_asked_ = true;
        return {};
    }
    return replay_.boxes[box_++];
}

std::int32_t Player::seconds_by(std::uint32_t tick) const
{
    const auto& steps = replay_.second_ticks;
    return static_cast<std::int32_t>(std::upper_bound(steps.begin(), steps.end(), tick) -
                                     steps.begin());
}

bool Player::diverged() const
{
    const bool clock_left =
        clock_run_ + 1 < replay_.clock.size() ||
        (clock_run_ < replay_.clock.size() && clock_used_ < replay_.clock[clock_run_].calls);
    return over_asked_ || clock_left || box_ < replay_.boxes.size();
}

// ---- The file ----

std::string encode(const Replay& r)
{
    const std::string body = encode_body(r);
    char header[512];
    std::snprintf(header, sizeof header,
                  "%s %d\ngame %s\ndate %s\nticks %" PRIu32 "\nscore %" PRId32 "\nseconds %" PRId32
                  "\nend %s\ndata %zu %08" PRIx32 "\n",
                  FORMAT_LINE, FORMAT_VERSION, r.game_version.c_str(), r.date.c_str(), r.ticks,
                  r.score, r.seconds, ending_name(r.ending), body.size(),
                  checksum(body.data(), body.size()));
    return header + body;
}

std::size_t largest_file(std::uint32_t ticks)
{
    constexpr std::size_t HEADER_LINES = 8;  // format, game, date, ticks, score, seconds, end, data
    constexpr std::size_t LONGEST_COUNT = varint_bytes(std::numeric_limits<std::uint32_t>::max());
    constexpr std::size_t KEYS = varint_bytes(ALL_GAME_KEYS);
    constexpr std::size_t LONGEST_CLOCK_STEP =
        varint_bytes(std::numeric_limits<std::uint64_t>::max());
    constexpr std::size_t ONE = varint_bytes(1);
    constexpr std::size_t PER_TICK = (KEYS + ONE) + (LONGEST_CLOCK_STEP + ONE) + KEYS + ONE;
    constexpr std::size_t SECTIONS = 4;  // inputs, clock, boxes, seconds: each opens with its count
    return HEADER_LINES * (LONGEST_LINE + 1) + SECTIONS * LONGEST_COUNT +
           static_cast<std::size_t>(ticks) * PER_TICK;
}

bool decode(const std::string& bytes, Replay& r, std::string& error)
{
    r = Replay{};
    if (bytes.size() > MAX_FILE_BYTES) {
        error = "the file is larger than any recording";
        return false;
    }
    HeaderReader header(bytes);
    std::string text;
    if (!header.line(FORMAT_LINE, text, error)) {
        error = "not a replay of this game";
        return false;
    }
    if (text != std::to_string(FORMAT_VERSION)) {
        error = "a replay of format " + text.substr(0, 20) + ", this game reads format " +
                std::to_string(FORMAT_VERSION);
        return false;
    }
    constexpr std::uint64_t I32 = std::numeric_limits<std::int32_t>::max();
    constexpr std::uint64_t U32 = std::numeric_limits<std::uint32_t>::max();
    std::uint64_t ticks = 0;
    std::uint64_t score = 0;
    std::uint64_t seconds = 0;
    std::string ending;
    if (!header.line("game", r.game_version, error) || !header.line("date", r.date, error) ||
        !header.number("ticks", U32, ticks, error) || !header.number("score", I32, score, error) ||
        !header.number("seconds", I32, seconds, error) || !header.line("end", ending, error) ||
        !header.line("data", text, error)) {
        return false;
    }
    r.ticks = static_cast<std::uint32_t>(ticks);
    r.score = static_cast<std::int32_t>(score);
    r.seconds = static_cast<std::int32_t>(seconds);
    if (!parse_ending(ending, r.ending)) {
        error = "the header's \"end\" is not a known ending";
        return false;
    }
    unsigned long long size = 0;
    unsigned int sum = 0;
    char extra = 0;
    if (std::sscanf(text.c_str(), "%llu %8x%c", &size, &sum, &extra) != 2) {
        error = "the header's \"data\" line is damaged";
        return false;
    }
    const std::size_t start = header.position();
    if (bytes.size() - start != size) {
        error = bytes.size() - start < size ? "the file is cut short"
                                            : "unexpected data after the recording";
        return false;
    }
    if (checksum(bytes.data() + start, size) != sum) {
        error = "the data is damaged (its checksum does not match)";
        return false;
    }
    Reader body(bytes.data() + start, size);
    return decode_body(body, r, error);
}

}  // namespace rerador::replay
