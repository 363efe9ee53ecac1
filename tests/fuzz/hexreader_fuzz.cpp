// libFuzzer target: any bytes as the contents of a HEX file. The table the
// reader fills is compared with a small model of the record rules, written
// apart from the reader, and the VHDL written for it, in both flavours, with
// the text those words must give. A difference aborts with a message.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "morvelin.h"

namespace {

void Check(bool holds, const char* what) {
  if (holds) return;
  std::fprintf(stderr, "morvelin fuzz: %s\n", what);
  std::abort();
}

struct Expected {
  ReadStatus status = ReadStatus::kOk;
  unsigned line = 0;  // of the damaged record
  std::vector<MemoryCell> cells;
};

// The value of the hex digits text[at, at + count), or -1 if the text ends
// first or holds anything else there.
long Hex(const std::string& text, std::size_t at, std::size_t count) {
  if (at + count > text.size()) return -1;
  std::string digits = text.substr(at, count);
  if (digits.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
    return -1;
  return std::stol(digits, nullptr, 16);
}

// What the reader must make of `bytes`.
Expected Model(const std::string& bytes) {
  // DOS text: a Ctrl-Z ends it and every CR is dropped.
  std::string text = bytes.substr(0, bytes.find('\x1a'));
  text.erase(std::remove(text.begin(), text.end(), '\r'), text.end());

  Expected expected;
  unsigned line_number = 0;
  unsigned long base = 0;
  for (std::size_t start = 0; start < text.size();) {
    std::size_t lf = text.find('\n', start);
    std::size_t end = lf == std::string::npos ? text.size() : lf + 1;
    const std::string line = text.substr(start, end - start);
    start = end;
    ++line_number;

    // Not a record unless ten characters long and hex in columns 1 to 8.
    long count = Hex(line, 1, 2);
    long offset = Hex(line, 3, 4);
    long type = Hex(line, 7, 2);
    if (line.size() < 10 || count < 0 || offset < 0 || type < 0) continue;

    if (type == 2 || type == 4) {
      long value = Hex(line, 9, 4);
      if (count != 2 || value < 0) return {ReadStatus::kBadRecord, line_number, {}};
      base = type == 4 ? value * 65536ul : value * 16ul;
      continue;
    }
    unsigned long address = base + static_cast<unsigned long>(offset);
    if (type != 0 || count == 0 || address > 20000) continue;
    for (long word = 0; word < count / 2; ++word) {
      long digits = Hex(line, 9 + 4 * static_cast<std::size_t>(word), 4);
      if (digits < 0) return {ReadStatus::kBadRecord, line_number, {}};
      expected.cells.push_back(
          {static_cast<std::uint16_t>(address / 2 + static_cast<unsigned long>(word)),
           static_cast<std::uint16_t>(digits % 256 * 256 + digits / 256)});
    }
  }
  return expected;
}

// The branch line for one word: bits 11 to 0, then the address in five
// digits.
std::string Branch(const MemoryCell& cell) {
  std::string bits;
  for (int bit = 11; bit >= 0; --bit) bits += (cell.byData >> bit & 1) ? '1' : '0';
  std::string address = std::to_string(cell.nAddress);
  address.insert(0, 5 - std::min<std::size_t>(address.size(), 5), '0');
  return "\r\n\t\t\t  \"" + bits + "\" When v1d2int(Addr) = " + address + " Else";
}

std::string Written(bool stdlogic) {
  char* bytes = nullptr;
  std::size_t size = 0;
  std::FILE* out = open_memstream(&bytes, &size);
  Check(out != nullptr, "open_memstream failed");
  bool written = WriteVhdl(out, stdlogic);
  Check(std::fclose(out) == 0 && written, "the writer failed on a memory stream");
  std::string text(bytes, size);
  std::free(bytes);
  return text;
}

const std::string kDefault = "\r\n\t\t\t  \"000000000000\";\r\nend first;";

// The VHDL for an empty table, split where the branches go. Checked once:
// CR LF after every line but the last, which is the default branch's end.
struct EmptyVhdl {
  std::string head;
  std::string tail = kDefault;

  explicit EmptyVhdl(bool stdlogic) {
    decltype(Memory) saved;
    saved.swap(Memory);
    std::string text = Written(stdlogic);
    Memory.swap(saved);
    for (std::size_t at = 0; at < text.size(); ++at) {
      if (text[at] == '\r')
        Check(at + 1 < text.size() && text[at + 1] == '\n', "a CR without LF in the VHDL");
      if (text[at] == '\n')
        Check(at > 0 && text[at - 1] == '\r', "an LF without CR in the VHDL");
    }
    Check(text.size() > kDefault.size() &&
              text.compare(text.size() - kDefault.size(), kDefault.size(), kDefault) == 0,
          "the VHDL does not end with the default branch");
    head = text.substr(0, text.size() - kDefault.size());
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const EmptyVhdl kEmpty[] = {EmptyVhdl(false), EmptyVhdl(true)};

  std::string bytes(reinterpret_cast<const char*>(data), size);
  const Expected expected = Model(bytes);

  std::FILE* in = fmemopen(bytes.data(), bytes.size(), "rb");
  Check(in != nullptr, "fmemopen failed");
  ReadResult result = ReadHexFile(in);
  std::fclose(in);

  Check(result.status == expected.status, "the reader's status differs from the model's");
  if (result.status != ReadStatus::kOk) {
    Check(result.line == expected.line, "the damaged record's line number is wrong");
    return 0;
  }
  Check(Memory.size() == expected.cells.size(), "the reader stored a different number of words");
  for (std::size_t i = 0; i < Memory.size(); ++i)
    Check(Memory[i].nAddress == expected.cells[i].nAddress &&
              Memory[i].byData == expected.cells[i].byData,
          "the reader stored a word the model does not");

  std::string branches;
  for (const MemoryCell& cell : expected.cells) branches += Branch(cell);
  for (bool stdlogic : {false, true}) {
    const EmptyVhdl& empty = kEmpty[stdlogic];
    Check(Written(stdlogic) == empty.head + branches + empty.tail,
          "the VHDL is not one branch line per word between head and default");
  }
  return 0;
}
