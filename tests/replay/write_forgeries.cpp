// Writes the forgeries of a real recording into a folder, one file each,
// and `reasons.txt`: one line per file, "NAME<TAB>read|play<TAB>REASON",
// where read means the file is refused when read and play after its ticks
// are played; REASON is part of the one line that refuses it.
//
//   write_forgeries RECORDING FOLDER
#include <cstdio>
#include <fstream>
#include <sstream>

#include "forgeries.h"

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fputs("usage: write_forgeries RECORDING FOLDER\n", stderr);
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    std::string error;
    const auto forgeries = rerador::replay::forge(bytes.str(), error);
    if (!in || forgeries.empty()) {
        std::fprintf(stderr, "write_forgeries: %s: %s\n", argv[1],
                     in ? error.c_str() : "cannot be read");
        return 1;
    }
    const std::string folder = argv[2];
    std::ofstream reasons(folder + "/reasons.txt");
    for (const auto& f : forgeries) {
        std::ofstream(folder + "/" + f.name + ".replay", std::ios::binary) << f.bytes;
        reasons << f.name << '\t' << (f.read_refuses ? "read" : "play") << '\t' << f.reason << '\n';
    }
    if (!reasons) {
        std::fprintf(stderr, "write_forgeries: cannot write into %s\n", folder.c_str());
        return 1;
    }
    return 0;
}
