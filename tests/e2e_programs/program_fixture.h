// What the end-to-end tests of the two programs share: where the built programs and the
// bundled samples are, a scratch directory per test, files in and out, a TINCTA.CFG made
// from sample values, and (from the harness) the check that a program gave its terminal
// back.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "shared/tncrec.h"
#include "tests/e2e/pty_harness.h"
#include "tests/e2e/terminal_given_back.h"
#include "tests/support/files.h"
#include "tests/support/temp_dir.h"

namespace tincta::e2e {

std::string tincta_path();
std::string tnccfg_path();
std::filesystem::path samples_dir();

using ScratchDir = test_support::TempDir;

using test_support::read_file;
void write_file(const std::filesystem::path& path, std::string_view bytes);
// TINCTA.CFG in `dir`, holding `values`.
void write_config(const std::filesystem::path& dir, const SubstitutionValues& values);

}  // namespace tincta::e2e
