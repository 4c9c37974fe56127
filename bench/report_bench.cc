// Measures `quillmark report --format csv` over many generated company files
// next to jq computing the same 26 figures from the same files, each in one
// run on one core with the files in the page cache (each command is run once
// before it is timed; the best of three runs counts). Reports companies per
// second of CPU time (the machine may be busy; wall time is shown too) for
// both, their ratio, and quillmark's peak memory for a tenth of the files and
// for all of them, whose difference is what report keeps of each company
// until the last is read (its texts packed and the few values growth needs:
// at most 400 bytes a company). Then the same over a screen (the
// question screening is for: price to earnings 10 to 25, return on equity
// 20% or more, debt to equity under 50%, best return first), whose rate
// should be report's own, and -o into a file for CSV and JSON, whose memory
// a company should again be that of report. Then the files as a folder
// operand and as a --files-from list, whose rate should be the command
// line's, and the folder into one SQLite database, its rows counted by
// sqlite3. Last, the same number of files as five years of each company,
// where every growth figure finds its earlier years: report's rate there,
// and with --baseline, next to another build on the same files, run by
// turns with it, which it should exceed in time by at most 15 %. For what
// growth adds, that build is the same sources without growth: report hands
// each file on as it reads it and writes no growth columns.
//
//   report_bench QUILLMARK [--files N] [--baseline OTHER_QUILLMARK]
//                                          (100000 files by default)
#include <fcntl.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "analysis/company.h"
#include "analysis/company_file.h"
#include "launcher.h"

namespace {

using quillmark::bench::Launcher;
using quillmark::bench::Measured;

namespace fs = std::filesystem;
using quillmark::analysis::CompanyFileText;
using quillmark::analysis::kRecordTexts;
using quillmark::analysis::RecordTexts;

// A small deterministic generator, so every run reads the same files.
class Numbers {
 public:
  std::uint64_t Next() {
    state_ = state_ * 6364136223846793005ULL + 1442695040888963407ULL;
    return state_ >> 33;
  }
  // A figure text: mostly a whole number, some with decimals, one in
  // twenty 0 so that zero guards apply.
  std::string Figure(std::uint64_t limit) {
    const std::uint64_t pick = Next() % 20;
    if (pick == 0) return "0";
    const std::uint64_t whole = 1 + Next() % limit;
    if (pick < 5) return std::to_string(whole) + "." + std::to_string(Next() % 100);
    return std::to_string(whole);
  }

