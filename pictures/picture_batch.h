// Pictures of many files: with --png DIR/ (or --html DIR/, or both) and one or more files
// or directories, one picture a file under DIR, at the file's path below the directory
// named on the command line (a file named directly: at its own name), as FILE.png or
// FILE.html: `--png out/ art` makes out/1/MENU.ANS.png of art/1/MENU.ANS. The pictures are
// made side by side, each written safely as a single picture is. Two inputs that would
// give one name are refused before anything is written; a file that fails is said on
// standard error (exit code 2) and the others are still made. Beside the pages (else the
// pictures) goes the gallery of those made (gallery.h), with a PNG of each first screen.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "viewer/viewer_state.h"

namespace tincta {

// True when a picture's target names a directory of pictures: it ends in '/' or names an
// existing directory ("-" is always standard output).
bool names_picture_directory(const std::string& target);

struct PictureBatch {
  std::optional<std::string> png_dir;  // host paths of the directories
  std::optional<std::string> html_dir;
  std::optional<std::string> font;
  // What the options set in each file's state (--ansi, the look).
  std::function<void(ViewerState&)> set_up;
  std::vector<std::string> inputs;  // files and directories as named
  unsigned jobs = 1;
};

inline constexpr int kBatchFailed = 2;

// Makes the pictures and returns the exit code: 0 when every one was made.
int run_picture_batch(const PictureBatch& batch);

}  // namespace tincta
