/*
 * Turns each name on the command line into a parsed company and lends it to a callback. A named
 * file and standard input both end in the same outcome type, so ForEachCompany treats them alike:
 * an outcome without texts gives its error as the reason to tell, while one with texts is wrapped
 * by CompanyInputOf and handed on at once. Nothing of a company is kept here once the callback
 * returns.
 */
#include "cli/company_input.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

#include <cerrno>
#include <cstring>
#include <utility>

#include "base/quoted_name.h"
#include "cli/options.h"

namespace quillmark::cli {
namespace {

analysis::CompanyFileOutcome Refused(std::string reason) {
  return {std::nullopt, std::move(reason), {}, {}};
}

analysis::CompanyFileOutcome ReadStandardInput() {
  // One byte past the limit tells a document that is too large.
  std::string document(analysis::kCompanyFileMaxBytes + 1, '\0');
  std::size_t got = 0;
  // A read may return fewer bytes than asked for, as from a pipe, so the loop goes on until the
  // end of input or a full buffer. A read interrupted by a signal is tried again.
  while (got < document.size()) {
    const ssize_t n = ::read(STDIN_FILENO, document.data() + got, document.size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return Refused(std::strerror(errno));
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  if (got > analysis::kCompanyFileMaxBytes) {
    return Refused("larger than " + std::to_string(analysis::kCompanyFileMaxBytes) + " bytes");
  }
  document.resize(got);
  return analysis::ParseCompanyFile(document);
}

}  // namespace

analysis::CompanyFileOutcome ReadCompanyInput(const std::string& name) {
  return name == kStandardInputName ? ReadStandardInput() : analysis::ReadCompanyFile(name);
}

std::string InputName(const std::string& name) {
  return name == kStandardInputName ? "standard input" : base::QuotedName(name);
}

CompanyInput CompanyInputOf(const std::string& name, const analysis::RecordTextViews& texts,
                            const analysis::CompanyRecord& record,
                            const analysis::CompanyOrigin& origin) {
  const analysis::TextSet blanks = analysis::BlankFigureTexts(texts);
  // The result refers to the four arguments instead of copying them, so they must outlive it.
  return {name, texts, record, origin, blanks, analysis::PeriodEndOf(record.DataDate)};
}

InputOutcome ForEachCompany(const CompanyFiles& files,
                            const std::function<void(const CompanyInput&)>& use) {
  InputOutcome outcome;
  outcome.allRead = ForEachCompanyName(
      files, [&](const std::string& name, NameEvent event) -> std::optional<std::string> {
        if (event == NameEvent::kExcluded) {
          outcome.excludedNamed = true;
          return std::nullopt;
        }
        const analysis::CompanyFileOutcome file = ReadCompanyInput(name);
        if (!file.texts) return file.error;
        // The views point into `file`, which lives until `use` has returned.
        const analysis::RecordTextViews texts = analysis::ViewsOf(*file.texts);
        use(CompanyInputOf(name, texts, file.record, file.origin));
        return std::nullopt;
      });
  return outcome;
}

}  // namespace quillmark::cli
