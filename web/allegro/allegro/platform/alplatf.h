/* The library's platform, as the game's web module builds it: the Unix
 * platform's portable C parts, with no driver of its own (page_drivers.c). */
#define ALLEGRO_UNIX

/* The library's C drawing routines, the ones Debian's build uses too. */
#define ALLEGRO_NO_ASM
#define ALLEGRO_USE_C
