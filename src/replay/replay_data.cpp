/*
 * Turns a recording into compact bytes and back. encode_data writes inputs, clock, boxes and
 * seconds in that order, and decode_data reads them in the same order through Reader, which keeps
 * the position and the last fault. Clock values and second ticks are stored as differences, so
 * both sides keep a running value that starts at 0. decode_data needs the header's ticks and
 * seconds in the Replay beforehand and may leave it partly filled when it fails.
 */
#include "replay_data.h"

#include <limits>

namespace rerador::replay {

namespace {

// Emits seven bits a byte, lowest first, with the high bit set while more follow: 300 becomes 0xac
// 0x02.
void put_varint(std::string& out, std::uint64_t value)
{
    while (value >= 0x80) {
        out.push_back(static_cast<char>((value & 0x7f) | 0x80));
        value >>= 7;
    }
    out.push_back(static_cast<char>(value));
}

// Small differences of either sign stay small.
std::uint64_t zigzag(std::int64_t value)
{
    // The sign moves to the lowest bit: 0, -1, 1, -2 become 0, 1, 2, 3. For a negative value the
    // right shift gives all ones, so the xor flips the doubled bits.
    return (static_cast<std::uint64_t>(value) << 1) ^ static_cast<std::uint64_t>(value >> 63);
}

std::int64_t unzigzag(std::uint64_t value)
{
    // For 3 the low bit is set, so 1 is xored with -1, which gives back -2.
    return static_cast<std::int64_t>(value >> 1) ^ -static_cast<std::int64_t>(value & 1);
}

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
            // This also refuses a continuation bit in the tenth byte, so the loop ends here at the
            // latest and the shift stays below 64.
            if (shift == LAST_SHIFT && byte > 1) {
                return fail("a number longer than 64 bits");
            }
            value |= static_cast<std::uint64_t>(byte & 0x7f) << shift;
            if ((byte & 0x80) == 0) {
                // A last byte of 0 adds nothing: 0x80 0x00 would be a second spelling of 0, which
                // a lone zero byte already stands for.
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
        // Dividing what is left avoids the overflow that multiplying a huge count could cause: 9
        // bytes left at 2 each allow 4 items.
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

}  // namespace

bool decode_data(const char* data, std::size_t size, Replay& r, std::string& error)
{
    Reader in(data, size);
    constexpr std::uint64_t U32 = std::numeric_limits<std::uint32_t>::max();
    constexpr char INPUTS[] = "the tick inputs";
    constexpr char CLOCK[] = "the clock readings";
    constexpr char BOXES[] = "the box answers";
    constexpr char SECONDS[] = "the seconds";
    std::size_t n = 0;
    std::uint64_t a = 0;
    std::uint64_t b = 0;
    std::uint64_t total = 0;
    // A run takes at least two bytes, one for its keys and one for its length.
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
        // Added in 64 bits, so that runs which together exceed 32 bits do not wrap round to the
        // header's tick count.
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
        // Readings 1000 and 990 are stored as the steps 1000 and -10, zigzagged to 2000 and 19.
        // The addition is checked because a damaged step could leave the signed 64-bit range.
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
        // The limit keeps the running tick at or below the tick total, so the subtraction cannot
        // wrap and the cast below loses nothing: with 100 ticks and the last second at 60, a step
        // of at most 40 passes. A step of 0 is allowed, for two seconds in one tick.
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

std::uint32_t checksum(const char* data, std::size_t size)
{
    constexpr std::uint32_t FNV_OFFSET_BASIS = 2166136261u;
    constexpr std::uint32_t FNV_PRIME = 16777619u;
    std::uint32_t h = FNV_OFFSET_BASIS;
    for (std::size_t i = 0; i < size; ++i) {
        // The cast keeps bytes from 0x80 up from being sign-extended into the upper bits of h.
        h ^= static_cast<unsigned char>(data[i]);
        h *= FNV_PRIME;
    }
    return h;
}

std::string encode_data(const Replay& r)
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
        // The ticks must not descend, or this unsigned difference would wrap.
        put_varint(body, t - tick);
        tick = t;
    }
    return body;
}



}  // namespace rerador::replay
