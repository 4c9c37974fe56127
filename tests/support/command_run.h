// The built program run with arguments, as a script runs it: its standard
// output, standard error and exit code.
#pragma once

#include <string>
#include <vector>

namespace quillmark::testing {

struct Outcome {
  int exitCode = -1;  // -1 when the program did not end normally
  std::string out;
  std::string err;
};

// The program with `arguments` (each quoted for the shell), standard input
// from `input`, the environment changed by `environment` (NAME=VALUE each),
// every report dated 2026-12-24.
Outcome Quillmark(const std::vector<std::string>& arguments, const std::string& input = "/dev/null",
                  const std::vector<std::string>& environment = {});

}  // namespace quillmark::testing
