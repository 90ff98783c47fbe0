#include "fake_library.h"

#include <allegro.h>
#include <dlfcn.h>

namespace fake_library {

std::set<int> refused_drivers;
std::vector<int> mode_requests;
std::vector<std::pair<int, int>> bitmaps;

namespace {

// The shared library's own definition, found past this executable's.
template <typename Function>
Function next_definition(const char* name)
{
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

}  // namespace

}  // namespace fake_library

// The library calls set_gfx_mode itself on its way out: those requests, and
// every card no test refuses, go to the real call.
int set_gfx_mode(int card, int w, int h, int v_w, int v_h)
{
    using SetGfxMode = int (*)(int, int, int, int, int);
    static const auto real = fake_library::next_definition<SetGfxMode>("set_gfx_mode");
    fake_library::mode_requests.push_back(card);
    if (fake_library::refused_drivers.count(card) != 0) {
        ustrzcpy(allegro_error, ALLEGRO_ERROR_SIZE, fake_library::REFUSAL_TEXT);
        return -1;
    }
    return real(card, w, h, v_w, v_h);
}

BITMAP* create_bitmap(int width, int height)
{
    using CreateBitmap = BITMAP* (*)(int, int);
    static const auto real = fake_library::next_definition<CreateBitmap>("create_bitmap");
    fake_library::bitmaps.emplace_back(width, height);
    return real(width, height);
}
