#include "replay_file.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <limits>
#include <utility>

#include "store/printable.h"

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

// Reads the body's numbers without ever going past its end. Each number is
// taken only in the form the writer gives it: at most 64 bits, in its
// shortest form, and no larger than the field allows.
class Reader {
public:
    Reader(const char* data, std::size_t size) : data_(data), size_(size) {}

    bool varint(std::uint64_t& value, std::uint64_t largest)
    {
        constexpr int LAST_SHIFT = 63;  // the tenth byte holds the 64th bit alone
        value = 0;
        for (int shift = 0;; shift += 7) {
            if (pos_ == size_) {
                return fail("cut short");
            }
            const auto byte = static_cast<unsigned char>(data_[pos_++]);
            if (shift == LAST_SHIFT && byte > 1) {
                return fail("a number longer than 64 bits");
            }
            value |= static_cast<std::uint64_t>(byte & 0x7f) << shift;
            if ((byte & 0x80) == 0) {
                if (byte == 0 && shift > 0) {
                    return fail("a number not in its shortest form");
                }
                return value <= largest || fail("a number out of range");
            }
        }
    }

    // A count of items that take at least `bytes_each` bytes: never more
    // than what is left could hold, so nothing is reserved for a lie.
    bool count(std::size_t& n, std::size_t bytes_each)
    {
        std::uint64_t value = 0;
        if (!varint(value, std::numeric_limits<std::uint64_t>::max())) {
            return false;
        }
        if (value > (size_ - pos_) / bytes_each) {
            return fail("a count larger than the rest of the file holds");
        }
        n = static_cast<std::size_t>(value);
        return true;
    }

    bool at_end() const
    {
        return pos_ == size_;
    }

    // What was wrong with the last number refused, said of `what`.
    std::string fault(const char* what) const
    {
        return std::string(what) +
               (fault_ == std::string("cut short") ? " are cut short" : " are damaged: " + fault_);
    }

private:
    bool fail(const char* why)
    {
        fault_ = why;
        return false;
    }

    const char* data_;
    std::size_t size_;
    std::size_t pos_ = 0;
    std::string fault_;
};

