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
#include <string_view>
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
long Hex(std::string_view text, std::size_t at, std::size_t count) {
  if (at + count > text.size()) return -1;
  long value = 0;
  for (char c : text.substr(at, count)) {
    long digit = c >= '0' && c <= '9'   ? c - '0'
                 : c >= 'a' && c <= 'f' ? c - 'a' + 10
                 : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                        : -1;
    if (digit < 0) return -1;
    value = value * 16 + digit;
  }
  return value;
}

// What the reader must make of `bytes`.
void Model(std::string_view bytes, Expected& expected) {
  // DOS text: a Ctrl-Z ends it and every CR is dropped.
  static std::string text;
  text.clear();
  text.reserve(bytes.size());
  const std::string_view dos = bytes.substr(0, bytes.find('\x1a'));
  for (std::size_t at = 0; at < dos.size();) {
    std::size_t cr = std::min(dos.find('\r', at), dos.size());
    text.append(dos.substr(at, cr - at));
    at = cr + 1;
  }

  expected.status = ReadStatus::kOk;
  expected.cells.clear();
  unsigned line_number = 0;
  unsigned long base = 0;
  for (std::size_t start = 0; start < text.size();) {
    std::size_t lf = text.find('\n', start);
    std::size_t end = lf == std::string::npos ? text.size() : lf + 1;
    const std::string_view line = std::string_view(text).substr(start, end - start);
    start = end;
    ++line_number;

    // Not a record unless ten characters long and hex in columns 1 to 8.
    long count = Hex(line, 1, 2);
    long offset = Hex(line, 3, 4);
    long type = Hex(line, 7, 2);
    if (line.size() < 10 || count < 0 || offset < 0 || type < 0) continue;

    if (type == 2 || type == 4) {
      long value = Hex(line, 9, 4);
      if (count != 2 || value < 0) {
        expected.status = ReadStatus::kBadRecord;
        expected.line = line_number;
        return;
      }
      base = type == 4 ? value * 65536ul : value * 16ul;
      continue;
    }
    unsigned long address = base + static_cast<unsigned long>(offset);
    if (type != 0 || count == 0 || address > 20000) continue;
    for (long word = 0; word < count / 2; ++word) {
      long digits = Hex(line, 9 + 4 * static_cast<std::size_t>(word), 4);
      if (digits < 0) {
        expected.status = ReadStatus::kBadRecord;
        expected.line = line_number;
        return;
      }
      expected.cells.push_back(
          {static_cast<std::uint16_t>(address / 2 + static_cast<unsigned long>(word)),
           static_cast<std::uint16_t>(digits % 256 * 256 + digits / 256)});
    }
  }
}

// The branch line for one word: bits 11 to 0, then the address in five
// digits.
void AppendBranch(std::string& text, const MemoryCell& cell) {
  const std::string_view start = "\r\n\t\t\t  \"";
  const std::string_view middle = "\" When v1d2int(Addr) = ";
  const std::string_view end = " Else";
  std::size_t at = text.size();
  text.resize(at + start.size() + 12 + middle.size() + 5 + end.size());
  char* line = &text[at];
  line = std::copy(start.begin(), start.end(), line);
  for (int bit = 11; bit >= 0; --bit) *line++ = (cell.byData >> bit & 1) ? '1' : '0';
  line = std::copy(middle.begin(), middle.end(), line);
  for (unsigned power = 10000; power > 0; power /= 10)
    *line++ = static_cast<char>('0' + cell.nAddress / power % 10);
  std::copy(end.begin(), end.end(), line);
}

// The VHDL the writer gives for the table, in `vhdl`. The memory kept from
// one input to the next is only ever grown: allocating and clearing it for
// each input would cost more than all the rest.
std::string_view Written(bool stdlogic, std::vector<char>& vhdl) {
  std::FILE* out = fmemopen(vhdl.data(), vhdl.size(), "wb");
  Check(out != nullptr, "fmemopen failed");
  // Unbuffered, as the command leaves its VHDL file: stdio would allocate
  // and fill a buffer for every stream.
  (void)std::setvbuf(out, nullptr, _IONBF, 0);
  bool written = WriteVhdl(out, stdlogic);
  long size = std::ftell(out);
  Check(std::fclose(out) == 0 && written, "the writer failed on a memory stream");
  Check(size >= 0 && static_cast<std::size_t>(size) < vhdl.size(),
        "the VHDL does not fit the fuzz target's buffer");
  return {vhdl.data(), static_cast<std::size_t>(size)};
}

