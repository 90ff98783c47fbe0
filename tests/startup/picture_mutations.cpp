// Random byte changes of the game's own pictures, each put through the header
// check the way the game loads a picture: a file the check accepts must load
// and draw (in 8-bit mode with the game's colour conversion), a file without
// the "BM" mark must be refused by the loader, and nothing may crash, hang or
// draw the sanitizers' attention. Prints how many were accepted and refused.
// Usage: picture_mutations DATA_DIR WORK_DIR CASES SEED
#include <allegro.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "art/pictures.h"
#include "process.h"
#include "world/bmp_header.h"
#include "world/tuning.h"

namespace {

// A file's bytes, as test_process::read_file gives them.
using Bytes = std::string;

constexpr int CHANGES_MAX = 4;  // per file

// Values that sit on a field's boundaries, written over a whole 32-bit field.
constexpr std::uint32_t EDGE_VALUES[] = {
    0,      1,      2,      3,       4,          8,          12,         16,
    24,     32,     40,     108,     0x7f,       0x80,       0xff,       0x100,
    0x7fff, 0x8000, 0xffff, 0x10000, 0x7fffffff, 0x80000000, 0xffffffff, 0xfffffffe};

bool write_file(const std::string& path, const Bytes& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

// One to CHANGES_MAX changes, half of them in the headers: a random byte, or
// a boundary value over a 32-bit field.
void mutate(Bytes& bytes, std::mt19937& random)
{
    const int changes = std::uniform_int_distribution<int>(1, CHANGES_MAX)(random);
    for (int i = 0; i < changes; ++i) {
        const bool in_head = random() % 2 == 0;
        const std::size_t span = in_head ? rerador::BMP_HEAD_MAX : bytes.size();
        const std::size_t at = random() % span;
        if (random() % 2 == 0) {
            bytes[at] = static_cast<char>(random());
            continue;
        }
        const std::size_t field = at & ~std::size_t{1};  // every field starts on an even byte
        const std::uint32_t value = EDGE_VALUES[random() % std::size(EDGE_VALUES)];
        for (std::size_t b = 0; b < 4 && field + b < bytes.size(); ++b) {
            bytes[field + b] = static_cast<char>(value >> (8 * b));
        }
    }
}

rerador::BmpFault check(const std::string& path)
{
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
        return rerador::BmpFault::not_bmp;
    }
    const rerador::BmpFault fault = rerador::check_bmp_file(file);
    std::fclose(file);
    return fault;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 5) {
        std::fprintf(stderr, "usage: picture_mutations DATA_DIR WORK_DIR CASES SEED\n");
        return 2;
    }
    const std::string data = argv[1];
    const std::string path = std::string(argv[2]) + "/mutated.bmp";
    const long cases = std::strtol(argv[3], nullptr, 10);
    std::mt19937 random(static_cast<std::uint32_t>(std::strtoul(argv[4], nullptr, 10)));

    if (install_allegro(SYSTEM_NONE, &errno, atexit) != 0) {
        std::fprintf(stderr, "picture_mutations: cannot start the Allegro library\n");
        return 1;
    }
    set_color_depth(rerador::COLOUR_DEPTH);
    set_palette(default_palette);
    set_color_conversion(COLORCONV_TOTAL | COLORCONV_KEEP_TRANS);
    BITMAP* frame = create_bitmap(rerador::SCREEN_WIDTH, rerador::SCREEN_HEIGHT);

    std::vector<Bytes> originals;
    for (const pictures::Picture& picture : pictures::all_pictures()) {
        originals.push_back(test_process::read_file(data + "/" + picture.name));
        if (originals.back().size() < rerador::BMP_HEAD_MAX) {
            std::fprintf(stderr, "picture_mutations: cannot read %s/%s\n", data.c_str(),
                         picture.name);
            return 1;
        }
    }

    long accepted = 0;
    long failures = 0;
    std::map<std::string, long> refused;
    for (long i = 0; i < cases; ++i) {
        Bytes bytes = originals[static_cast<std::size_t>(i) % originals.size()];
        mutate(bytes, random);
        if (!write_file(path, bytes)) {
            std::fprintf(stderr, "picture_mutations: cannot write %s\n", path.c_str());
            return 1;
        }
        const rerador::BmpFault fault = check(path);
        if (fault != rerador::BmpFault::none && fault != rerador::BmpFault::not_bmp) {
            ++refused[rerador::describe_bmp_fault(fault)];
            continue;
        }
        BITMAP* picture = load_bitmap(path.c_str(), nullptr);
        if (fault == rerador::BmpFault::not_bmp) {
            ++refused["no \"BM\" mark, refused by the loader"];
            if (picture != nullptr) {
                std::printf("case %ld: a file without the mark loaded\n", i);
                ++failures;
                destroy_bitmap(picture);
            }
            continue;
        }
        if (picture == nullptr) {
            std::printf("case %ld: accepted, but the loader refused it\n", i);
            ++failures;
            continue;
        }
        ++accepted;
        masked_blit(picture, frame, 0, 0, 0, 0, picture->w, picture->h);
        destroy_bitmap(picture);
    }

    long refused_total = 0;
    for (const auto& [reason, count] : refused) {
        std::printf("  refused %6ld: %s\n", count, reason.c_str());
        refused_total += count;
    }
    std::printf(
        "picture_mutations: %ld cases, %ld accepted, loaded and drawn, %ld refused, %ld "
        "failure(s)\n",
        cases, accepted, refused_total, failures);
    destroy_bitmap(frame);
    std::remove(path.c_str());
    return failures == 0 ? 0 : 1;
}
END_OF_MAIN()
