// Fuzz target: an arbitrary company file given to the command line, as
// `quillmark report` in each format, `quillmark compare` and `quillmark
// history` read it, in this process, with standard output and error
// captured.
//
// Each command reads the fuzzed file twice, with a good file between them.
// Whatever the file holds, the exit code is 0 when the company file reader
// accepts it and 1 when it refuses it; standard error has exactly one line
// per refused file and nothing else; the CSV is a strict RFC 4180 table and
// the JSON a document that parses, each with one record per file read.
//
// The files live in a scratch directory made once per process and removed
// at its end.
#include <sys/mman.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/company_file.h"
#include "cli/command_line.h"

namespace {

namespace fs = std::filesystem;
using quillmark::analysis::kCompanyFileMaxBytes;

// The worked example, which every reader accepts.
constexpr std::string_view kGoodFile = R"({
  "Format": "Quillmark company file", "Version": 1,
  "CompanyName": "Example Corporation", "Ticker": "EXC", "DataDate": "12/31/89",
  "StockPrice": "50", "Dividend": "2", "SharesOutstanding": "10", "GrossIncome": "200",
  "NetIncome": "25", "TotalAssets": "400", "CurrentAssets": "150", "CurrentLiabilities": "75",
  "StockholderEquity": "250", "FixedAssets": "180", "AccountsReceivable": "36",
  "Inventory": "50", "TotalDebt": "100", "IncomeBeforeInterestAndTaxes": "40",
  "InterestExpense": "8", "PreferredStockObligation": "0"
})";

[[noreturn]] void Fail(const std::string& what, const std::string& output) {
  std::fprintf(stderr, "invariant broken: %s\n%s\n", what.c_str(), output.c_str());
  std::abort();
}

struct Files {
  std::string fuzzed, good, directory;
};

void WriteFile(const std::string& path, std::string_view contents) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(contents.data(), static_cast<std::streamsize>(contents.size()));
  if (!out.flush()) Fail("cannot write " + path, "");
}

