# The terminal back ends: code page 437, the key decoder, the vt renderer and the POSIX
# terminal (vt), and the plain stream for output that is not a terminal.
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
  stream_backend.cpp)
