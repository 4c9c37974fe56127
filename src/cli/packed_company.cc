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

// A growth value: a mark, then for a number its stored form.
enum class Mark : char { kNoGrowth, kGrowth, kNotAvailable, kOverflow, kNumber };

}  // namespace

void PackCompany(std::string& packed, std::string_view name, const analysis::RecordTexts& texts,
                 const analysis::GrowthValues* growth) {
  // Made in place in one piece, sized first for the longest it can be.
  std::size_t room = (1 + texts.size()) * kLengthRoom + name.size() + 1;
  for (const std::string& text : texts) room += text.size();
  if (growth != nullptr) room += growth->size() * (1 + sizeof(Real::Bytes));
  const std::size_t start = packed.size();
  packed.resize(start + room);
  char* at = WriteField(packed.data() + start, name);
  for (const std::string& text : texts) at = WriteField(at, text);
  *at++ = static_cast<char>(growth != nullptr ? Mark::kGrowth : Mark::kNoGrowth);
  if (growth != nullptr) {
    for (const std::optional<Real>& value : *growth) {
      if (!value || value->IsOverflow()) {
        *at++ = static_cast<char>(!value ? Mark::kNotAvailable : Mark::kOverflow);
        continue;
      }
      *at++ = static_cast<char>(Mark::kNumber);
      const Real::Bytes bytes = value->ToBytes();
      std::memcpy(at, bytes.data(), bytes.size());
      at += bytes.size();
    }
  }
  packed.resize(static_cast<std::size_t>(at - packed.data()));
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
  for (std::string& text : company.texts) Assign(text, NextField(packed));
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
