// The ROM word table, kept as runs of words at consecutive addresses.
#include <algorithm>

#include "morvelin.h"

// Gives back all the memory, which a deque's own clear() does not.
void MemoryTable::clear() {
  std::deque<std::uint16_t>().swap(runs_);
  length_ = nullptr;
  count_ = 0;
}

void MemoryTable::Append(std::uint16_t address, const std::uint16_t* words,
                         std::size_t count) {
  while (count > 0) {
    if (length_ == nullptr || address != next_address_ || *length_ == kMaxRun) {
      runs_.push_back(address);
      runs_.push_back(0);
      length_ = &runs_.back();
    }
    std::size_t taken = std::min(count, kMaxRun - *length_);
    *length_ = static_cast<std::uint16_t>(*length_ + taken);
    // One by one: the few instructions of a push_back a word cost less
    // than a range insert's hundred and more for a record's eight words.
    for (std::size_t i = 0; i < taken; ++i) runs_.push_back(words[i]);
    next_address_ = address + static_cast<std::uint32_t>(taken);
    count_ += taken;
    address = static_cast<std::uint16_t>(next_address_);
    words += taken;
    count -= taken;
  }
}
