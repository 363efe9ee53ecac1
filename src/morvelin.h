// State shared by the driver, the HEX reader and the VHDL writer.
#ifndef MORVELIN_H
#define MORVELIN_H

#include <cstdint>
#include <cstdio>
#include <deque>

// One program word: its word address and its value with the HEX file's
// low-byte-first order already undone.
struct MemoryCell {
  std::uint16_t nAddress;
  std::uint16_t byData;
};

// The ROM word table, in the order the words appear in the HEX file. Never
// sorted or merged: an address may occur more than once, and the first
// occurrence is the one the VHDL selects. A deque grows without copying or
// holding twice its size, which keeps large images cheap in time and memory.
extern std::deque<MemoryCell> Memory;

inline std::size_t nMemoryCount() { return Memory.size(); }

// 1 selects IEEE std_logic types for the VHDL, 0 the Viewlogic types.
extern int bUseSTDLOGIC;

// The input HEX file and the output VHDL file, opened by the driver.
extern std::FILE* fpi;
extern std::FILE* fpo;

enum class ReadStatus { kOk, kReadError, kBadRecord };

struct ReadResult {
  ReadStatus status;
  unsigned line;  // physical line of a bad record, counted from 1
};

// Empties Memory and fills it from the HEX text in `in`, read to its end.
ReadResult ReadHexFile(std::FILE* in);

// The 16 digits of `value`, bit 15 first, in a static buffer that the next
// call overwrites.
const char* MakeBinaryString(std::uint16_t value);

// Writes the PICROM entity for Memory to `out`. Returns false if any write
// failed; the caller still has to close `out` and check that.
bool WriteVhdl(std::FILE* out, bool stdlogic);

#endif
