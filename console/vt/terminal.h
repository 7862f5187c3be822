// Opening the console on the process's own terminal or output stream.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "console/backend.h"

namespace tincta {

// True when standard output is a terminal.
bool stdout_is_terminal();

// The vt back end on the process's terminal: output to standard output, keys from
// standard input or, when that is not a terminal, from /dev/tty. Installs the signal
// handling that restores the terminal on every way out. nullptr (with `error` set to a
// one-line message) when the terminal cannot be used. A write to the terminal that
// fails ends the program (see write_failure.h).
std::unique_ptr<Backend> open_vt_backend(std::string& error);

// A stream back end: what is written goes to `sink` as SGR colours (when `colour`) and
// UTF-8 with LF line ends, no cursor addressing; keys come from the controlling terminal
// when one can be opened, else every key read is a Ctrl-Break. The sink returns 0, or
// the errno of a write that failed, which ends the program (see write_failure.h).
std::unique_ptr<Backend> open_stream_backend(std::function<int(std::string_view)> sink,
                                             bool colour);
// The same, writing to a file descriptor.
std::unique_ptr<Backend> open_fd_stream_backend(int fd, bool colour);

}  // namespace tincta
