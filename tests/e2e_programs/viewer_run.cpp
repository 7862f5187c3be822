/*
 * Sets up a scratch directory with a configuration and a file to show, then describes a viewer
 * process started there, so file names need no path.
 */
#include "tests/e2e_programs/viewer_run.h"

#include <cstdio>

#include "tools/samplecfg/sample_values.h"

namespace tincta::e2e {

SubstitutionValues viewer_values() {
  SubstitutionValues values = sample_values();
  values.MHANDLE = "Sysop";
  values.MCONTINUE = kPrompt;
  return values;
}

std::string line_name(int n) {
  // Holds "Line ", ten digits and the NUL exactly, enough for any non-negative int.
  char line[16];
  std::snprintf(line, sizeof line, "Line %02d", n);
  return line;
}

std::string numbered_lines(int count) {
  std::string text;
  for (int i = 1; i <= count; ++i) text += line_name(i) + "\r\n";
  return text;
}

ViewerRun::ViewerRun(const std::string& file_to_show) {
  write_config(dir.path(), viewer_values());
  write_file(dir.path() / "SHOW.ASC", file_to_show);
}

ProgramSpec ViewerRun::spec(std::vector<std::string> args) const {
  ProgramSpec s;
  s.argv = {tincta_path()};
  // Passing args replaces the default SHOW.ASC, so options alone name no file.
  s.argv.insert(s.argv.end(), args.begin(), args.end());
  s.cwd = dir.path().string();
  return s;
}

}  // namespace tincta::e2e
