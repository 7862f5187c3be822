// The DOS services on POSIX: command line, environment, current directory, search along
// a directory list, date and time, free disk space. Every outside input (clock,
// environment, the process's starting directory) is given to the Dos object, so that
// tests supply their own and many programs can run in one process. The current
// directory is the Dos object's own, never the process's.
//
// DOS path forms are accepted everywhere a path is: both separators, a drive letter
// and colon, and names matched without regard to case where no exact match exists.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "console/dos/clock.h"
#include "console/dos/dos_error.h"

namespace tincta {

// Free bytes as DiskFree gives them: more than the largest signed 32-bit number is that
// number, never a wrapped negative one.
std::int32_t disk_free_from_bytes(std::uint64_t bytes);

class Dos {
 public:
  // `cwd` is an absolute host path; `args` excludes the program name.
  Dos(std::string cwd, std::map<std::string, std::string> env, std::vector<std::string> args,
      Clock& clock);
  // The process's own starting directory, environment and command line.
  static Dos from_process(int argc, char** argv, Clock& clock);
  // The same with `args` as the command line: what is left once the options are read.
  static Dos from_process(std::vector<std::string> args, Clock& clock);

  int ParamCount() const { return static_cast<int>(args_.size()); }
  std::string ParamStr(int i) const;  // 1-based; empty when absent

  std::string GetEnv(std::string_view name) const;

  // The first existing regular file called `name`: the name itself when it is found in
  // the current directory, else directory + separator + name for the first directory of
  // `list` (split at the host's separator) holding it; empty when there is none.
  std::string FSearch(std::string_view name, std::string_view list) const;

  // The current directory, as a host path.
  std::string GetDir() const { return cwd_; }
  // Changes the current directory: empty changes nothing; a drive letter and colon alone
  // changes nothing (there is one drive); a path with one is read as by resolve_under
  // with the current directory as anchor; a missing directory, or a file, gives
  // kPathNotFound, a character other than a letter before the colon kInvalidDrive.
  int ChDir(std::string_view path);

  // Resolves a DOS or host path against the current directory to an existing host path
  // where one matches (case-insensitively per name), else the plain translation: names
  // that do not exist keep their spelling under the directories that do, so a file about
  // to be created lands where expected. Empty for a drive letter that is not a letter.
  std::string host_path(std::string_view path) const;
  // From now on the path `name`, spelt as it is here, resolves to `host`: a file a batch
  // holds open already, named by its descriptor (/proc/self/fd/N), so that every open of
  // it reaches the file that was checked, while messages keep the name.
  void pin_path(std::string name, std::string host) { pinned_[std::move(name)] = std::move(host); }
  // A path with a drive letter (C:\BBS\DATA) taken to lie under the nearest ancestor of
  // `anchor` (a host directory) under which the rest of the path exists, names matched
  // without regard to case; empty when there is no such ancestor. A path without a
  // drive letter is resolved as by host_path against `anchor`. A path from the root
  // without a letter (\BBS) is read like one with it. Once found, the drive's host
  // directory is kept for the run and tried after the ancestors, so that a DOS path
  // still resolves after the current directory has moved out of the tree.
  std::string resolve_under(std::string_view path, std::string_view anchor) const;

  Date GetDate() const { return clock_.GetDate(); }
  Time GetTime() const { return clock_.GetTime(); }

  // Free bytes on the current directory's file system, at most the largest signed
  // 32-bit number; -1 when the file system cannot be asked.
  std::int32_t DiskFree() const;

 private:
  struct Resolution {
    std::string path;
    bool exists = false;
    bool on_drive = false;  // read by the drive rule (a path from the drive's root)
    int error = 0;          // kInvalidDrive for a bad drive letter
  };
  Resolution resolve(std::string_view path, std::string_view anchor) const;
  Resolution resolve_on_drive(const std::vector<std::string>& names, std::string_view anchor) const;

  std::string cwd_;
  std::map<std::string, std::string> env_;
  std::map<std::string, std::string, std::less<>> pinned_;
  std::vector<std::string> args_;
  Clock& clock_;
  // The host directory that the drive letter turned out to stand for, kept once found so
  // that a DOS path keeps its meaning after the current directory has moved elsewhere.
  mutable std::string drive_root_;
};

}  // namespace tincta
