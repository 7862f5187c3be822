tincta_test(console_dos_tests
  dos_path_tests.cpp
  dos_record_file_tests.cpp
  dos_services_tests.cpp
  dos_text_file_tests.cpp
  dos_write_safely_tests.cpp
  LIBS tincta_console)
