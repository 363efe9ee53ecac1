// The ROM word table, kept as runs of words at consecutive addresses.
#include <algorithm>
#include <cstring>

#include "morvelin.h"

// Gives back all the memory, which a vector's own clear() does not.
void MemoryTable::clear() {
  std::vector<Block>().swap(blocks_);
  length_ = nullptr;
  count_ = 0;
}

void MemoryTable::Append(std::uint16_t address, const std::uint16_t* words,
                         std::size_t count) {
  while (count > 0) {
    // A run goes on where its words follow the last run's, in the same
    // block; anything else starts a run, in a new block if two words and
    // one of the record's do not fit in this one.
    bool goes_on = length_ != nullptr && address == next_address_ &&
                   blocks_.back().used < kBlockWords;
    if (!goes_on) {
      if (blocks_.empty() || kBlockWords - blocks_.back().used < 3)
        blocks_.push_back(Block{std::unique_ptr<std::uint16_t[]>(new std::uint16_t[kBlockWords]), 0});
      Block& block = blocks_.back();
      block.words[block.used] = address;
      block.words[block.used + 1] = 0;
      length_ = &block.words[block.used + 1];
      block.used += 2;
    }
    Block& block = blocks_.back();
    std::size_t taken = std::min(count, kBlockWords - block.used);
    std::memcpy(&block.words[block.used], words, taken * sizeof *words);
    block.used += taken;
    *length_ = static_cast<std::uint16_t>(*length_ + taken);
    next_address_ = address + static_cast<std::uint32_t>(taken);
    count_ += taken;
    address = static_cast<std::uint16_t>(next_address_);
    words += taken;
    count -= taken;
  }
}
