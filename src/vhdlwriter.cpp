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
constexpr std::size_t kAddressDigits = 5;

// The twelve digits of every 12-bit value, bit 11 first: a line's digits
// are one copy from here.
constexpr std::size_t kDigits = 12;
constexpr std::array<std::array<char, kDigits>, 4096> kTwelveBits = [] {
  std::array<std::array<char, kDigits>, 4096> digits{};
  for (unsigned value = 0; value < 4096; ++value)
    for (std::size_t bit = 0; bit < kDigits; ++bit)
      digits[value][bit] = (value << bit & 0x800) != 0 ? '1' : '0';
  return digits;
}();

// The four digits of every number below 10000. An address, at most 65535,
// is the digit of its ten thousands and four digits from here.
constexpr std::array<std::array<char, 4>, 10000> kFourDigits = [] {
  std::array<std::array<char, 4>, 10000> digits{};
  for (unsigned value = 0; value < 10000; ++value)
    for (unsigned digit = 4, rest = value; digit-- > 0; rest /= 10)
      digits[value][digit] = static_cast<char>('0' + rest % 10);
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
    std::memcpy(line, line_, kLineSize);
    std::memcpy(line + kDigitsAt, kTwelveBits[cell.byData & 0xFFF].data(), kDigits);
    unsigned address = cell.nAddress;
    line[kAddressAt] = static_cast<char>('0' + address / 10000);
    std::memcpy(line + kAddressAt + 1, kFourDigits[address % 10000].data(), 4);
  }

 private:
  static constexpr std::size_t kDigitsAt =
      kBranchStart.size() + CountLineFeeds(kBranchStart);
  static constexpr std::size_t kAddressAt = kDigitsAt + kDigits + kBranchMiddle.size();
  static constexpr std::size_t kLineSize = kAddressAt + kAddressDigits + kBranchEnd.size();
  static_assert(CountLineFeeds(kBranchMiddle) + CountLineFeeds(kBranchEnd) == 0);

  TextWriter& writer_;
  char line_[kLineSize];
};

}  // namespace

const char* MakeBinaryString(std::uint16_t value) {
  static char szBinary[20];
  std::memcpy(szBinary, kTwelveBits[value >> 12].data() + 8, 16 - kDigits);
  std::memcpy(szBinary + 16 - kDigits, kTwelveBits[value & 0xFFF].data(), kDigits);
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
  Memory.ForEach([&branch](const MemoryCell& cell) { branch.Write(cell); });
  writer.Write(kTrailer);
  return writer.Flush();
}
