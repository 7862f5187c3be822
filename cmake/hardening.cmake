# The hardening Debian builds its packages with: position-independent executables
# everywhere, and in the release build the package is made from fortified libc calls, a
# strong stack protector, and relocations made read-only and bound at start-up (relro,
# bindnow).
include(CheckPIESupported)
check_pie_supported()
set(CMAKE_POSITION_INDEPENDENT_CODE ON)
if(CMAKE_BUILD_TYPE STREQUAL "Release")
  add_compile_options(-U_FORTIFY_SOURCE -D_FORTIFY_SOURCE=2 -fstack-protector-strong)
  add_link_options(-Wl,-z,relro -Wl,-z,now)
endif()
