/*
 * Joins a text header to the binary data and takes the two apart again. encode builds the data
 * first, because the last header line states its size and checksum. decode reads the header
 * through HeaderReader, checks its values, then the size and checksum of what follows, and leaves
 * the contents to decode_data, which relies on the tick and second counts already stored. Both
 * directions must agree on the names and order of the lines. A failed decode sets the error and
 * may leave the Replay partly filled.
 */
#include "replay_file.h"

#include <cinttypes>
#include <cstdio>
#include <limits>
#include <optional>

#include "base/decimal.h"
#include "calendar.h"
#include "replay_data.h"
#include "store/printable.h"

namespace rerador::replay {

namespace {

// Also serves as the name of the first header line, whose value is the format version.
constexpr char FORMAT_LINE[] = "rerador replay";
constexpr std::size_t LONGEST_LINE = 200;  // bytes of one header line
// The words of the header's "end" line, indexed by Ending.
constexpr const char* ENDING_NAMES[ENDING_COUNT] = {"defeat", "leave", "victory-leave", "closed"};

// The header's lines, each "name value", in a fixed order.
class HeaderReader {
public:
    explicit HeaderReader(const std::string& bytes) : bytes_(bytes) {}

    bool line(const char* name, std::string& value, std::string& error)
    {
        const std::size_t end = bytes_.find('\n', pos_);
        // The newline is not counted: 200 bytes pass, 201 do not. An overlong line is reported in
        // the same words as a missing newline.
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
        const std::optional<std::uint64_t> read = read_decimal<std::uint64_t>(text, 0, largest);
        if (!read) {
            error = std::string("the header's \"") + name + "\" is " +
                    (is_decimal_form(text) ? "out of range" : "not a number");
            return false;
        }
        value = *read;
        return true;
    }

    std::size_t position() const
    {
        return pos_;
    }

private:
    // Held by reference, so the bytes must outlive the reader.
    const std::string& bytes_;
    std::size_t pos_ = 0;
};

// The data line's "SIZE CHECKSUM": a plain number and eight lowercase hex digits.
bool parse_data_line(const std::string& text, std::uint64_t& size, std::uint32_t& sum)
{
    constexpr std::size_t SUM_DIGITS = 8;
    const std::size_t space = text.find(' ');
    // The first space splits the line; a further one is refused by this length check or by the
    // digit check below.
    if (space == std::string::npos || text.size() - space - 1 != SUM_DIGITS) {
        return false;
    }
    const std::optional<std::uint64_t> read =
        read_decimal<std::uint64_t>(std::string_view(text).substr(0, space), 0, MAX_FILE_BYTES);
    if (!read) {
        return false;
    }
    size = *read;
    sum = 0;
    for (std::size_t i = space + 1; i < text.size(); ++i) {
        const char c = text[i];
        const bool digit = c >= '0' && c <= '9';
        if (!digit && !(c >= 'a' && c <= 'f')) {
            return false;
        }
        // Each digit moves the earlier ones up by four bits: 1f gives 1 * 16 + 15 = 31. Eight
        // digits fill the 32 bits exactly.
        sum = sum * 16 + static_cast<std::uint32_t>(digit ? c - '0' : c - 'a' + 10);
    }
    return true;
}

bool parse_ending(const std::string& name, Ending& ending)
{
    for (int i = 0; i < ENDING_COUNT; ++i) {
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

std::uint32_t data_checksum(const std::string& data)
{
    return checksum(data.data(), data.size());
}

std::string encode(const Replay& r)
{
    const std::string body = encode_data(r);
    char header[512];
    // The checksum is padded to eight digits because parse_data_line takes no other length.
    std::snprintf(header, sizeof header,
                  "%s %d\ngame %s\ndate %s\nticks %" PRIu32 "\nscore %" PRId32 "\nseconds %" PRId32
                  "\nend %s\ndata %zu %08" PRIx32 "\n",
                  FORMAT_LINE, FORMAT_VERSION, r.game_version.c_str(), r.date.c_str(), r.ticks,
                  r.score, r.seconds, ending_name(r.ending), body.size(),
                  checksum(body.data(), body.size()));
    // The body is appended as a string, with its own length, since it may hold zero bytes.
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
    // The dearest tick opens an input run and a clock run, each of length 1, and has a box answer
    // and a second. Longer runs and steps cost less per tick: a step of 128 ticks between seconds
    // takes two bytes but covers 128 ticks.
    constexpr std::size_t PER_TICK = (KEYS + ONE) + (LONGEST_CLOCK_STEP + ONE) + KEYS + ONE;
    constexpr std::size_t SECTIONS = 4;  // inputs, clock, boxes, seconds: each opens with its count
    // The part that does not depend on the ticks is 8 * 201 + 4 * 5 = 1628 bytes.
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
    // Compared as text, so a version written with a leading zero is refused too.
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
    // The chain reads the lines in file order and stops at the first failure, which has already
    // set the error. The limits given here make the casts below lossless.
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
    // Called for its verdict alone; the replay keeps the date as text.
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
    // The start lies just past a newline found in the bytes, so the subtraction cannot wrap.
    if (bytes.size() - start != size) {
        error = bytes.size() - start < size ? "the file is cut short"
                                            : "unexpected data after the recording";
        return false;
    }
    // Tested before decoding, so that accidental damage is reported as such and not as an odd
    // number in some section.
    if (checksum(bytes.data() + start, size) != sum) {
        error = "the data is damaged (its checksum does not match)";
        return false;
    }
    return decode_data(bytes.data() + start, size, r, error);
}

}  // namespace rerador::replay