 private:
  std::uint64_t state_ = 1989;
};

RecordTexts Company(Numbers& numbers, int index) {
  RecordTexts texts;
  texts[0] = "Company " + std::to_string(index);
  texts[1] = "C" + std::to_string(index % 10000);
  texts[2] = "12/31/" + std::to_string(80 + index % 20);
  texts[3] = numbers.Figure(9999);  // price and dividend: 8 characters at most
  texts[4] = numbers.Figure(99);
  for (int i = 5; i < kRecordTexts; ++i) texts[i] = numbers.Figure(100000000);
  return texts;
}

// The same number of companies as five years each, 2019 to 2023, under
// tickers of their own; sales, income and equity grow most years.
RecordTexts CompanyYear(Numbers& numbers, int index) {
  RecordTexts texts = Company(numbers, index);
  const int company = index / 5;
  constexpr char kDigits[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  std::string ticker = "F";
  for (int rest = company, i = 0; i < 4; ++i, rest /= 36) ticker += kDigits[rest % 36];
  texts[0] = "Firm " + std::to_string(company);
  texts[1] = ticker;
  texts[2] = "12/31/" + std::to_string(19 + index % 5);
  return texts;
}

// Once to warm the cache, then the best of three.
Measured Best(const Launcher& launcher, const std::vector<std::string>& argv) {
  Measured best = launcher.Run(argv);
  for (int i = 0; i < 3; ++i) {
    const Measured m = launcher.Run(argv);
    if (m.status != best.status || m.cpuSeconds < best.cpuSeconds) best = m;
  }
  return best;
}

// What a command line of these arguments takes in the process: the texts
// and the pointers to them, which the kernel copies in before it starts.
long ArgumentKiB(const std::vector<std::string>& argv) {
  std::size_t bytes = 0;
  for (const std::string& a : argv) bytes += a.size() + 1 + sizeof(char*);
  return static_cast<long>(bytes / 1024);
}

// Two commands run by turns, each once to warm the cache and then the best
// of five: a machine whose speed drifts during the runs slows both alike.
std::pair<Measured, Measured> BestByTurns(const Launcher& launcher,
                                          const std::vector<std::string>& first,
                                          const std::vector<std::string>& second) {
  std::pair<Measured, Measured> best = {launcher.Run(first), launcher.Run(second)};
  const auto keep = [](Measured& kept, const Measured& m) {
    if (m.status != kept.status || m.cpuSeconds < kept.cpuSeconds) kept = m;
  };
  for (int i = 0; i < 5; ++i) {
    keep(best.first, launcher.Run(first));
    keep(best.second, launcher.Run(second));
  }
  return best;
}

std::vector<std::string> Command(std::vector<std::string> command,
                                 const std::vector<std::string>& files, std::size_t count) {
  command.insert(command.end(), files.begin(), files.begin() + static_cast<long>(count));
  return command;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: report_bench QUILLMARK [--files N]\n");
    return 2;
  }
  const std::string quillmark = fs::absolute(argv[1]);
  std::size_t count = 100000;
  std::string baseline;
  for (int i = 2; i + 1 < argc; i += 2) {
    if (std::strcmp(argv[i], "--files") == 0) count = std::strtoul(argv[i + 1], nullptr, 10);
    if (std::strcmp(argv[i], "--baseline") == 0) baseline = fs::absolute(argv[i + 1]);
  }

  // One core for both commands; room for a command line of all the names
  // (the kernel allows a quarter of the stack limit).
  cpu_set_t one;
  CPU_ZERO(&one);
  CPU_SET(sched_getcpu(), &one);
  sched_setaffinity(0, sizeof one, &one);
  rlimit stack{};
  getrlimit(RLIMIT_STACK, &stack);
  stack.rlim_cur = std::max<rlim_t>(stack.rlim_cur, 256UL << 20);
  if (stack.rlim_max != RLIM_INFINITY) stack.rlim_cur = std::min(stack.rlim_cur, stack.rlim_max);
  setrlimit(RLIMIT_STACK, &stack);

  char pattern[] = "/tmp/quillmark-report-bench-XXXXXX";
  const fs::path dir = mkdtemp(pattern);
  fs::current_path(dir);
  Launcher launcher;
  Numbers numbers;
  // `count` files named after `prefix`, the texts of each made by `make`.
  const auto writeFiles = [&](char prefix, RecordTexts (*make)(Numbers&, int)) {
    std::vector<std::string> names;
    for (std::size_t i = 0; i < count; ++i) {
      char name[32];
      std::snprintf(name, sizeof name, "%c%06zu.qmk", prefix, i);
      names.emplace_back(name);
      std::FILE* f = std::fopen(name, "w");
      const std::string text = CompanyFileText(make(numbers, static_cast<int>(i)));
      std::fwrite(text.data(), 1, text.size(), f);
      std::fclose(f);
    }
    return names;
  };
  const std::vector<std::string> files = writeFiles('c', Company);
  const std::vector<std::string> yearFiles = writeFiles('y', CompanyYear);

  const std::vector<std::string> all =
      Command({quillmark, "report", "--format", "csv"}, files, count);
  const std::vector<std::string> aTenth = Command({quillmark, "report", "--format", "csv"}, files,
                                                  std::max<std::size_t>(1, count / 10));
  const Measured ours = Best(launcher, all);
  const Measured tenth = Best(launcher, aTenth);
  const Measured jq =
      Best(launcher, Command({"jq", "-r", "-f", QUILLMARK_REPORT_JQ}, files, count));
  const Measured screened =
      Best(launcher,
           Command({quillmark, "report", "--format", "csv", "--where", "pe >= 10", "--where",
                    "pe <= 25", "--where", "roe >= 20", "--where", "de < 50", "--sort", "-roe"},
                   files, count));
  // Sorted without a top count, every company is kept until the end.
  const std::vector<std::string> sortAll =
      Command({quillmark, "report", "--format", "csv", "--sort", "-roe"}, files, count);
  const std::vector<std::string> sortATenth =
      Command({quillmark, "report", "--format", "csv", "--sort", "-roe"}, files,
              std::max<std::size_t>(1, count / 10));
  const Measured sorted = Best(launcher, sortAll);
  const Measured sortedTenth = Best(launcher, sortATenth);
  // -o into a file beside the company files: its peak memory, less the
  // command line, for all the files and for a tenth of them.
  struct FileOutput {
    const char* format;
    long ownKiB = 0;
    long tenthOwnKiB = 0;
    int status = 0;
  };
  std::vector<FileOutput> fileOutputs = {{"csv"}, {"json"}};
  for (FileOutput& output : fileOutputs) {
    const std::vector<std::string> options = {quillmark,     "report", "--format",
                                              output.format, "-o",     "out"};
    const std::vector<std::string> toAll = Command(options, files, count);
    const std::vector<std::string> toATenth =
        Command(options, files, std::max<std::size_t>(1, count / 10));
    const Measured forAll = Best(launcher, toAll);
    const Measured forATenth = Best(launcher, toATenth);
    output.ownKiB = forAll.peakKiB - ArgumentKiB(toAll);
    output.tenthOwnKiB = forATenth.peakKiB - ArgumentKiB(toATenth);
    output.status = std::max(forAll.status, forATenth.status);
  }
  const std::vector<std::string> yearsCommand =
      Command({quillmark, "report", "--format", "csv"}, yearFiles, count);
  Measured years;
  Measured yearsBaseline;
  if (baseline.empty()) {
    years = Best(launcher, yearsCommand);
  } else {
    std::tie(years, yearsBaseline) = BestByTurns(
        launcher, yearsCommand, Command({baseline, "report", "--format", "csv"}, yearFiles, count));
  }
  // The same files as a folder (links to them, apart from the years' files)
  // and as a list, and the folder as one database.
  fs::create_directory("folder");
  for (const std::string& file : files) fs::create_hard_link(file, "folder/" + file);
  {
    std::FILE* list = std::fopen("list", "w");
    for (const std::string& file : files) std::fprintf(list, "%s\n", file.c_str());
    std::fclose(list);
  }
  const Measured folder = Best(launcher, {quillmark, "report", "--format", "csv", "folder"});
  const Measured listed =
      Best(launcher, {quillmark, "report", "--format", "csv", "--files-from", "list"});
  const Measured database =
      Best(launcher, {quillmark, "report", "--format", "sqlite", "-o", "all.db", "folder"});
  std::string rows = "?";
  if (std::FILE* pipe = ::popen("sqlite3 all.db 'SELECT count(*) FROM companies' 2>&1", "r")) {
    char text[64] = {};
    if (std::fgets(text, sizeof text, pipe) != nullptr)
      rows = std::string(text, std::strcspn(text, "\n"));
    ::pclose(pipe);
  }
  fs::current_path("/");
  fs::remove_all(dir);
  // Peak memory less the command line, which the kernel copies in and which
  // grows with the names given.
  const long ownKiB = ours.peakKiB - ArgumentKiB(all);
  const long tenthOwnKiB = tenth.peakKiB - ArgumentKiB(aTenth);

  // Rates are of CPU time, the time the command itself took on its core;
  // wall time is shown too, as it is on a busy machine.
  const double n = static_cast<double>(count);
  const double ourRate = n / ours.cpuSeconds, jqRate = n / jq.cpuSeconds;
  std::printf("%zu company files, one core, warm cache, best of 3 (rates of CPU time)\n", count);
  std::printf(
      "  quillmark report --format csv  %7.3f s CPU %7.3f s wall  %9.0f companies/s  exit %d\n",
      ours.cpuSeconds, ours.seconds, ourRate, ours.status);
  std::printf(
      "    peak memory %ld KiB, %ld KiB without the command line"
      " (a tenth of the files: %ld KiB, %ld KiB)\n",
      ours.peakKiB, ownKiB, tenth.peakKiB, tenthOwnKiB);
  std::printf(
      "  jq, the same 26 figures        %7.3f s CPU %7.3f s wall  %9.0f companies/s  exit %d\n",
      jq.cpuSeconds, jq.seconds, jqRate, jq.status);
  std::printf("    peak memory %ld KiB\n", jq.peakKiB);
  std::printf("  quillmark / jq                 %7.1f x\n", ourRate / jqRate);
  // What report keeps of a company until the last is read.
  const auto bytesACompany = [n](long allKiB, long tenthKiB) {
    return static_cast<double>(allKiB - tenthKiB) * 1024 / (n - n / 10);
  };
  const double kept = bytesACompany(ownKiB, tenthOwnKiB);
  std::printf("    %.0f bytes a company kept until the last is read\n", kept);
  std::printf("  targets: >= 150000 companies/s %s, >= 10x jq %s, <= 400 bytes a company %s\n",
              ourRate >= 150000 ? "met" : "MISSED", ourRate >= 10 * jqRate ? "met" : "MISSED",
              kept <= 400 ? "met" : "MISSED");
  const double screenedRate = n / screened.cpuSeconds;
  std::printf(
      "  report --format csv, screened  %7.3f s CPU %7.3f s wall  %9.0f companies/s  exit %d\n",
      screened.cpuSeconds, screened.seconds, screenedRate, screened.status);
  std::printf("    %.2f of report's rate, target >= 0.90 %s\n", screenedRate / ourRate,
              screenedRate >= 0.9 * ourRate ? "met" : "MISSED");
  std::printf(
      "  report --format csv, sorted    %7.3f s CPU %7.3f s wall  %9.0f companies/s  exit %d\n"
      "    peak memory %ld KiB without the command line (a tenth of the files: %ld KiB):"
      " %.0f bytes a company kept\n",
      sorted.cpuSeconds, sorted.seconds, n / sorted.cpuSeconds, sorted.status,
      sorted.peakKiB - ArgumentKiB(sortAll), sortedTenth.peakKiB - ArgumentKiB(sortATenth),
      static_cast<double>((sorted.peakKiB - ArgumentKiB(sortAll)) -
                          (sortedTenth.peakKiB - ArgumentKiB(sortATenth))) *
          1024 / (n - n / 10));
  const double folderRate = n / folder.cpuSeconds, listedRate = n / listed.cpuSeconds;
  std::printf(
      "  report --format csv FOLDER     %7.3f s CPU %7.3f s wall  %9.0f companies/s  exit %d\n"
      "    %.2f of the command line's rate, peak memory %ld KiB\n",
      folder.cpuSeconds, folder.seconds, folderRate, folder.status, folderRate / ourRate,
      folder.peakKiB);
  std::printf(
      "  report --format csv -T LIST    %7.3f s CPU %7.3f s wall  %9.0f companies/s  exit %d\n"
      "    %.2f of the command line's rate, peak memory %ld KiB\n",
      listed.cpuSeconds, listed.seconds, listedRate, listed.status, listedRate / ourRate,
      listed.peakKiB);
  std::printf(
      "  report --format sqlite -o all.db FOLDER  %7.3f s CPU %7.3f s wall  exit %d,"
      " %s rows (of %zu)\n",
      database.cpuSeconds, database.seconds, database.status, rows.c_str(), count);
  bool allExited = ours.status == 0 && jq.status == 0 && screened.status == 0 &&
                   sorted.status == 0 && folder.status == 0 && listed.status == 0 &&
                   database.status == 0 && rows == std::to_string(count);
  for (const FileOutput& output : fileOutputs) {
    const double outputKept = bytesACompany(output.ownKiB, output.tenthOwnKiB);
    std::printf(
        "  report --format %-4s -o FILE   peak memory %ld KiB without the command line"
        " (a tenth of the files: %ld KiB), %.0f bytes a company, <= 400 %s, exit %d\n",
        output.format, output.ownKiB, output.tenthOwnKiB, outputKept,
        outputKept <= 400 ? "met" : "MISSED", output.status);
    allExited = allExited && output.status == 0;
  }
  std::printf(
      "  five years a company, csv      %7.3f s CPU %7.3f s wall  %9.0f companies/s  exit %d\n",
      years.cpuSeconds, years.seconds, n / years.cpuSeconds, years.status);
  allExited = allExited && years.status == 0;
  if (!baseline.empty()) {
    const double added = years.cpuSeconds / yearsBaseline.cpuSeconds - 1;
    std::printf(
        "    the baseline %7.3f s CPU: growth adds %.1f %% to report's time, target <= 15 %% %s\n",
        yearsBaseline.cpuSeconds, 100 * added, added <= 0.15 ? "met" : "MISSED");
    allExited = allExited && yearsBaseline.status == 0;
  }
  return allExited ? 0 : 1;
}