bool decode_body(Reader& in, Replay& r, std::string& error)
{
    constexpr std::uint64_t U32 = std::numeric_limits<std::uint32_t>::max();
    constexpr char INPUTS[] = "the tick inputs";
    constexpr char CLOCK[] = "the clock readings";
    constexpr char BOXES[] = "the box answers";
    constexpr char SECONDS[] = "the seconds";
    std::size_t n = 0;
    std::uint64_t a = 0;
    std::uint64_t b = 0;
    std::uint64_t total = 0;
    if (!in.count(n, 2)) {
        error = in.fault(INPUTS);
        return false;
    }
    r.inputs.resize(n);
    for (InputRun& run : r.inputs) {
        if (!in.varint(a, ALL_GAME_KEYS) || !in.varint(b, U32)) {
            error = in.fault(INPUTS);
            return false;
        }
        if (b == 0) {
            error = "the tick inputs are damaged: a run of no ticks";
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
        error = in.fault(CLOCK);
        return false;
    }
    r.clock.resize(n);
    std::int64_t value = 0;
    for (ClockRun& run : r.clock) {
        if (!in.varint(a, std::numeric_limits<std::uint64_t>::max()) || !in.varint(b, U32)) {
            error = in.fault(CLOCK);
            return false;
        }
        if (b == 0 || __builtin_add_overflow(value, unzigzag(a), &value)) {
            error = b == 0 ? "the clock readings are damaged: a run of no readings"
                           : "the clock readings are damaged: a reading out of range";
            return false;
        }
        run.value = value;
        run.calls = static_cast<std::uint32_t>(b);
    }
    if (!in.count(n, 1)) {
        error = in.fault(BOXES);
        return false;
    }
    r.boxes.resize(n);
    for (InputRecord& resumed : r.boxes) {
        if (!in.varint(a, ALL_GAME_KEYS)) {
            error = in.fault(BOXES);
            return false;
        }
        resumed.held = static_cast<std::uint16_t>(a);
    }
    if (!in.count(n, 1)) {
        error = in.fault(SECONDS);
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
            error = in.fault(SECONDS);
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

// Digits only, as the writer gives them: no sign, no space, no leading zero.
bool is_plain_digits(const std::string& text)
{
    return !text.empty() && text.find_first_not_of("0123456789") == std::string::npos &&
           (text[0] != '0' || text.size() == 1);
}

bool plain_number(const std::string& text, std::uint64_t largest, std::uint64_t& value)
{
    if (!is_plain_digits(text)) {
        return false;
    }
    value = 0;
    for (char c : text) {
        const auto digit = static_cast<std::uint64_t>(c - '0');
        if (value > (largest - digit) / 10) {
            return false;
        }
        value = value * 10 + digit;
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
        if (!plain_number(text, largest, value)) {
            error = std::string("the header's \"") + name + "\" is " +
                    (is_plain_digits(text) ? "out of range" : "not a number");
            return false;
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

// The data line's "SIZE CHECKSUM": a plain number and eight lowercase hex digits.
bool parse_data_line(const std::string& text, std::uint64_t& size, std::uint32_t& sum)
{
    constexpr std::size_t SUM_DIGITS = 8;
    const std::size_t space = text.find(' ');
    if (space == std::string::npos || text.size() - space - 1 != SUM_DIGITS ||
        !plain_number(text.substr(0, space), MAX_FILE_BYTES, size)) {
        return false;
    }
    sum = 0;
    for (std::size_t i = space + 1; i < text.size(); ++i) {
        const char c = text[i];
        const bool digit = c >= '0' && c <= '9';
        if (!digit && !(c >= 'a' && c <= 'f')) {
            return false;
        }
        sum = sum * 16 + static_cast<std::uint32_t>(digit ? c - '0' : c - 'a' + 10);
    }
    return true;
}

// Days since 1970-01-01 of a date of the proleptic Gregorian calendar.
std::int64_t days_from_civil(std::int64_t y, std::int64_t m, std::int64_t d)
{
    y -= m <= 2;
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const std::int64_t yoe = y - era * 400;
    const std::int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

bool is_leap(std::int64_t y)
{
    return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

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

bool date_seconds(const std::string& date, std::int64_t& seconds)
{
    constexpr char SHAPE[] = "dddd-dd-ddTdd:dd:ddZ";
    if (date.size() != sizeof SHAPE - 1) {
        return false;
    }
    for (std::size_t i = 0; i < date.size(); ++i) {
        const bool digit = date[i] >= '0' && date[i] <= '9';
        if (SHAPE[i] == 'd' ? !digit : date[i] != SHAPE[i]) {
            return false;
        }
    }
    const auto field = [&date](std::size_t at, std::size_t digits) {
        return static_cast<std::int64_t>(std::stoi(date.substr(at, digits)));
    };
    const std::int64_t y = field(0, 4), mo = field(5, 2), d = field(8, 2);
    const std::int64_t h = field(11, 2), mi = field(14, 2), s = field(17, 2);
    constexpr std::int64_t DAYS_IN_MONTH[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (mo < 1 || mo > 12 || d < 1 || h > 23 || mi > 59 || s > 59 ||
        d > DAYS_IN_MONTH[mo - 1] + (mo == 2 && is_leap(y))) {
        return false;
    }
    seconds = ((days_from_civil(y, mo, d) * 24 + h) * 60 + mi) * 60 + s;
    return true;
}

std::string date_text(std::int64_t seconds)
{
    constexpr std::int64_t DAY = 86400;  // s
    const std::int64_t z = (seconds >= 0 ? seconds : seconds - (DAY - 1)) / DAY + 719468;
    const std::int64_t in_day = seconds - (z - 719468) * DAY;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const std::int64_t doe = z - era * 146097;
    const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const std::int64_t mp = (5 * doy + 2) / 153;
    const std::int64_t d = doy - (153 * mp + 2) / 5 + 1;
    const std::int64_t m = mp < 10 ? mp + 3 : mp - 9;
    const std::int64_t y = yoe + era * 400 + (m <= 2);
    char text[160];
    std::snprintf(text, sizeof text,
                  "%04" PRId64 "-%02" PRId64 "-%02" PRId64 "T%02" PRId64 ":%02" PRId64 ":%02" PRId64
                  "Z",
                  y, m, d, in_day / 3600, in_day / 60 % 60, in_day % 60);
    return text;
}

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
    const std::uint32_t tick = ticks_given_ == 0 ? 0 : ticks_given_ - 1;
    std::vector<TickSpan>& spans = course_.readings;
    if (spans.empty() || std::uint64_t{spans.back().first} + spans.back().count != tick) {
        spans.push_back({tick, 0});
    }
    ++spans.back().count;
    return replay_.clock[clock_run_].value;
}

InputRecord Player::next_box()
{
    if (box_ == replay_.boxes.size()) {
        over_asked_ = true;
        return {};
    }
    course_.box_ticks.push_back(ticks_given_ == 0 ? 0 : ticks_given_ - 1);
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

std::uint32_t data_checksum(const std::string& data)
{
    return checksum(data.data(), data.size());
}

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
        error = "a replay of format " + store::printable(text.substr(0, 20)) +
                ", this game reads format " + std::to_string(FORMAT_VERSION);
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
    std::int64_t start_second = 0;
    if (!date_seconds(r.date, start_second)) {
        error = "the header's \"date\" is not a date and time in UTC (YYYY-MM-DDTHH:MM:SSZ)";
        return false;
    }
    std::uint64_t size = 0;
    std::uint32_t sum = 0;
    if (!parse_data_line(text, size, sum)) {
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
