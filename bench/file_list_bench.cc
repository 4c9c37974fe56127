// Measures the list of company files (Tab in a file command's name field)
// over a folder of many files: the time from asking for the list to the list
// drawn and waiting for a key, and the time typing a name's start takes to
// highlight it, on the headless backend (the terminal's own frame costs the
// same whatever the folder holds). The folder's files are company files, so
// the rows in view are read as a user's are; the best and the worst of five
// openings count, the file cache warm after the first.
//
//   file_list_bench [--files N]     (60000 files by default; the target is
//                                    0.2 s to open)
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "analysis/company.h"
#include "analysis/company_file.h"
#include "platform/console.h"
#include "platform/machine.h"
#include "platform/program_end.h"
#include "shell/dialogs.h"
#include "shell/program.h"
#include "support/headless_backend.h"
#include "support/headless_run.h"
#include "winkit/frames.h"
#include "winkit/screen.h"
#include "winkit/window_stack.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using quillmark::analysis::RecordTexts;

// A headless backend that notes when the program waits for a key.
class TimedBackend : public quillmark::testing::HeadlessBackend {
 public:
  std::vector<Clock::time_point> waits;
  void ReadKeys(quillmark::platform::Machine& machine, std::chrono::microseconds timeout) override {
    if (timeout.count() < 0) waits.push_back(Clock::now());
    HeadlessBackend::ReadKeys(machine, timeout);
  }
};

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

struct Opening {
  double open = 0;       // to the list drawn
  double typeAhead = 0;  // the two keys of a name's start, each to its list drawn
  std::string chosen;
};

Opening Open(const std::string& folder) {
  quillmark::shell::ResetProgram();
  TimedBackend backend;
  quillmark::testing::TypeScript(backend, {"zz", "\r"});
  Opening opening;
  Clock::time_point asked{};
  quillmark::platform::ResetMachine(quillmark::platform::AdapterModel::kVga, 3);
  quillmark::platform::RunWithBackend(backend, [&] {
    quillmark::platform::StartConsole();
    quillmark::winkit::InitBackdrop();
    quillmark::winkit::InitWindowKit();
    quillmark::winkit::CursorOff();
    asked = Clock::now();
    opening.chosen = quillmark::shell::ChooseCompanyFile(folder).value_or("(none)");
  });
  if (backend.waits.size() >= 3) {
    opening.open = Seconds(backend.waits[0] - asked);
    opening.typeAhead = Seconds(backend.waits[2] - backend.waits[0]);
  }
  return opening;
}

}  // namespace

int main(int argc, char** argv) {
  std::size_t count = 60000;
  if (argc == 3 && std::strcmp(argv[1], "--files") == 0) count = std::strtoul(argv[2], nullptr, 10);
  char pattern[] = "/tmp/quillmark-file-list-bench-XXXXXX";
  const fs::path dir = mkdtemp(pattern);
  RecordTexts texts;
  texts.fill("1");
  texts[0] = "Benchmark Company";
  texts[1] = "BNCH";
  texts[2] = "12/31/23";
  const std::string company = quillmark::analysis::CompanyFileText(texts);
  // The name found by typing sorts last, so the list is searched whole.
  for (std::size_t i = 0; i < count; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, i + 1 == count ? "zz%06zu.qmk" : "c%06zu.qmk", i);
    std::FILE* f = std::fopen((dir / name).c_str(), "w");
    std::fwrite(company.data(), 1, company.size(), f);
    std::fclose(f);
  }
  double best = 1e9, worst = 0, typeAhead = 0;
  std::string chosen;
  for (int i = 0; i < 5; ++i) {
    const Opening opening = Open(dir.string());
    best = std::min(best, opening.open);
    worst = std::max(worst, opening.open);
    typeAhead = std::max(typeAhead, opening.typeAhead);
    chosen = opening.chosen;
  }
  fs::remove_all(dir);
  std::printf("%zu company files in one folder, the list of company files\n", count);
  std::printf("  opened, drawn, waiting  best %.4f s, worst %.4f s (target 0.2 s: %s)\n", best,
              worst, worst <= 0.2 ? "met" : "MISSED");
  std::printf("  typing \"zz\" to the last name  %.4f s for both keys, chose %s\n", typeAhead,
              chosen.c_str());
  char last[32];
  std::snprintf(last, sizeof last, "zz%06zu.qmk", count - 1);
  return chosen == last ? 0 : 1;
}
