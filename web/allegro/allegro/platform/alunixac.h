/* What the library's Unix headers ask of the system, for WebAssembly under
 * Emscripten: the C library's headers, little-endian words, constructors,
 * and no threads, devices or windows. The colour depths are those of
 * Debian's build, so that pictures of any depth load as they do there. */
#define ALLEGRO_COLOR8
#define ALLEGRO_COLOR16
#define ALLEGRO_COLOR24
#define ALLEGRO_COLOR32

#define ALLEGRO_HAVE_DIRENT_H
#define ALLEGRO_HAVE_INTTYPES_H
#define ALLEGRO_HAVE_STDINT_H
#define ALLEGRO_HAVE_SYS_STAT_H
#define ALLEGRO_HAVE_SYS_TIME_H
#define ALLEGRO_HAVE_MEMCMP

#define ALLEGRO_LITTLE_ENDIAN
#define ALLEGRO_NO_ASM
#define ALLEGRO_USE_CONSTRUCTOR

#define RETSIGTYPE void
