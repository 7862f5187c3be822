# Every target of the project takes its warnings from here.
add_library(tincta_warnings INTERFACE)
target_compile_options(tincta_warnings INTERFACE -Wall -Wextra -Wpedantic -Wshadow)
# GCC 12 reports impossible overlaps inside libstdc++'s own string code at -O2 and above
# (a known false positive of that release); it says nothing about our code.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  target_compile_options(tincta_warnings INTERFACE -Wno-restrict)
endif()
if(TINCTA_WERROR)
  target_compile_options(tincta_warnings INTERFACE -Werror)
endif()

# tincta_fuzz_target(name source... LIBS lib...): a libFuzzer target, built only with TINCTA_FUZZ.
# The binary lands in <build>/fuzz/fuzz_<name>; its seed corpus lives in tests/corpus/<name>/.
function(tincta_fuzz_target name)
  if(NOT TINCTA_FUZZ)
    return()
  endif()
  cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
  add_executable(fuzz_${name} ${ARG_UNPARSED_ARGUMENTS})
  target_link_libraries(fuzz_${name} PRIVATE ${ARG_LIBS} tincta_test_support tincta_warnings)
  target_compile_options(fuzz_${name} PRIVATE -fsanitize=fuzzer)
  target_link_options(fuzz_${name} PRIVATE -fsanitize=fuzzer)
  set_target_properties(fuzz_${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzz)
endfunction()
