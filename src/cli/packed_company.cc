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

// The record: a mark; for one kept, which of its texts differ from the
// company's (kRecordName and on), those texts, then each figure's stored
// form, only its first byte for zero.
enum class RecordMark : char { kNone, kKept };
constexpr unsigned char kRecordName = 1, kRecordTicker = 2, kRecordDate = 4;

bool KeepsRecord(const analysis::CompanyRecord* record) {
  if (record == nullptr) return false;
  for (const analysis::FigureField& field : analysis::kFigureFields) {
    if ((record->*field.member).IsOverflow()) return false;
  }
  return true;
}

char* WriteRecord(char* at, const analysis::RecordTexts& texts,
                  const analysis::CompanyRecord& record) {
  const unsigned char differ = (record.CompanyName != texts[0] ? kRecordName : 0) |
                               (record.Ticker != texts[1] ? kRecordTicker : 0) |
                               (record.DataDate != texts[2] ? kRecordDate : 0);
  *at++ = static_cast<char>(differ);
  if ((differ & kRecordName) != 0) at = WriteField(at, record.CompanyName);
  if ((differ & kRecordTicker) != 0) at = WriteField(at, record.Ticker);
  if ((differ & kRecordDate) != 0) at = WriteField(at, record.DataDate);
  for (const analysis::FigureField& field : analysis::kFigureFields) {
    // All six bytes are written (there is room), the five after a zero
    // exponent byte then written over.
    const Real::Bytes bytes = (record.*field.member).ToBytes();
    std::memcpy(at, bytes.data(), bytes.size());
    at += bytes[0] == 0 ? 1 : bytes.size();
  }
  return at;
}

}  // namespace

void PackCompany(std::string& packed, std::string_view name, const analysis::RecordTexts& texts,
                 const analysis::GrowthValues* growth, const analysis::CompanyRecord* record) {
  // Made in place in one piece, sized first for the longest it can be.
  const bool keepsRecord = KeepsRecord(record);
  std::size_t room = (1 + texts.size()) * kLengthRoom + name.size() + 2;
  for (const std::string& text : texts) room += text.size();
  if (growth != nullptr) room += growth->size() * (1 + sizeof(Real::Bytes));
  if (keepsRecord) {
    room += 1 + 3 * kLengthRoom + record->CompanyName.size() + record->Ticker.size() +
            record->DataDate.size() + analysis::kFigureFields.size() * sizeof(Real::Bytes);
  }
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
  *at++ = static_cast<char>(keepsRecord ? RecordMark::kKept : RecordMark::kNone);
  if (keepsRecord) at = WriteRecord(at, texts, *record);
  packed.resize(static_cast<std::size_t>(at - packed.data()));
}

namespace {

// `text` made `field`, in its own buffer where that is large enough.
void Assign(std::string& text, std::string_view field) {
  text.resize(field.size());
  std::memcpy(text.data(), field.data(), field.size());
}

void ReadRecord(std::string_view& packed, const analysis::RecordTexts& texts,
                analysis::CompanyRecord& record) {
  const auto differ = static_cast<unsigned char>(packed.front());
  packed.remove_prefix(1);
  Assign(record.CompanyName, (differ & kRecordName) != 0 ? NextField(packed) : texts[0]);
  Assign(record.Ticker, (differ & kRecordTicker) != 0 ? NextField(packed) : texts[1]);
  Assign(record.DataDate, (differ & kRecordDate) != 0 ? NextField(packed) : texts[2]);
  for (const analysis::FigureField& field : analysis::kFigureFields) {
    if (packed.front() == 0) {
      record.*field.member = Real();
      packed.remove_prefix(1);
      continue;
    }
    Real::Bytes bytes{};
    std::memcpy(bytes.data(), packed.data(), bytes.size());
    packed.remove_prefix(bytes.size());
    record.*field.member = Real::FromBytes(bytes);
  }
}

}  // namespace

void UnpackCompany(std::string_view& packed, UnpackedCompany& company) {
  Assign(company.name, NextField(packed));
  for (std::string& text : company.texts) Assign(text, NextField(packed));
  const auto mark = [&packed] {
    const char m = packed.front();
    packed.remove_prefix(1);
    return m;
  };
  company.hasGrowth = static_cast<Mark>(mark()) == Mark::kGrowth;
  if (company.hasGrowth) {
    for (std::optional<Real>& value : company.growth) {
      switch (static_cast<Mark>(mark())) {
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
  company.hasRecord = static_cast<RecordMark>(mark()) == RecordMark::kKept;
  if (company.hasRecord) ReadRecord(packed, company.texts, company.record);
}

}  // namespace quillmark::cli
