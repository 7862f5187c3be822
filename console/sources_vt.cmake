# The terminal back ends: code page 437, the key decoder, the vt renderer and the POSIX
# terminal (vt), and the plain stream for output that is not a terminal; the terminal's
# capabilities (terminfo) and character set (the locale's).
target_sources(tincta_console PRIVATE
  cp437.cpp
  key_decoder.cpp
  vt_sgr.cpp
  vt_renderer.cpp
  vt_stream_format.cpp
  vt_io.cpp
  vt_keyboard.cpp
  terminal_posix.cpp
  vt_backend.cpp
  stream_backend.cpp
  vt/terminal_caps.cpp
  vt/terminfo_lookup.cpp
  vt/charset.cpp)

# The terminal's description comes from ncurses' terminfo library (libtinfo).
find_path(TINCTA_TERM_H_DIR term.h REQUIRED)
find_library(TINCTA_TINFO_LIBRARY NAMES tinfo REQUIRED)
target_include_directories(tincta_console PRIVATE ${TINCTA_TERM_H_DIR})
target_link_libraries(tincta_console PRIVATE ${TINCTA_TINFO_LIBRARY})
