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
enum class Mark : char { kNoGrowth, kGrowth, kNotAvailable, kOverflow, kNumber };

}  // namespace

void PackCompany(std::string& packed, std::string_view name, const analysis::RecordTexts& texts,
                 const analysis::GrowthValues* growth) {
  std::size_t size = (1 + texts.size()) * sizeof(FieldLength) + name.size() + 1;
  for (const std::string& text : texts) size += text.size();
  if (growth != nullptr) size += growth->size() * (1 + sizeof(Real::Bytes));
  packed.reserve(packed.size() + size);
  AppendField(packed, name);
  for (const std::string& text : texts) AppendField(packed, text);
  packed += static_cast<char>(growth != nullptr ? Mark::kGrowth : Mark::kNoGrowth);
  if (growth == nullptr) return;
  for (const std::optional<Real>& value : *growth) {
    if (!value) {
      packed += static_cast<char>(Mark::kNotAvailable);
    } else if (value->IsOverflow()) {
      packed += static_cast<char>(Mark::kOverflow);
    } else {
      packed += static_cast<char>(Mark::kNumber);
      const Real::Bytes bytes = value->ToBytes();
      packed.append(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    }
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
  if (!company.hasGrowth) return;
  for (std::optional<Real>& value : company.growth) {
    switch (mark()) {
      case Mark::kOverflow: value = Real::Overflow(); break;
      case Mark::kNumber: {
        Real::Bytes bytes{};
        std::memcpy(bytes.data(), packed.data(), bytes.size());
        packed.remove_prefix(bytes.size());
        value = Real::FromBytes(bytes);
        break;
      }
      default: value = std::nullopt; break;
    }
  }
}

}  // namespace quillmark::cli
