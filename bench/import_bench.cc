// Measures `quillmark import` of a synthetic bulk companyfacts archive on
// all cores against the floor (a process, bench/inflate_floor.cc, only
// inflating the same members on the same threads) and against
// bench/import_select.py, a Python script doing the same selection with
// zipfile and json in one process. Reports the times, the two ratios and
// quillmark's peak memory next to the largest member.
//
// The archive has the real one's shape: members of 50 KB to 20 MB (sizes
// drawn log-normally around a median of 1 MB), each a document of a few
// hundred tags of which about twenty are the ones the import reads, with
// ten fiscal years of 10-K facts (each 10-K repeating the years before as
// comparatives, some restated) and 10-Q facts (a quarter and a year to date
// ending on one day). It is made once and kept in the work folder.
//
//   import_bench QUILLMARK [--companies N] [--jobs N] [--work DIR] [--no-python]
//
// Company files go to a folder under /dev/shm when it exists, so that the
// disk's flushes (the careful writer syncs every file) do not hide the
// reading.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zip.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "launcher.h"
#include "sources/zip_archive.h"

namespace {

using quillmark::bench::Launcher;
using quillmark::bench::Measured;

namespace fs = std::filesystem;

class Numbers {
 public:
  explicit Numbers(std::uint64_t seed) : state_(seed) {}
  std::uint64_t Next() {
    state_ = state_ * 6364136223846793005ULL + 1442695040888963407ULL;
    return state_ >> 33;
  }
  double Uniform() { return static_cast<double>(Next() % 1000000 + 1) / 1000001.0; }
  double Normal() {  // Box-Muller
    return std::sqrt(-2.0 * std::log(Uniform())) * std::cos(6.283185307179586 * Uniform());
  }