const Files& ScratchFiles() {
  // Never destroyed, so that it outlasts the handler that removes the files.
  static const Files& files = *[] {
    std::string pattern = (fs::temp_directory_path() / "quillmark-cli-fuzz-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) Fail("cannot make a scratch directory", "");
    auto* made = new Files{pattern + "/fuzzed.qmk", pattern + "/good.qmk", pattern};
    WriteFile(made->good, kGoodFile);
    std::atexit([] {
      std::error_code ignored;
      fs::remove_all(ScratchFiles().directory, ignored);
    });
    return made;
  }();
  return files;
}

struct Run {
  int status = 0;
  std::string out, err;
};

std::string Drain(int fd) {
  std::string text;
  lseek(fd, 0, SEEK_SET);
  char buffer[65536];
  for (ssize_t n; (n = read(fd, buffer, sizeof buffer)) > 0;)
    text.append(buffer, static_cast<std::size_t>(n));
  return text;
}

// Runs the command line on `args` with standard output and error each sent
// to a file in memory.
Run RunCaptured(std::vector<std::string> args) {
  std::vector<char*> argv;
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  std::fflush(stdout);
  std::fflush(stderr);
  const int savedOut = dup(STDOUT_FILENO), savedErr = dup(STDERR_FILENO);
  const int out = memfd_create("stdout", 0), err = memfd_create("stderr", 0);
  if (savedOut < 0 || savedErr < 0 || out < 0 || err < 0) Fail("cannot capture the output", "");
  dup2(out, STDOUT_FILENO);
  dup2(err, STDERR_FILENO);
  Run run;
  run.status = quillmark::cli::RunCommandLine(static_cast<int>(args.size()), argv.data());
  std::fflush(stdout);
  std::fflush(stderr);
  dup2(savedOut, STDOUT_FILENO);
  dup2(savedErr, STDERR_FILENO);
  run.out = Drain(out);
  run.err = Drain(err);
  for (int fd : {savedOut, savedErr, out, err}) close(fd);
  return run;
}

// The records of a table as RFC 4180 writes one: fields separated by commas,
// records ended by CRLF or LF, a field either plain (no comma, quote or line
// end) or quoted, with a quote inside doubled. Nothing when it is not such a
// table or its records differ in their number of fields.
std::optional<std::size_t> CsvRecords(std::string_view text) {
  std::size_t records = 0, fields = 0, expected = 0;
  std::size_t at = 0;
  while (at < text.size()) {
    if (text[at] == '"') {
      for (++at;; ++at) {
        if (at >= text.size()) return std::nullopt;  // an unended quote
        if (text[at] != '"') continue;
        if (at + 1 < text.size() && text[at + 1] == '"') {
          ++at;
          continue;
        }
        ++at;
        break;
      }
    } else {
      while (at < text.size() && text[at] != ',' && text[at] != '\n' && text[at] != '\r') {
        if (text[at] == '"') return std::nullopt;  // a quote inside a plain field
        ++at;
      }
    }
    ++fields;
    if (at < text.size() && text[at] == ',') {
      ++at;
      continue;
    }
    if (at < text.size() && text[at] == '\r') ++at;
    if (at >= text.size() || text[at] != '\n')
      return std::nullopt;  // unended, or junk after a quote
    ++at;
    if (records == 0) expected = fields;
    if (fields != expected) return std::nullopt;
    ++records;
    fields = 0;
  }
  return records;
}

std::size_t Lines(const std::string& text) {
  return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
}

void Check(const char* command, const Run& run, bool accepted) {
  const std::string what = std::string(command) + ": ";
  const std::string output = run.err + run.out.substr(0, 2000);
  if (run.status != (accepted ? 0 : 1)) Fail(what + "wrong exit status", output);
  const std::size_t badLines = accepted ? 0 : 2;
  if (Lines(run.err) != badLines || (!run.err.empty() && run.err.back() != '\n')) {
    Fail(what + "not one line on standard error per refused file", output);
  }
  if (!accepted && run.err.find("fuzzed.qmk: ") == std::string::npos) {
    Fail(what + "the message does not name the file", output);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view document(reinterpret_cast<const char*>(data), size);
  const Files& files = ScratchFiles();
  WriteFile(files.fuzzed, document);
  const bool accepted =
      size <= kCompanyFileMaxBytes && quillmark::analysis::ParseCompanyFile(document).texts;
  const std::size_t records = accepted ? 3 : 1;
  const auto command = [&files](std::vector<std::string> args) {
    args.insert(args.begin(), "quillmark");
    args.insert(args.end(), {files.fuzzed, files.good, files.fuzzed});
    return RunCaptured(std::move(args));
  };

  Check("report", command({"report"}), accepted);

  const Run csv = command({"report", "--format", "csv"});
  Check("report --format csv", csv, accepted);
  const std::optional<std::size_t> csvRecords = CsvRecords(csv.out);
  if (!csvRecords) Fail("the CSV does not parse", csv.out);
  if (*csvRecords != records + 1) Fail("not a header and a CSV record per file read", csv.out);

  const Run json = command({"report", "--format", "json"});
  Check("report --format json", json, accepted);
  const nlohmann::json parsed = nlohmann::json::parse(json.out, nullptr, false);
  if (parsed.is_discarded()) Fail("the JSON does not parse", json.out);
  if (!parsed.is_array() || parsed.size() != records) {
    Fail("not a JSON record per file read", json.out);
  }

  Check("compare", command({"compare", "--color", "never", "--width", "100"}), accepted);
  // The good file has a period end, so history always has a year to show.
  Check("history", command({"history", "--color", "never", "--width", "100"}), accepted);
  const Run history = command({"history", "--format", "csv"});
  Check("history --format csv", history, accepted);
  if (!CsvRecords(history.out)) Fail("history's CSV does not parse", history.out);
  return 0;
}
