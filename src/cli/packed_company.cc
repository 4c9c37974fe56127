#include "cli/packed_company.h"

#include <cstdint>
#include <cstring>

namespace quillmark::cli {
namespace {

using analysis::Real;

// Each text after its length: one byte below 255, else 255 and four bytes.
using FieldLength = std::uint32_t;
constexpr unsigned char kLongField = 255;
constexpr std::size_t kLengthRoom = 1 + sizeof(FieldLength);

char* WriteField(char* at, std::string_view text) {
  if (text.size() < kLongField) {
    *at++ = static_cast<char>(text.size());
  } else {
    const auto length = static_cast<FieldLength>(text.size());
    *at++ = static_cast<char>(kLongField);
    std::memcpy(at, &length, sizeof length);
    at += sizeof length;
  }
  std::memcpy(at, text.data(), text.size());
  return at + text.size();
}
std::string_view NextField(std::string_view& packed) {
  std::size_t length = static_cast<unsigned char>(packed.front());
  packed.remove_prefix(1);
  if (length == kLongField) {
    FieldLength longLength = 0;
    std::memcpy(&longLength, packed.data(), sizeof longLength);
    packed.remove_prefix(sizeof longLength);
    length = longLength;
  }
  const std::string_view field = packed.substr(0, length);
  packed.remove_prefix(length);
  return field;
}

template <typename Value>
char* WriteValue(char* at, const Value& value) {
  std::memcpy(at, &value, sizeof value);
  return at + sizeof value;
}
template <typename Value>
Value NextValue(std::string_view& packed) {
  Value value;
  std::memcpy(&value, packed.data(), sizeof value);
  packed.remove_prefix(sizeof value);
  return value;
}

// A number's stored form written and read where it lies: copied through a
// value of its own, its bytes would be stored and loaded again in pieces
// that do not match, which stalls the load.
char* WriteReal(char* at, Real value) {
  value.ToBytes(reinterpret_cast<std::uint8_t*>(at));
  return at + sizeof(Real::Bytes);
}
Real NextReal(std::string_view& packed) {
  const Real value = Real::FromBytes(reinterpret_cast<const std::uint8_t*>(packed.data()));
  packed.remove_prefix(sizeof(Real::Bytes));
  return value;
}

// The record's figures: which are the overflow value, then the stored form
// of each (of an overflow, zero's).
using OverflowSet = std::uint16_t;
static_assert(analysis::kFigureCount <= 16);
constexpr std::size_t kFiguresRoom =
    sizeof(OverflowSet) + analysis::kFigureCount * sizeof(Real::Bytes);

// The period end as its year, month and day, a month of 0 for none: a data
// date's year has four digits at most.
struct PackedDate {
  std::uint16_t year;
  std::uint8_t month, day;
};
PackedDate PackedDateOf(const std::optional<analysis::CivilDate>& date) {
  if (!date) return {0, 0, 0};
  return {static_cast<std::uint16_t>(date->year), static_cast<std::uint8_t>(date->month),
          static_cast<std::uint8_t>(date->day)};
}
std::optional<analysis::CivilDate> DateOfPacked(PackedDate date) {
  if (date.month == 0) return std::nullopt;
  return analysis::CivilDate{date.year, date.month, date.day};
}

// A growth value: a mark, then for a number its stored form.
enum class Mark : char { kNoGrowth, kGrowth, kNotAvailable, kOverflow, kNumber };

}  // namespace

std::size_t PackedRoom(const CompanyInput& company) {
  std::size_t room = (1 + company.texts.size()) * kLengthRoom + company.name.size() + kFiguresRoom +
                     sizeof company.blanks + sizeof(PackedDate) + 1;
  for (const std::string_view text : company.texts) room += text.size();
  if (company.growth != nullptr) room += company.growth->size() * (1 + sizeof(Real::Bytes));
  return room;
}

std::size_t PackCompany(char* const into, const CompanyInput& company) {
  char* at = WriteField(into, company.name);
  for (const std::string_view text : company.texts) at = WriteField(at, text);

  OverflowSet overflows = 0;
  char* const overflowsAt = at;
  at += sizeof overflows;
  for (std::size_t i = 0; i < analysis::kFigureFields.size(); ++i) {
    const Real figure = company.record.*analysis::kFigureFields[i].member;
    if (figure.IsOverflow()) overflows |= static_cast<OverflowSet>(1U << i);
    at = WriteReal(at, figure.IsOverflow() ? Real() : figure);
  }
  WriteValue(overflowsAt, overflows);
  at = WriteValue(at, company.blanks);
  at = WriteValue(at, PackedDateOf(company.periodEnd));

  *at++ = static_cast<char>(company.growth != nullptr ? Mark::kGrowth : Mark::kNoGrowth);
  if (company.growth != nullptr) {
    for (const std::optional<Real>& value : *company.growth) {
      if (!value || value->IsOverflow()) {
        *at++ = static_cast<char>(!value ? Mark::kNotAvailable : Mark::kOverflow);
        continue;
      }
      *at++ = static_cast<char>(Mark::kNumber);
      at = WriteReal(at, *value);
    }
  }
  return static_cast<std::size_t>(at - into);
}

namespace {

// `text` made `field`, in its own buffer where that is large enough.
void Assign(std::string& text, std::string_view field) {
  text.resize(field.size());
  std::memcpy(text.data(), field.data(), field.size());
}

}  // namespace

void UnpackCompany(std::string_view& packed, UnpackedCompany& company) {
  Assign(company.name, NextField(packed));
  for (std::string_view& text : company.texts) text = NextField(packed);

  const auto overflows = NextValue<OverflowSet>(packed);
  analysis::RecordFigures figures;
  for (std::size_t i = 0; i < figures.size(); ++i) {
    const Real stored = NextReal(packed);
    figures[i] = (overflows & (1U << i)) != 0 ? Real::Overflow() : stored;
  }
  analysis::RemakeRecord(company.record, company.texts, figures);
  company.blanks = NextValue<analysis::TextSet>(packed);
  company.periodEnd = DateOfPacked(NextValue<PackedDate>(packed));

  const auto mark = [&packed] {
    const auto m = static_cast<Mark>(packed.front());
    packed.remove_prefix(1);
    return m;
  };
  company.hasGrowth = mark() == Mark::kGrowth;
  if (!company.hasGrowth) return;
  for (std::optional<Real>& value : company.growth) {
    switch (mark()) {
      case Mark::kOverflow: value = Real::Overflow(); break;
      case Mark::kNumber: value = NextReal(packed); break;
      default: value = std::nullopt; break;
    }
  }
}

}  // namespace quillmark::cli
