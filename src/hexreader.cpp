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

// Where the data start, after the record mark, the count, the address and
// the type.
constexpr std::size_t kDataColumn = 9;

enum RecordType : unsigned {
  kData = 0x00,
  kExtendedSegmentAddress = 0x02,
  kExtendedLinearAddress = 0x04,
};

// The value of every pair of hex digits, the first one's code in the high
// byte of the index, and 0x100, above every value, for a pair that is not
// two hex digits. One lookup takes two digits, and the pairs that occur lie
// together in a few cache lines.
constexpr unsigned HexDigitValue(unsigned c) {
  return c >= '0' && c <= '9'   ? c - '0'
         : c >= 'A' && c <= 'F' ? c - 'A' + 10
         : c >= 'a' && c <= 'f' ? c - 'a' + 10
                                : 0x100;
}

constexpr std::array<std::uint16_t, 0x10000> kHexPairValue = [] {
  std::array<std::uint16_t, 0x10000> value{};
  for (unsigned pair = 0; pair < 0x10000; ++pair) {
    unsigned high = HexDigitValue(pair >> 8);
    unsigned low = HexDigitValue(pair & 0xFF);
    value[pair] = static_cast<std::uint16_t>(high > 0xF || low > 0xF ? 0x100 : high << 4 | low);
  }
  return value;
}();

// The byte the two hex digits at `text` give, or 0x100 if they are not two
// hex digits.
unsigned HexPair(const char* text) {
  return kHexPairValue[static_cast<unsigned char>(text[0]) << 8 |
                       static_cast<unsigned char>(text[1])];
}

// The value of the `kCount` hex digits at `text`, in `value`. False if any
// of them is not a hex digit. They are looked at all together rather than
// pair by pair, which keeps the loop free of branches.
template <std::size_t kCount>
bool HexDigits(const char* text, std::uint32_t& value) {
  unsigned any = 0;
  value = 0;
  for (std::size_t i = 0; i < kCount; i += 2) {
    unsigned pair = HexPair(text + i);
    any |= pair;
    value = value << 8 | (pair & 0xFF);
  }
  return any <= 0xFF;
}

// Stores the words of a data record: four digits each from column 9, the
// first digit pair being the low byte. False, storing nothing, if a digit
// is missing.
bool StoreWords(std::string_view line, std::uint32_t byte_address,
                unsigned ndata_words) {
  if (line.size() < kDataColumn + 4 * std::size_t{ndata_words}) return false;
  // Digits are checked once per record rather than once each, which keeps
  // this loop, the busiest in the reader, free of branches.
  std::uint16_t words[0xFF / 2];
  unsigned any = 0;
  const char* digit = line.data() + kDataColumn;
  for (unsigned i = 0; i < ndata_words; ++i, digit += 4) {
    unsigned low = HexPair(digit);
    unsigned high = HexPair(digit + 2);
    any |= low | high;
    words[i] = static_cast<std::uint16_t>(high << 8 | (low & 0xFF));
  }
  if (any > 0xFF) return false;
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
    std::uint32_t header = 0;
    if (!HexDigits<8>(line.data() + 1, header)) continue;
    unsigned ndata_bytes = header >> 24;
    std::uint32_t start_address = header >> 8 & 0xFFFF;
    unsigned type = header & 0xFF;

    if (type == kExtendedSegmentAddress || type == kExtendedLinearAddress) {
      std::uint32_t value = 0;
      if (ndata_bytes != 2 || line.size() < kDataColumn + 4 ||
          !HexDigits<4>(line.data() + kDataColumn, value))
        return bad;
      base = value << (type == kExtendedLinearAddress ? 16 : 4);
      continue;
    }
    if (type != kData) continue;
    std::uint32_t byte_address = base + start_address;
    if (byte_address > kMaxByteAddress || ndata_bytes == 0) continue;
    if (!StoreWords(line, byte_address, ndata_bytes >> 1)) return bad;
  }
  if (reader.Failed()) return {ReadStatus::kReadError, line_number};
  return {ReadStatus::kOk, 0};
}
