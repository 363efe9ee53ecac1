// Writes the ROM word table as the VHDL entity PICROM: one conditional
// signal assignment to Data with a branch per word, in table order, so the
// first word stored for an address is the one a simulator selects.
#include <array>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "morvelin.h"
#include "textstream.h"

namespace {

// Every piece starts with its own line feed, so the file starts with an
// empty line and its last line has no line end.
constexpr std::string_view kHeader = "\n--\n-- VHDL\n--\n-- Entity:\tROM";
constexpr std::string_view kIeeeLibrary =
    "\nlibrary ieee;\nuse ieee.std_logic_1164.all;";
constexpr std::string_view kStdLogicPorts =
    "\nlibrary synth;"
    "\nuse synth.pack1164.ALL;"
    "\n\nentity PICROM is"
    "\n  port ("
    "\n\t Addr    : in   std_logic_vector(10 downto 0);"
    "\n\t Data    : out  std_logic_vector(11 downto 0));";
constexpr std::string_view kViewlogicPorts =
    "\nlibrary synth;"
    "\nuse synth.stdsynth.ALL;"
    "\n\nentity PICROM is"
    "\n  port ("
    "\n\t Addr    : in   vlbit_1d(10 downto 0);"
    "\n\t Data    : out  vlbit_1d(11 downto 0));";
constexpr std::string_view kArchitecture =
    "\nend PICROM;"
    "\n\n\narchitecture first of PICROM is"
    "\nbegin"
    "\n\tData <= ";
constexpr std::string_view kTrailer =
    "\n\t\t\t  \"000000000000\";"
    "\nend first;";

// One branch: "\n\t\t\t  \"<12 digits>\" When v1d2int(Addr) = <5 digits> Else".
constexpr std::string_view kBranchStart = "\n\t\t\t  \"";
constexpr std::string_view kBranchMiddle = "\" When v1d2int(Addr) = ";
constexpr std::string_view kBranchEnd = " Else";
constexpr std::size_t kDigits = 12;
constexpr std::size_t kAddressDigits = 5;

// The eight digits of every byte value, bit 7 first.
constexpr std::array<std::array<char, 8>, 256> kByteDigits = [] {
  std::array<std::array<char, 8>, 256> digits{};
  for (int value = 0; value < 256; ++value)
    for (int bit = 0; bit < 8; ++bit)
      digits[value][bit] = (value << bit & 0x80) ? '1' : '0';
  return digits;
}();

constexpr std::size_t CountLineFeeds(std::string_view text) {
  std::size_t count = 0;
  for (char c : text) count += c == '\n';
  return count;
}

// A branch is written once per program word, so its fixed text is put into
// stored form once and each branch is a copy of it with the digits filled
// in, straight into the output buffer. The sizes are constants so that the
// copies compile to a few moves.
class BranchWriter {
 public:
  explicit BranchWriter(TextWriter& writer) : writer_(writer) {
    std::string line = StoredText(kBranchStart) + std::string(kDigits, '0') +
                       std::string(kBranchMiddle) +
                       std::string(kAddressDigits, '0') + std::string(kBranchEnd);
    std::memcpy(line_, line.data(), kLineSize);
  }

  void Write(const MemoryCell& cell) {
    char* line = writer_.Claim(kLineSize);
    // The digits are copied in the two pieces of eight that MakeBinaryString
    // stores, which the processor hands on without waiting for memory; the
    // start of the line then covers the four for bits 15 to 12, which a
    // 12-bit word does not have.
    const char* binary = MakeBinaryString(cell.byData);
    std::memcpy(line + kDigitsAt + kDigits - 16, binary, 8);
    std::memcpy(line + kDigitsAt + kDigits - 8, binary + 8, 8);
    std::memcpy(line, line_, kDigitsAt);
    std::memcpy(line + kDigitsAt + kDigits, line_ + kDigitsAt + kDigits,
                kLineSize - kDigitsAt - kDigits);
    std::memcpy(line + kAddressAt, Decimal(cell.nAddress), kAddressDigits);
  }

 private:
  static constexpr std::size_t kDigitsAt =
      kBranchStart.size() + CountLineFeeds(kBranchStart);
  static constexpr std::size_t kAddressAt = kDigitsAt + kDigits + kBranchMiddle.size();
  static constexpr std::size_t kLineSize = kAddressAt + kAddressDigits + kBranchEnd.size();
  static_assert(CountLineFeeds(kBranchMiddle) + CountLineFeeds(kBranchEnd) == 0);
  static_assert(kDigitsAt >= 16 - kDigits);

  // The five digits of `address`. Words mostly come at consecutive
  // addresses, so the last number is counted on where it can be.
  const char* Decimal(unsigned address) {
    if (address == last_address_ + 1) {
      std::size_t digit = kAddressDigits - 1;
      while (decimal_[digit] == '9') decimal_[digit--] = '0';
      ++decimal_[digit];
    } else {
      unsigned rest = address;  // at most 65535: five digits
      for (std::size_t digit = kAddressDigits; digit-- > 0; rest /= 10)
        decimal_[digit] = static_cast<char>('0' + rest % 10);
    }
    last_address_ = address;
    return decimal_;
  }

  TextWriter& writer_;
  char line_[kLineSize];
  // The digits of the last address, starting as those of address 0.
  char decimal_[kAddressDigits] = {'0', '0', '0', '0', '0'};
  unsigned last_address_ = 0;
};

}  // namespace

const char* MakeBinaryString(std::uint16_t value) {
  static char szBinary[20];
  std::memcpy(szBinary, kByteDigits[value >> 8].data(), 8);
  std::memcpy(szBinary + 8, kByteDigits[value & 0xFF].data(), 8);
  szBinary[16] = '\0';
  return szBinary;
}

bool WriteVhdl(std::FILE* out, bool stdlogic) {
  TextWriter writer(out);
  writer.Write(kHeader);
  if (stdlogic) writer.Write(kIeeeLibrary);
  writer.Write(stdlogic ? kStdLogicPorts : kViewlogicPorts);
  writer.Write(kArchitecture);
  BranchWriter branch(writer);
  for (const MemoryCell& cell : Memory) branch.Write(cell);
  writer.Write(kTrailer);
  return writer.Flush();
}
