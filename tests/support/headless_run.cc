/*
 * Runs code on the machine of TheMachine() with a headless backend, and turns the screen it leaves
 * into rows, cell values and golden texts. Making a HeadlessRun resets that one machine, so a
 * second one wipes the screen of the first. The rows can still be read after Run returns.
 */
#include "support/headless_run.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "platform/program_end.h"

namespace quillmark::testing {

HeadlessRun::HeadlessRun(platform::AdapterModel model, std::uint8_t mode) {
  platform::ResetMachine(model, mode);
}

int HeadlessRun::Run(const std::function<void()>& program) {
  return platform::RunWithBackend(backend_, program);
}

std::vector<std::string> HeadlessRun::TextRows() const {
  return testing::ScreenTextRows(platform::TheMachine());
}

std::vector<std::string> HeadlessRun::AttrRows() const {
  return testing::ScreenAttrRows(platform::TheMachine());
}

// A string step becomes one ordinary key per character, a byte step one extended key; the backend
// queues them in script order.
void TypeScript(testing::HeadlessBackend& backend, const KeyScript& script) {
  for (const KeyStep& step : script) {
    if (const auto* keys = std::get_if<std::string>(&step)) {
      backend.Type(*keys);
    } else {
      backend.TypeExtended(std::get<std::uint8_t>(step));
    }
  }
}

std::vector<std::uint8_t> PageBytes(platform::ConstPageView page) {
  return {page.bytes(), page.bytes() + platform::kPageBytes};
}

std::string CellText(platform::ConstPageView page, int row, int column, int count) {
  std::string text;
  // A cell is its character byte, then its attribute byte. The raw code page byte is taken, so
  // expected text must not be UTF-8.
  for (int c = column; c < column + count; ++c) text += static_cast<char>(*page.Cell(row, c));
  return text;
}

std::string CellText(const platform::Machine& machine, int row, int column, int count) {
  return CellText(machine.VisiblePage(), row, column, count);
}

std::uint8_t CellAttr(const platform::Machine& machine, int row, int column) {
  return machine.VisiblePage().Cell(row, column)[1];
}

std::string ScreenDump(const platform::Machine& machine) {
  std::ostringstream out;
  for (const auto& row : testing::ScreenTextRows(machine)) out << row << '\n';
  out << '\n';
  for (const auto& row : testing::ScreenAttrRows(machine)) out << row << '\n';
  return out.str();
}

::testing::AssertionResult MatchesGoldenScreen(const platform::Machine& machine,
                                               const std::string& name) {
  const std::string path = std::string(QUILLMARK_TEST_DATA) + "/screens/" + name + ".txt";
  const std::string actual = ScreenDump(machine);
  const char* update = std::getenv("QUILLMARK_UPDATE_GOLDEN");
  // Only the exact value "1" rewrites the file; any other setting still compares.
  if (update != nullptr && std::string(update) == "1") {
    std::ofstream out(path);
    out << actual;
    // A file that could not be opened also fails here, as when the screens directory is absent.
    if (!out.flush()) return ::testing::AssertionFailure() << "cannot write " << path;
    return ::testing::AssertionSuccess() << "wrote " << path;
  }
  std::ifstream in(path);
  // An absent golden file fails the test and is not created.
  if (!in) return ::testing::AssertionFailure() << "no golden screen " << path;
  std::stringstream expected;
  expected << in.rdbuf();
  if (expected.str() == actual) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "screen differs from " << path << "\nactual:\n" << actual;
}

}  // namespace quillmark::testing
