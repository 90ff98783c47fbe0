/* The library's driver lists in a web page: no system, screen, keyboard,
 * timer, mouse, joystick or sound device of the library's own. The game
 * starts it with the "none" system driver, as its headless driver does,
 * and draws only into memory bitmaps; the page does the rest. */
#include <allegro.h>
#include <allegro/internal/aintern.h>

_DRIVER_INFO _system_driver_list[] = {
   { SYSTEM_NONE, &system_none, TRUE },
   { 0, NULL, 0 }
};

BEGIN_GFX_DRIVER_LIST
END_GFX_DRIVER_LIST

BEGIN_DIGI_DRIVER_LIST
END_DIGI_DRIVER_LIST

BEGIN_MIDI_DRIVER_LIST
END_MIDI_DRIVER_LIST

BEGIN_JOYSTICK_DRIVER_LIST
END_JOYSTICK_DRIVER_LIST

_DRIVER_INFO _keyboard_driver_list[] = { { 0, NULL, 0 } };
_DRIVER_INFO _mouse_driver_list[] = { { 0, NULL, 0 } };
_DRIVER_INFO _timer_driver_list[] = { { 0, NULL, 0 } };
