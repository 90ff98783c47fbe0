// Bytes from outside (a file's contents, its name) shown in a line the
// programs print: printable ASCII stays as it is, every other byte and the
// backslash are escaped, so no file can send control sequences to the
// terminal of whoever reads the line.
#pragma once

#include <string>
#include <string_view>

namespace rerador::store {

inline std::string printable(std::string_view bytes)
{
    constexpr char HEX[] = "0123456789abcdef";
    std::string shown;
    shown.reserve(bytes.size());
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte == '\\') {
            shown += "\\\\";
        } else if (byte >= 0x20 && byte < 0x7f) {
            shown += c;
        } else {
            shown += "\\x";
            shown += HEX[byte >> 4];
            shown += HEX[byte & 0xf];
        }
    }
    return shown;
}

}  // namespace rerador::store