const std::string kDefault = "\r\n\t\t\t  \"000000000000\";\r\nend first;";

// The VHDL for an empty table, split where the branches go. Checked once:
// CR LF after every line but the last, which is the default branch's end.
struct EmptyVhdl {
  std::string head;
  std::string tail = kDefault;

  explicit EmptyVhdl(bool stdlogic) {
    Check(Memory.empty(), "the table is not empty at the start");
    std::vector<char> vhdl(4096);
    const std::string_view text = Written(stdlogic, vhdl);
    for (std::size_t at = 0; at < text.size(); ++at) {
      if (text[at] == '\r')
        Check(at + 1 < text.size() && text[at + 1] == '\n', "a CR without LF in the VHDL");
      if (text[at] == '\n')
        Check(at > 0 && text[at - 1] == '\r', "an LF without CR in the VHDL");
    }
    Check(text.size() > kDefault.size() &&
              text.substr(text.size() - kDefault.size()) == kDefault,
          "the VHDL does not end with the default branch");
    head = text.substr(0, text.size() - kDefault.size());
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const EmptyVhdl kEmpty[] = {EmptyVhdl(false), EmptyVhdl(true)};
  // Kept from one input to the next and only ever grown. Made large enough
  // at once for inputs of the documented -max_len: a run in which they grow
  // allocates more than it frees, and the fuzzer then looks for a leak,
  // which costs as much as a hundred runs.
  static std::string bytes;
  static Expected expected;
  static std::string branches;
  static std::vector<char> vhdl;
  if (bytes.empty()) {
    constexpr std::size_t kMaxLen = 1 << 15;
    bytes.reserve(kMaxLen);
    expected.cells.reserve(kMaxLen / 4);
    branches.reserve(53 * kMaxLen / 4);
    vhdl.resize(53 * kMaxLen / 4 + 1024);
  }

  bytes.assign(reinterpret_cast<const char*>(data), size);
  Model(bytes, expected);

  std::FILE* in = fmemopen(bytes.data(), bytes.size(), "rb");
  Check(in != nullptr, "fmemopen failed");
  ReadResult result = ReadHexFile(in);
  std::fclose(in);

  Check(result.status == expected.status, "the reader's status differs from the model's");
  if (result.status != ReadStatus::kOk) {
    Check(result.line == expected.line, "the damaged record's line number is wrong");
    // The words before the damaged record, freed in the run that made them,
    // so that the fuzzer sees as many frees as allocations and has no
    // reason to look for a leak.
    Memory.clear();
    return 0;
  }
  Check(Memory.size() == expected.cells.size(), "the reader stored a different number of words");
  std::size_t i = 0;
  Memory.ForEach([&i](const MemoryCell& cell) {
    Check(cell.nAddress == expected.cells[i].nAddress &&
              cell.byData == expected.cells[i].byData,
          "the reader stored a word the model does not");
    ++i;
  });

  branches.clear();
  for (const MemoryCell& cell : expected.cells) AppendBranch(branches, cell);
  // Every branch line is 53 bytes; the head is below 512.
  vhdl.resize(std::max(vhdl.size(), 53 * expected.cells.size() + 1024));
  for (bool stdlogic : {false, true}) {
    const EmptyVhdl& empty = kEmpty[stdlogic];
    std::string_view text = Written(stdlogic, vhdl);
    Check(text.size() == empty.head.size() + branches.size() + empty.tail.size() &&
              text.substr(0, empty.head.size()) == empty.head &&
              text.substr(empty.head.size(), branches.size()) == branches &&
              text.substr(empty.head.size() + branches.size()) == empty.tail,
          "the VHDL is not one branch line per word between head and default");
  }
  Memory.clear();  // as above
  return 0;
}
