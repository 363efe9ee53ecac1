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
// occurrence is the one the VHDL selects.
//
// Records mostly follow each other at consecutive addresses, so the words
// are kept as runs: the run's first address and its length, then its words,
// two bytes each, in a deque, which grows without copying. That is about
// half the memory of a cell per word, and on a large image the memory is
// most of what the kernel is asked for.
class MemoryTable {
 public:
  void clear();  // and gives back its memory
  bool empty() const { return count_ == 0; }
  std::size_t size() const { return count_; }
  // Appends `count` words at consecutive addresses from `address`.
  void Append(std::uint16_t address, const std::uint16_t* words, std::size_t count);
  void push_back(const MemoryCell& cell) { Append(cell.nAddress, &cell.byData, 1); }

  // Calls visit(cell) for every word, in table order.
  template <typename Visit>
  void ForEach(Visit visit) const {
    for (auto at = runs_.begin(); at != runs_.end();) {
      std::uint16_t address = *at++;
      for (std::uint16_t left = *at++; left > 0; --left)
        visit(MemoryCell{address++, *at++});
    }
  }

 private:
  static constexpr std::size_t kMaxRun = 0xFFFF;

  std::deque<std::uint16_t> runs_;  // each run: address, length, words
  std::uint16_t* length_ = nullptr;  // of the last run; a deque's elements
                                     // stay in place as it grows
  std::uint32_t next_address_ = 0;   // just after the last run
  std::size_t count_ = 0;
};

extern MemoryTable Memory;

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
