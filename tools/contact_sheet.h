// A sheet that shows every picture at 1x and 3x with its name, and one
// frame of the game composed from them, for the project's documentation.
#pragma once

#include <string>

namespace pictures {

// Loads the pictures from `data_dir` as the game does; false (after a
// message) when something cannot be read or written.
bool make_contact_sheet(const std::string& data_dir, const std::string& out_png);

}  // namespace pictures
