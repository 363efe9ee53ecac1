// Reads an Intel HEX program image into the ROM word table. Each data record
// holds 16-bit words, low byte first, at a byte address twice the word
// address.
#include <array>
#include <cstdint>
#include <string_view>

#include "morvelin.h"
#include "textstream.h"

// Made before main; a program that cannot allocate that much has nothing
// to convert with, so the exception it would throw is not caught.
MemoryTable Memory;  // NOLINT(cert-err58-cpp)

namespace {

// Highest byte address a data record may start at.
constexpr std::uint32_t kMaxByteAddress = 20000;

// The shortest line that can be a record, its LF counted.
constexpr std::size_t kMinRecordLength = 10;

enum RecordType : unsigned {
  kData = 0x00,
  kExtendedSegmentAddress = 0x02,
  kExtendedLinearAddress = 0x04,
};

// The value of each hex digit, and 0xFF, above every digit, for any other
// byte.
constexpr std::array<std::uint8_t, 256> kHexValue = [] {
  std::array<std::uint8_t, 256> value{};
  for (int c = 0; c < 256; ++c)
    value[c] = static_cast<std::uint8_t>(
        c >= '0' && c <= '9'   ? c - '0'
        : c >= 'A' && c <= 'F' ? c - 'A' + 10
        : c >= 'a' && c <= 'f' ? c - 'a' + 10
                               : 0xFF);
  return value;
}();

unsigned HexValue(char c) { return kHexValue[static_cast<unsigned char>(c)]; }

// The value of the `count` hex digits at `column`, or -1 if the line does
// not hold that many digits there.
long HexField(std::string_view line, std::size_t column, std::size_t count) {
  if (line.size() < column + count) return -1;
  long value = 0;
  for (std::size_t i = column; i < column + count; ++i) {
    unsigned digit = HexValue(line[i]);
    if (digit > 0xF) return -1;
    value = value * 16 + static_cast<long>(digit);
  }
  return value;
}

// Stores the words of a data record: four digits each from column 9, the
// first digit pair being the low byte. False, storing nothing, if a digit
// is missing.
bool StoreWords(std::string_view line, std::uint32_t byte_address,
                unsigned ndata_words) {
  constexpr std::size_t kDataColumn = 9;
  if (line.size() < kDataColumn + 4 * std::size_t{ndata_words}) return false;
  // Digits are checked once per record rather than once each, which keeps
  // this loop, the busiest in the reader, free of branches.
  std::uint16_t words[0xFF / 2];
  unsigned any = 0;
  const char* digit = line.data() + kDataColumn;
  for (unsigned i = 0; i < ndata_words; ++i, digit += 4) {
    unsigned d0 = HexValue(digit[0]);
    unsigned d1 = HexValue(digit[1]);
    unsigned d2 = HexValue(digit[2]);
    unsigned d3 = HexValue(digit[3]);
    any |= d0 | d1 | d2 | d3;
    words[i] = static_cast<std::uint16_t>(d2 << 12 | d3 << 8 | d0 << 4 | d1);
  }
  if (any > 0xF) return false;
  Memory.Append(static_cast<std::uint16_t>(byte_address >> 1), words, ndata_words);
  return true;
}

}  // namespace

ReadResult ReadHexFile(std::FILE* in) {
  Memory.clear();
  TextReader reader(in);
  std::uint32_t base = 0;  // set by the extended address records
  unsigned line_number = 0;
  std::string_view line;
  while (reader.ReadLine(line)) {
    ++line_number;
    const ReadResult bad{ReadStatus::kBadRecord, line_number};
    if (line.size() < kMinRecordLength) continue;
    long ndata_bytes = HexField(line, 1, 2);
    long start_address = HexField(line, 3, 4);
    long type = HexField(line, 7, 2);
    if (ndata_bytes < 0 || start_address < 0 || type < 0) continue;

    if (type == kExtendedSegmentAddress || type == kExtendedLinearAddress) {
      long value = HexField(line, 9, 4);
      if (ndata_bytes != 2 || value < 0) return bad;
      base = static_cast<std::uint32_t>(value)
             << (type == kExtendedLinearAddress ? 16 : 4);
      continue;
    }
    if (type != kData) continue;
    std::uint32_t byte_address = base + static_cast<std::uint32_t>(start_address);
    if (byte_address > kMaxByteAddress || ndata_bytes == 0) continue;
    if (!StoreWords(line, byte_address, static_cast<unsigned>(ndata_bytes) >> 1))
      return bad;
  }
  if (reader.Failed()) return {ReadStatus::kReadError, line_number};
  return {ReadStatus::kOk, 0};
}
