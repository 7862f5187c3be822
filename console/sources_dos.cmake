# The DOS services on POSIX: command line, environment, paths, date and time, files.
target_sources(tincta_console PRIVATE
  dos.cpp
  dos_path.cpp
  file_open.cpp
  record_file.cpp
  text_file.cpp
  write_file_safely.cpp)