 private:
  std::uint64_t state_;
};

struct TagShape {
  const char* name;
  bool period;  // over a period, else at an instant
  const char* unit;
};

// The tags the import reads, as most filers report them.
constexpr TagShape kUsedTags[] = {
    {"Revenues", true, "USD"},
    {"NetIncomeLoss", true, "USD"},
    {"Assets", false, "USD"},
    {"AssetsCurrent", false, "USD"},
    {"LiabilitiesCurrent", false, "USD"},
    {"Liabilities", false, "USD"},
    {"LiabilitiesAndStockholdersEquity", false, "USD"},
    {"StockholdersEquity", false, "USD"},
    {"PropertyPlantAndEquipmentNet", false, "USD"},
    {"AccountsReceivableNetCurrent", false, "USD"},
    {"InventoryNet", false, "USD"},
    {"OperatingIncomeLoss", true, "USD"},
    {"InterestExpense", true, "USD"},
    {"PreferredStockValue", false, "USD"},
    {"CommonStockSharesOutstanding", false, "shares"},
    {"CommonStockDividendsPerShareDeclared", true, "USD/shares"},
    {"ProfitLoss", true, "USD"},
    {"RevenueFromContractWithCustomerExcludingAssessedTax", true, "USD"},
    {"InterestExpenseDebt", true, "USD"},
};

// Ten years for the larger filers, two for the smallest.
constexpr int kLastYear = 2021;

std::string Date(int year, int month, int day) {
  char text[40];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d", year, month, day);
  return text;
}

std::string Accn(std::uint64_t cik, int year, int filing) {
  char text[32];
  std::snprintf(text, sizeof text, "%010llu-%02d-%06d", static_cast<unsigned long long>(cik),
                year % 100, filing);
  return text;
}

void AddFact(std::string& out, bool& first, const std::string& start, const std::string& end,
             const std::string& value, const std::string& accn, int fy, const char* fp,
             const char* form, const std::string& filed) {
  out += first ? "\n" : ",\n";
  first = false;
  out += "{";
  if (!start.empty()) out += "\"start\":\"" + start + "\",";
  out += "\"end\":\"" + end + "\",\"val\":" + value + ",\"accn\":\"" + accn +
         "\",\"fy\":" + std::to_string(fy) + ",\"fp\":\"" + fp + "\",\"form\":\"" + form +
         "\",\"filed\":\"" + filed + "\",\"frame\":\"CY" + end.substr(0, 4) + "\"}";
}

// One tag's facts: each year's 10-K with two comparatives (one in four
// restated), and three 10-Qs with a quarter and a year to date.
void AddTag(std::string& out, Numbers& numbers, std::uint64_t cik, const TagShape& shape,
            int firstYear, int repeats) {
  out += "\"" + std::string(shape.name) +
         "\":{\"label\":\"A label of some length\",\"description\":\"A description as long as the "
         "taxonomy's, which tells in a sentence or two what the element means and how it is "
         "measured.\",\"units\":{\"" +
         shape.unit + "\":[";
  bool first = true;
  const bool perShare = std::strcmp(shape.unit, "USD/shares") == 0;
  const auto value = [&](int year, int quarter) {
    if (perShare)
      return std::to_string(year % 3) + "." + std::to_string(10 + (year + quarter) % 90);
    // Figures as random as real ones, so that the archive compresses as
    // the real one does (about ten to one), not as a repeated text.
    return std::to_string((cik % 1000 + 1) * 1000000 + static_cast<std::uint64_t>(year - quarter) +
                          numbers.Next() % 100000000000ULL);
  };
  for (int r = 0; r < repeats; ++r) {
    for (int year = firstYear; year <= kLastYear; ++year) {
      const std::string filed = Date(year + 1, 2, 20), accn = Accn(cik, year + 1, 1);
      for (int back = 0; back <= (shape.period ? 2 : 1); ++back) {
        const int y = year - back;
        std::string v = value(y, 0);
        if (back > 0 && numbers.Next() % 4 == 0) v = value(y, 9);  // restated
        AddFact(out, first, shape.period ? Date(y, 1, 1) : "", Date(y, 12, 31), v, accn, year, "FY",
                "10-K", filed);
      }
      for (int quarter = 1; quarter <= 3; ++quarter) {
        const std::string qEnd = Date(year, quarter * 3, quarter == 1 ? 31 : 30);
        const std::string qFiled = Date(year, quarter * 3 + 1, 28),
                          qAccn = Accn(cik, year, quarter + 1);
        const char* fp = quarter == 1 ? "Q1" : quarter == 2 ? "Q2" : "Q3";
        if (shape.period) {
          AddFact(out, first, Date(year, quarter * 3 - 2, 1), qEnd, value(year, quarter), qAccn,
                  year, fp, "10-Q", qFiled);
          if (quarter > 1) {
            AddFact(out, first, Date(year, 1, 1), qEnd, value(year, quarter + 4), qAccn, year, fp,
                    "10-Q", qFiled);
          }
        } else {
          AddFact(out, first, "", qEnd, value(year, quarter), qAccn, year, fp, "10-Q", qFiled);
        }
      }
    }
  }
  out += "]}}";
}

std::string Document(std::uint64_t cik, std::size_t targetBytes, Numbers& numbers) {
  std::string out = "{\"cik\":" + std::to_string(cik) + ",\"entityName\":\"Synthetic Company " +
                    std::to_string(cik) + "\",\"facts\":{\"dei\":{";
  out += "\"EntityCommonStockSharesOutstanding\":{\"label\":\"Shares\",\"units\":{\"shares\":[";
  bool first = true;
  const int firstYear =
      kLastYear - static_cast<int>(std::clamp<std::size_t>(targetBytes / 150000, 1, 9));
  for (int year = firstYear; year <= kLastYear; ++year) {
    for (int cls = 0; cls < 2; ++cls) {
      AddFact(out, first, "", Date(year + 1, 2, 10),
              std::to_string(1000000 + cik + static_cast<std::uint64_t>(cls) * 5000),
              Accn(cik, year + 1, 1), year, "FY", "10-K", Date(year + 1, 2, 20));
    }
  }
  out += "]}}},\"us-gaap\":{";
  // About a fortieth of the size per filler tag, a few hundred tags at most.
  const std::size_t fillerTags =
      std::min<std::size_t>(400, std::max<std::size_t>(60, targetBytes / 12000));
  std::size_t usedLeft = std::size(kUsedTags);
  for (std::size_t tag = 0; out.size() < targetBytes || usedLeft > 0; ++tag) {
    if (tag > 0) out += ",";
    // The used tags spread among the others.
    if (usedLeft > 0 && (tag % 9 == 4 || out.size() >= targetBytes)) {
      AddTag(out, numbers, cik, kUsedTags[std::size(kUsedTags) - usedLeft--], firstYear, 1);
      continue;
    }
    const std::size_t left = targetBytes > out.size() ? targetBytes - out.size() : 0;
    const int repeats = static_cast<int>(std::max<std::size_t>(1, left / fillerTags / 9000));
    const TagShape filler{nullptr, tag % 2 == 0, "USD"};
    const std::string name = "SyntheticElement" + std::to_string(tag);
    TagShape named = filler;
    named.name = name.c_str();
    AddTag(out, numbers, cik, named, firstYear, repeats);
  }
  out += "}}}\n";
  return out;
}

// A member made on demand for libzip.
struct Member {
  std::uint64_t cik;
  std::size_t target;
  std::string text;
  std::size_t offset;
  std::size_t made;  // its size once made
};

zip_int64_t MemberSource(void* data, void* buffer, zip_uint64_t length, zip_source_cmd_t command) {
  auto* member = static_cast<Member*>(data);
  switch (command) {
    case ZIP_SOURCE_OPEN: {
      Numbers numbers(member->cik);
      member->text = Document(member->cik, member->target, numbers);
      member->made = member->text.size();
      member->offset = 0;
      return 0;
    }
    case ZIP_SOURCE_READ: {
      const std::size_t n = std::min<std::size_t>(length, member->text.size() - member->offset);
      std::memcpy(buffer, member->text.data() + member->offset, n);
      member->offset += n;
      return static_cast<zip_int64_t>(n);
    }
    case ZIP_SOURCE_CLOSE: member->text = std::string(); return 0;
    case ZIP_SOURCE_STAT: {
      auto* stat = static_cast<zip_stat_t*>(buffer);
      zip_stat_init(stat);
      return 0;
    }
    case ZIP_SOURCE_ERROR: std::memset(buffer, 0, 2 * sizeof(int)); return 2 * sizeof(int);
    case ZIP_SOURCE_FREE: return 0;
    case ZIP_SOURCE_SUPPORTS:
      return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE,
                                            ZIP_SOURCE_STAT, ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, -1);
    default: return -1;
  }
}

