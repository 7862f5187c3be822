target_sources(tincta_console PRIVATE
  screen.cpp
  console.cpp
  ansi.cpp
  line_input.cpp
  run_error.cpp
  headless.cpp)
