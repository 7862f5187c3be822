tincta_test(console_core_tests
  core_screen_tests.cpp
  core_output_tests.cpp
  core_input_tests.cpp
  core_ansi_tests.cpp
  LIBS tincta_console)
tincta_fuzz_target(ansi core_fuzz_ansi.cpp LIBS tincta_console)