double Seconds(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

}  // namespace

int main(int argc, char* argv[]) {
  if (argc < 2) {
    std::fprintf(stderr,
                 "usage: import_bench QUILLMARK [--companies N] [--work DIR] [--no-python]\n");
    return 2;
  }
  const std::string quillmark = argv[1];
  int companies = 2000;
  std::string work = (fs::temp_directory_path() / "quillmark-import-bench").string();
  bool python = true;
  int jobs = 0;  // the cores
  for (int i = 2; i < argc; ++i) {
    const std::string option = argv[i];
    if (option == "--companies" && i + 1 < argc) {
      companies = std::atoi(argv[++i]);
    } else if (option == "--work" && i + 1 < argc) {
      work = argv[++i];
    } else if (option == "--jobs" && i + 1 < argc) {
      jobs = std::atoi(argv[++i]);
    } else if (option == "--no-python") {
      python = false;
    } else {
      std::fprintf(stderr, "import_bench: unknown argument '%s'\n", option.c_str());
      return 2;
    }
  }
  const Launcher launcher;
  fs::create_directories(work);
  const std::string archivePath = work + "/companyfacts-" + std::to_string(companies) + ".zip";
  std::size_t largest = 0;
  if (!fs::exists(archivePath)) {
    const auto start = std::chrono::steady_clock::now();
    int error = 0;
    zip_t* archive = zip_open((archivePath + ".part").c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!archive) return std::fprintf(stderr, "import_bench: cannot make the archive\n"), 1;
    // Each member's document is made when libzip asks for it and dropped
    // once compressed, so memory holds one document at a time.
    std::vector<Member> members;
    Numbers sizes(2026);
    for (int company = 0; company < companies; ++company) {
      const double size = std::exp(std::log(1e6) + sizes.Normal());
      members.push_back({100000 + static_cast<std::uint64_t>(company) * 37,
                         static_cast<std::size_t>(std::clamp(size, 50e3, 20e6)),
                         {},
                         0,
                         0});
    }
    for (Member& member : members) {
      char name[32];
      std::snprintf(name, sizeof name, "CIK%010llu.json",
                    static_cast<unsigned long long>(member.cik));
      zip_source_t* source = zip_source_function(archive, MemberSource, &member);
      zip_file_add(archive, name, source, 0);
    }
    std::size_t total = 0;
    zip_close(archive);
    for (const Member& member : members) total += member.made;
    fs::rename(archivePath + ".part", archivePath);
    std::printf("made %s: %d members, %.0f MB inflated, %.0f MB on disk, in %.0f s\n",
                archivePath.c_str(), companies, static_cast<double>(total) / 1e6,
                static_cast<double>(fs::file_size(archivePath)) / 1e6, Seconds(start));
  }
  {
    int error = 0;
    zip_t* archive = zip_open(archivePath.c_str(), ZIP_RDONLY, &error);
    const zip_int64_t entries = archive ? zip_get_num_entries(archive, 0) : 0;
    std::size_t total = 0;
    std::vector<std::size_t> sizes;
    for (zip_int64_t i = 0; i < entries; ++i) {
      zip_stat_t stat;
      zip_stat_index(archive, static_cast<zip_uint64_t>(i), 0, &stat);
      sizes.push_back(stat.size);
      total += stat.size;
      largest = std::max<std::size_t>(largest, stat.size);
    }
    if (archive) zip_discard(archive);
    std::sort(sizes.begin(), sizes.end());
    if (sizes.empty()) return std::fprintf(stderr, "import_bench: the archive is empty\n"), 1;
    std::printf(
        "archive: %zu members, %.0f MB inflated; smallest %.2f MB, median %.2f MB, largest %.2f "
        "MB\n",
        sizes.size(), static_cast<double>(total) / 1e6, static_cast<double>(sizes.front()) / 1e6,
        static_cast<double>(sizes[sizes.size() / 2]) / 1e6, static_cast<double>(largest) / 1e6);
  }

  const int threads =
      jobs > 0 ? jobs : static_cast<int>(std::max(1U, std::thread::hardware_concurrency()));
  // As quillmark import does: the workers' libzip converts each member's
  // time with mktime, which with TZ unset looks at /etc/localtime on each
  // call, under a lock.
  if (std::getenv("TZ") == nullptr) setenv("TZ", ":/etc/localtime", 0);
  const quillmark::sources::ZipArchive archive(archivePath);
  const auto floorRun = [&] {
    const auto start = std::chrono::steady_clock::now();
    archive.ForEachMember(threads, [](const quillmark::sources::ArchiveMember&) {});
    return Seconds(start);
  };
  floorRun();  // the archive into the page cache
  const double floorInside = std::min(floorRun(), floorRun());
  // The floor the import is held to: a process that only inflates, timed as
  // the import is, its start and the archive's listing included.
  double floor = 1e30;
  for (int round = 0; round < 3; ++round) {
    floor = std::min(
        floor,
        launcher.Run({QUILLMARK_INFLATE_FLOOR, archivePath, std::to_string(threads)}).seconds);
  }

  const std::string outBase = (fs::exists("/dev/shm") ? std::string("/dev/shm") : work) +
                              "/quillmark-import-bench-" + std::to_string(getpid());
  double best = 1e30;
  long peak = 0;
  for (int round = 0; round < 3; ++round) {
    fs::remove_all(outBase);
    fs::create_directories(outBase);
    const Measured run = launcher.Run(
        {quillmark, "import", "-q", "-j", std::to_string(threads), "-d", outBase, archivePath});
    if (!WIFEXITED(run.status) || WEXITSTATUS(run.status) != 0) {
      std::fprintf(stderr, "import_bench: quillmark import failed\n");
      return 1;
    }
    best = std::min(best, run.seconds);
    peak = std::max(peak, run.peakKiB);
  }
  // The same reading and choosing with no year kept: no file written.
  double readOnly = 1e30;
  for (int round = 0; round < 3; ++round) {
    readOnly =
        std::min(readOnly, launcher
                               .Run({quillmark, "import", "-q", "-j", std::to_string(threads),
                                     "--year", "1", "-d", outBase, archivePath})
                               .seconds);
  }
  std::size_t files = 0;
  for ([[maybe_unused]] const auto& entry : fs::directory_iterator(outBase)) ++files;
  std::printf(
      "floor (a process inflating only, %d threads): %.2f s (the inflating alone, timed inside "
      "this benchmark: %.2f s)\n",
      threads, floor, floorInside);
  std::printf(
      "quillmark import -j %d: %.2f s, %zu company files, %.2fx the floor (target at most 1.5x)\n",
      threads, best, files, best / floor);
  std::printf(
      "reading and choosing only (no year kept, no file written): %.2f s, %.2fx the floor\n",
      readOnly, readOnly / floor);
  std::printf("peak memory: %.0f MB (%d threads, largest member %.1f MB)\n",
              static_cast<double>(peak) / 1024.0, threads, static_cast<double>(largest) / 1e6);
  if (python) {
    fs::remove_all(outBase + "-py");
    fs::create_directories(outBase + "-py");
    const Measured run =
        launcher.Run({"python3", QUILLMARK_IMPORT_SELECT, archivePath, outBase + "-py"});
    std::size_t pyFiles = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(outBase + "-py")) ++pyFiles;
    std::printf(
        "python3 import_select.py: %.2f s, %zu company files; quillmark %.1fx faster (target at "
        "least 20x)\n",
        run.seconds, pyFiles, run.seconds / best);
    fs::remove_all(outBase + "-py");
  }
  fs::remove_all(outBase);
  return 0;
}
