#include "cli/packed_company.h"

#include <cstdint>
#include <cstring>

namespace quillmark::cli {
namespace {

using analysis::Real;

// Each text after its length.
using FieldLength = std::uint32_t;
void AppendField(std::string& packed, std::string_view text) {
  const auto length = static_cast<FieldLength>(text.size());
  packed.append(reinterpret_cast<const char*>(&length), sizeof length);
  packed += text;
}
std::string_view NextField(std::string_view& packed) {
  FieldLength length = 0;
  std::memcpy(&length, packed.data(), sizeof length);
  const std::string_view field = packed.substr(sizeof length, length);
  packed.remove_prefix(sizeof length + length);
  return field;
}

// A growth value: a mark, then for a number its stored form.
enum class Mark : char {
  kNoGrowth,
  kGrowth,
  kNotAvailable,
  kOverflow,
  kNumber,
  kNoRecord,
  kRecord
};

void AppendReal(std::string& packed, Real value) {
  const Real::Bytes bytes = value.ToBytes();
  packed.append(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}
Real NextReal(std::string_view& packed) {
  Real::Bytes bytes{};
  std::memcpy(bytes.data(), packed.data(), bytes.size());
  packed.remove_prefix(bytes.size());
  return Real::FromBytes(bytes);
}

bool Packable(const analysis::CompanyRecord* record) {
  if (record == nullptr) return false;
  for (const analysis::FigureField& field : analysis::kFigureFields) {
    if ((record->*field.member).IsOverflow()) return false;
  }
  return true;
}

}  // namespace

void PackCompany(std::string& packed, std::string_view name, const analysis::RecordTexts& texts,
                 const analysis::GrowthValues* growth, const analysis::CompanyRecord* record) {
  const bool withRecord = Packable(record);
  std::size_t size = (1 + texts.size()) * sizeof(FieldLength) + name.size() + 2;
  for (const std::string& text : texts) size += text.size();
  if (growth != nullptr) size += growth->size() * (1 + sizeof(Real::Bytes));
  if (withRecord) {
    size += 3 * sizeof(FieldLength) + record->CompanyName.size() + record->Ticker.size() +
            record->DataDate.size() + analysis::kFigureFields.size() * sizeof(Real::Bytes);
  }
  packed.reserve(packed.size() + size);
  AppendField(packed, name);
  for (const std::string& text : texts) AppendField(packed, text);
  packed += static_cast<char>(growth != nullptr ? Mark::kGrowth : Mark::kNoGrowth);
  if (growth != nullptr) {
    for (const std::optional<Real>& value : *growth) {
      if (!value) {
        packed += static_cast<char>(Mark::kNotAvailable);
      } else if (value->IsOverflow()) {
        packed += static_cast<char>(Mark::kOverflow);
      } else {
        packed += static_cast<char>(Mark::kNumber);
        AppendReal(packed, *value);
      }
    }
  }
  packed += static_cast<char>(withRecord ? Mark::kRecord : Mark::kNoRecord);
  if (!withRecord) return;
  AppendField(packed, record->CompanyName);
  AppendField(packed, record->Ticker);
  AppendField(packed, record->DataDate);
  for (const analysis::FigureField& field : analysis::kFigureFields) {
    AppendReal(packed, record->*field.member);
  }
}

void UnpackCompany(std::string_view& packed, UnpackedCompany& company) {
  company.name = NextField(packed);
  for (std::string& text : company.texts) text = NextField(packed);
  const auto mark = [&packed] {
    const auto m = static_cast<Mark>(packed.front());
    packed.remove_prefix(1);
    return m;
  };
  company.hasGrowth = mark() == Mark::kGrowth;
  if (company.hasGrowth) {
    for (std::optional<Real>& value : company.growth) {
      switch (mark()) {
        case Mark::kOverflow: value = Real::Overflow(); break;
        case Mark::kNumber: value = NextReal(packed); break;
        default: value = std::nullopt; break;
      }
    }
  }
  company.hasRecord = mark() == Mark::kRecord;
  if (!company.hasRecord) return;
  analysis::CompanyRecord& record = company.record;
  record.CompanyName = NextField(packed);
  record.Ticker = NextField(packed);
  record.DataDate = NextField(packed);
  for (const analysis::FigureField& field : analysis::kFigureFields) {
    record.*field.member = NextReal(packed);
  }
}

}  // namespace quillmark::cli
