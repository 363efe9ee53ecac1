// Writes the ROM word table as the VHDL entity PICROM: one conditional
// signal assignment to Data with a branch per word, in table order, so the
// first word stored for an address is the one a simulator selects.
#include <cstdio>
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

}  // namespace

const char* MakeBinaryString(std::uint16_t value) {
  static char szBinary[20];
  for (int bit = 0; bit < 16; ++bit) {
    szBinary[bit] = (value & 0x8000) ? '1' : '0';
    value = static_cast<std::uint16_t>(value << 1);
  }
  szBinary[16] = '\0';
  return szBinary;
}

bool WriteVhdl(std::FILE* out, bool stdlogic) {
  TextWriter writer(out);
  writer.Write(kHeader);
  if (stdlogic) writer.Write(kIeeeLibrary);
  writer.Write(stdlogic ? kStdLogicPorts : kViewlogicPorts);
  writer.Write(kArchitecture);
  for (const MemoryCell& cell : Memory) {
    char branch[64];
    // Bits 15 to 12 are not part of a 12-bit instruction word.
    int length = std::snprintf(branch, sizeof branch,
                               "\n\t\t\t  \"%s\" When v1d2int(Addr) = %05d Else",
                               MakeBinaryString(cell.byData) + 4, cell.nAddress);
    writer.Write(std::string_view(branch, static_cast<std::size_t>(length)));
  }
  writer.Write(kTrailer);
  return writer.Flush();
}
