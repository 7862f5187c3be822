// The problems a file check reports, kept for a test, and their short form.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "check/file_check.h"

namespace tincta::testing_check {

struct Collected : ProblemSink {
  std::vector<Problem> problems;
  void report(std::span<const Problem> found) override {
    problems.insert(problems.end(), found.begin(), found.end());
  }
};

// "LINE:COLUMN rule" for each problem.
inline std::vector<std::string> brief(const std::vector<Problem>& problems) {
  std::vector<std::string> out;
  for (const Problem& p : problems)
    out.push_back(std::to_string(p.line) + ":" + std::to_string(p.column) + " " +
                  std::string(rule_row(p.rule).name));
  return out;
}

}  // namespace tincta::testing_check
