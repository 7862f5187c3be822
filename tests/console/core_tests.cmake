tincta_test(console_core_tests
  core_screen_tests.cpp
  core_output_tests.cpp
  core_input_tests.cpp
  core_row_hooks_tests.cpp
  LIBS tincta_console)
