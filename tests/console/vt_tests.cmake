# The terminal back ends' pure parts: code page 437, the key decoder, the vt renderer
# (checked by feeding its bytes into libvterm), the stream format, the terminal's
# capabilities and its character set.
tincta_test(console_vt_tests
  vt_cp437_tests.cpp
  vt_key_decoder_tests.cpp
  vt_renderer_tests.cpp
  vt_stream_format_tests.cpp
  vt/terminal_caps_tests.cpp
  vt/charset_tests.cpp
  LIBS tincta_console tincta_pty_harness)
tincta_fuzz_target(key_decoder vt_fuzz_key_decoder.cpp LIBS tincta_console)
