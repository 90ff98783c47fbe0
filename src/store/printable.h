// Bytes from outside (a file's contents, its name, a server's answer) shown
// in a line the programs print: printable ASCII stays as it is, every other
// byte and the backslash are escaped, so no file can send control sequences
// to the terminal of whoever reads the line.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace rerador::store {

// A character a terminal shows as itself: printable ASCII, space included.
constexpr bool is_printable(char c)
{
    return c >= 0x20 && c <= 0x7e;
}

// BYTES as printable ASCII: "\\" for the backslash, "\xNN" for any byte that
// is not printable. Only the first MAX_BYTES are shown, then "..." when
// there were more.
inline std::string printable(std::string_view bytes, std::size_t max_bytes = std::string_view::npos)
{
    constexpr char HEX[] = "0123456789abcdef";
    const bool cut = bytes.size() > max_bytes;
    bytes = bytes.substr(0, max_bytes);
    std::string shown;
    shown.reserve(bytes.size());
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '\\') {
            shown += "\\\\";
        } else if (is_printable(c)) {
            shown += c;
        } else {
            shown += "\\x";
            shown += HEX[byte >> 4];
            shown += HEX[byte & 0xf];
        }
    }
    return cut ? shown + "..." : shown;
}

}  // namespace rerador::store
