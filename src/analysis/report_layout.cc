/*
 * Holds the report's layout as constant data, without touching the console: a table that ties the
 * figures to their rows, columns and widths, and the padding that brings a label to the width of
 * its column. Code that lays out a report walks the table and asks for the label of the entry it
 * has reached.
 */
#include "analysis/report_layout.h"

namespace quillmark::analysis {
namespace {

constexpr int kLeftLabel = 1;
constexpr int kLeftValue = 30;
constexpr int kRightLabel = 40;
constexpr int kRightValue = 70;
// The labels of each column are padded to one width.
constexpr std::size_t kLeftLabelWidth = 21;
constexpr std::size_t kRightLabelWidth = 22;

// Takes the figure's number counted from 1: F(26) is kFigures[25].
constexpr const Figure* F(int number) { return &kFigures[static_cast<std::size_t>(number - 1)]; }

}  // namespace

// Entries alternate between left and right column, two to a row. constinit has the table filled at
// compile time, so code running during static initialisation can already read it.
constinit const std::array<ReportFigure, kReportFigureCount> kReportFigures = {{
    {F(1), 7, kLeftLabel, kLeftValue, 4},     {F(2), 7, kRightLabel, kRightValue, 4},
    {F(3), 8, kLeftLabel, kLeftValue, 4},     {F(4), 8, kRightLabel, kRightValue, 4},
    {F(5), 9, kLeftLabel, kLeftValue, 3},     {F(6), 9, kRightLabel, kRightValue, 3},
    {F(7), 10, kLeftLabel, kLeftValue, 3},    {F(8), 10, kRightLabel, kRightValue, 3},
    {F(9), 11, kLeftLabel, kLeftValue, 3},    {F(10), 11, kRightLabel, kRightValue, 3},
    {F(11), 12, kLeftLabel, kLeftValue, 4},   {F(12), 12, kRightLabel, kRightValue, 3},
    {F(13), 15, kLeftLabel, kLeftValue, 3},   {F(14), 15, kRightLabel, kRightValue, 3},
    {F(15), 16, kLeftLabel, kLeftValue, 2},   {F(16), 16, kRightLabel, kRightValue, 3},
    {F(17), 17, kLeftLabel, kLeftValue, 2},   {F(18), 17, kRightLabel, kRightValue, 3},
    {F(19), 18, kLeftLabel, kLeftValue, 3},   {F(20), 18, kRightLabel, kRightValue, 3},
    {F(21), 19, kLeftLabel, kAfterLabel, 12}, {F(22), 19, kRightLabel, kRightValue, 3},
    {F(23), 20, kLeftLabel, kLeftValue, 3},   {F(24), 20, kRightLabel, kRightValue, 3},
    {F(25), 21, kLeftLabel, kLeftValue, 3},   {F(26), 21, kRightLabel, kRightValue, 3},
}};

std::string ReportLabel(const ReportFigure& place) {
  std::string label(place.figure->label);
  label.resize(place.labelColumn == kLeftLabel ? kLeftLabelWidth : kRightLabelWidth, ' ');
  return label;
}

}  // namespace quillmark::analysis
