// What a game played by the web module is compared by with the same game
// played natively, the same in both: a 64-bit digest (FNV-1a) of a frame's
// bytes, and the world's fractional fields to the last bit (the headless
// driver's state line rounds them to four decimals).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "world/world.h"

namespace rerador::web {

inline std::string frame_digest(const std::uint8_t* bytes, std::size_t size)
{
    std::uint64_t h = 14695981039346656037ull;
    for (std::size_t i = 0; i < size; ++i) {
        h = (h ^ bytes[i]) * 1099511628211ull;
    }
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(h));
    return text;
}

inline std::string fraction_bits()
{
    char text[256];
    std::snprintf(text, sizeof text, "fx %a fy %a speed %a drift %a %a wave %a %a",
                  static_cast<double>(perso->fx), static_cast<double>(perso->fy),
                  static_cast<double>(perso->speed), static_cast<double>(flooding_rerador->drift),
                  static_cast<double>(troll_rerador->drift), static_cast<double>(wave->fx),
                  static_cast<double>(wave->fy));
    return text;
}

}  // namespace rerador::web
