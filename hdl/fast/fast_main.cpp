// The testbench of the compiled core: hdl/sim/trace_tb.vhd's run, in C++
// around the model Verilator makes of fast_top.vhd. It loads the program
// words, resets the core with the first clock edge, gives the model the
// stimulus of each cycle before the edge that starts it, and writes the
// trace CSV on standard output, byte for byte as trace_tb writes it: per
// instruction its number, the cycle it started in, its address and word,
// and the state after it.
//
//   fast_core [--stimulus FILE] [--early-fetch] [--watchdog] [--every K]
//             [--from C] [--checkpoint K] [--wave FILE.vcd] [--pins FILE]
//             WORDS N
//
// WORDS holds the 2048 program words in hex, one a line, as PICROM answers
// them (hdl/sim/core.sh reads them out under GHDL). N instructions run. FILE
// holds the pin changes as "cycle port bit level" lines, level 2 for a pin
// nothing drives, as trace_tb reads them; --pins writes the pins where they
// change, as trace_tb's PIN_FILE.
// --early-fetch reads the program memory at the core's Fetch address on
// the clock edge. --watchdog says the config word runs the watchdog: a
// sleep ends the run only without it or with MCLR low, and when no pin
// change is to come.
// --every K prints only every Kth line, and the last; --from C only the
// lines of instructions that start in cycle C or later. --checkpoint K
// prints, instead of the trace, the state at the first instruction
// boundary at or after every Kth cycle up to cycle N, in the trace's
// columns: n counts the instructions before it, cycle, pc and opcode are
// those of the instruction that starts there, the rest is the state it
// starts from; and between them a line "sync,C" for the start C of each
// OPTION instruction that changes how TMR0 counts and of each instruction
// that a reset ends (the next starts at the reset vector), where gpsim's
// TMR0 must be read for its value to survive TMR0 stopping
// (hdl/sim/checkpoint.py); where the part sleeps for good before cycle N,
// a last line "end," and the trace line of its last instruction. --wave
// writes a VCD file of every signal (a model built with Verilator's
// --trace).
#include <cerrno>
#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "Vfast_top.h"
#include "Vfast_top___024root.h"
#include "verilated.h"
#if VM_TRACE
#include "verilated_vcd_c.h"
#endif

namespace {

const char kUsage[] =
    "usage: fast_core [--stimulus FILE] [--early-fetch] [--watchdog] [--every K] [--from C] "
    "[--checkpoint K] [--wave FILE.vcd] [--pins FILE] [--words FILE] WORDS N\n";

[[noreturn]] void Fail(int status, const char* what, const char* detail = "") {
  std::fprintf(stderr, "fast_core: %s%s\n", what, detail);
  std::exit(status);
}

// A whole number from 1 to 10^15, or 0 for anything else.
uint64_t Count(const char* text) {
  char* end = nullptr;
  errno = 0;
  unsigned long long value = std::strtoull(text, &end, 10);
  if (*text < '0' || *text > '9' || *end != '\0' || errno != 0 || value > 1000000000000000ULL) {
    return 0;
  }
  return value;
}

struct Change {
  uint64_t cycle;
  int port, bit, level;
};

std::vector<uint16_t> ReadWords(const char* path) {
  std::FILE* file = std::fopen(path, "r");
  if (file == nullptr) Fail(1, "cannot read the program words in ", path);
  std::vector<uint16_t> words;
  unsigned word = 0;
  while (std::fscanf(file, "%x", &word) == 1) words.push_back(static_cast<uint16_t>(word & 0xFFF));
  std::fclose(file);
  if (words.size() != 2048) Fail(1, "2048 program words wanted in ", path);
  return words;
}

// The trace's last columns, as hdl/sim/words.py --table writes them: the
// text of the mnemonic column for each of the 4096 codes, then, where the
// program has a listing, of the label column for each of the 2048
// addresses, a line each, quoted for CSV already.
struct Words {
  std::vector<std::string> mnemonic, label;
};

Words ReadWordTable(const char* path) {
  std::FILE* file = std::fopen(path, "r");
  if (file == nullptr) Fail(1, "cannot read the words in ", path);
  Words words;
  char text[512];
  while (std::fgets(text, sizeof text, file) != nullptr) {
    const size_t length = std::strlen(text);
    if (length == 0 || text[length - 1] != '\n') Fail(1, "a line too long in ", path);
    auto& column = words.mnemonic.size() < 4096 ? words.mnemonic : words.label;
    column.emplace_back(text, length - 1);
  }
  std::fclose(file);
  if (words.mnemonic.size() != 4096 || (!words.label.empty() && words.label.size() != 2048)) {
    Fail(1, "4096 mnemonics and none or 2048 labels wanted in ", path);
  }
  return words;
}

std::vector<Change> ReadChanges(const char* path) {
  std::FILE* file = std::fopen(path, "r");
  if (file == nullptr) Fail(1, "cannot read the stimulus ", path);
  std::vector<Change> changes;
  Change change{};
  while (std::fscanf(file, "%" SCNu64 " %d %d %d", &change.cycle, &change.port, &change.bit,
                     &change.level) == 4) {
    if (change.port < 0 || change.port > 7 || change.bit < 0 || change.bit > 7) {
      Fail(1, "a pin out of range in ", path);
    }
    changes.push_back(change);
  }
  std::fclose(file);
  return changes;
}

// Standard output through a large buffer. A line goes into the room
// Line() gives, which holds the longest the trace has, and End() takes it:
// no check of the room for each character. The writers below put in a
// byte's two hex digits and two decimal digits at a time, from tables:
// writing a line then costs less than running a cycle of the core.
class Output {
 public:
  static const size_t kLine = 1536;
  ~Output() { Flush(); }
  char* Line() {
    if (used_ + kLine > sizeof buffer_) Flush();
    return buffer_ + used_;
  }
  void End(const char* end) { used_ = static_cast<size_t>(end - buffer_); }
  void Flush() {
    if (used_ > 0 && std::fwrite(buffer_, 1, used_, stdout) != used_) {
      Fail(1, "cannot write the trace");
    }
    used_ = 0;
  }

 private:
  char buffer_[1 << 20];
  size_t used_ = 0;
};

// Each byte's two lower-case hex digits, and each number below 100's two
// decimal digits.
struct Digits {
  char hex[256][2];
  char decimal[100][2];
  Digits() {
    static const char kHex[] = "0123456789abcdef";
    for (int i = 0; i < 256; ++i) {
      hex[i][0] = kHex[i >> 4];
      hex[i][1] = kHex[i & 0xF];
    }
    for (int i = 0; i < 100; ++i) {
      decimal[i][0] = static_cast<char>('0' + i / 10);
      decimal[i][1] = static_cast<char>('0' + i % 10);
    }
  }
};
const Digits kDigits;

char* Text(char* at, const char* text) {
  const size_t length = std::strlen(text);
  std::memcpy(at, text, length);
  return at + length;
}
char* Hex2(char* at, unsigned value) {
  std::memcpy(at, kDigits.hex[value & 0xFF], 2);
  return at + 2;
}
char* Hex3(char* at, unsigned value) {
  *at = kDigits.hex[(value >> 8) & 0xF][1];
  return Hex2(at + 1, value);
}
char* Decimal(char* at, uint64_t value) {
  char text[20];
  char* start = text + sizeof text;
  while (value >= 100) {
    start -= 2;
    std::memcpy(start, kDigits.decimal[value % 100], 2);
    value /= 100;
  }
  if (value >= 10) {
    start -= 2;
    std::memcpy(start, kDigits.decimal[value], 2);
  } else {
    *--start = static_cast<char>('0' + value);
  }
  const size_t length = static_cast<size_t>(text + sizeof text - start);
  std::memcpy(at, start, length);
  return at + length;
}

// The most general purpose registers a part has (pic12_types.vhd).
const unsigned kMaxGpr = 72;

// The state a trace line shows, taken when an instruction ends.
struct Line {
  uint64_t n = 0, cycle = 0;
  uint16_t pc = 0, word = 0;
  uint8_t registers[11] = {};  // w, tmr0, status, fsr, r5, r6, r7, option, tris5..7
  uint8_t ram[kMaxGpr] = {};   // the general purpose registers
};

class Bench {
 public:
  Bench(const std::vector<uint16_t>& words, bool early, const char* wave) : top_(&context_) {
#if VM_TRACE
    if (wave != nullptr) {
      Verilated::traceEverOn(true);
      vcd_ = std::make_unique<VerilatedVcdC>();
      top_.trace(vcd_.get(), 99);
      vcd_->open(wave);
      if (!vcd_->isOpen()) Fail(1, "cannot write the waveform ", wave);
    }
#else
    if (wave != nullptr) Fail(1, "this model has no waveform: build it with --trace");
#endif
    // Every input set, none left to the model's initial values.
    top_.clk = 0;
    top_.load = 1;
    top_.load_early = early;
    top_.next_driven = 0;
    top_.next_level = 0;
    top_.eval();
    for (unsigned address = 0; address < words.size(); ++address) {
      top_.load_addr = static_cast<uint16_t>(address);
      top_.load_data = words[address];
      Cycle();
    }
    // The last word written, and a NOP: the reset follows.
    top_.load = 0;
    Cycle();
    Cycle();
    ram_bytes_ = top_.ram_bytes;
    gpr7_ = top_.gpr7 != 0;
  }
  ~Bench() {
#if VM_TRACE
    if (vcd_) vcd_->close();
#endif
    top_.final();
  }

  // The rising edge that ends a cycle, and the falling edge after it; the
  // general purpose register that the cycle's instruction writes at the
  // edge, as the model shows it before, in the copy the trace shows.
  // Verilator takes a rising edge only from an evaluation with clk low
  // before it, but in this model nothing happens as clk falls: nothing
  // reads clk low, and the inputs count only on the rising edge. So,
  // unless a waveform shows clk fall, the model is told clk was low (its
  // one generated member this file reaches into), not evaluated again:
  // 5 to 8% fewer instructions a cycle, measured.
  void Edge() {
    if (top_.view_gpr_write) ram_[top_.view_gpr_index & (kRamRoom - 1)] = top_.view_gpr_value;
    top_.clk = 1;
    top_.eval();
    Dump(5);
    top_.clk = 0;
#if VM_TRACE
    if (vcd_) {
      top_.eval();
      Dump(6);
      return;
    }
#endif
    top_.rootp->__Vtrigrprev__TOP__clk = 0;
  }
  // The stimulus that the next edge takes: DRIVEN and LEVEL per port, 0 to 7.
  void Drive(const uint8_t* driven, const uint8_t* level) {
    top_.next_driven = Pack(driven);
    top_.next_level = Pack(level);
  }

  uint16_t reset_vector() const { return top_.reset_vector; }
  // An OPTION instruction starting now changes how TMR0 counts: T0CS,
  // T0SE, PSA or PS.
  bool changes_option() const { return ((top_.view_w ^ top_.view_option) & 0x3F) != 0; }
  bool busy() const { return top_.view_busy != 0; }
  bool mclr_high() const { return top_.mclr_high != 0; }
  bool asleep() const { return top_.view_awake == 0; }
  uint16_t addr() const { return top_.view_pc; }
  uint16_t data() const { return top_.view_opcode; }
  uint8_t port6() const { return top_.port6; }
  uint32_t tris() const { return top_.view_tris; }
  uint32_t latches() const { return top_.latches; }
  uint32_t directions() const { return top_.directions; }

  void Take(Line& line) const {
    // the record view as GHDL flattens it: an array's first element in
    // the highest bits
    const uint8_t registers[11] = {
        top_.view_w,  top_.view_tmr0, top_.view_status, top_.view_fsr,
        top_.view_r5, top_.view_r6,   gpr7_ ? ram_[0] : top_.view_r7, top_.view_option,
        static_cast<uint8_t>(top_.view_tris >> 16), static_cast<uint8_t>(top_.view_tris >> 8),
        static_cast<uint8_t>(top_.view_tris)};
    std::memcpy(line.registers, registers, sizeof registers);
    std::memcpy(line.ram, ram_, sizeof line.ram);
  }
  void Write(const Line& line, Output& out) const {
    char* at = Decimal(out.Line(), line.n);
    *at++ = ',';
    at = Decimal(at, line.cycle);
    *at++ = ',';
    at = Hex3(at, line.pc);
    *at++ = ',';
    at = Hex3(at, line.word);
    for (uint8_t value : line.registers) {
      *at++ = ',';
      at = Hex2(at, value);
    }
    *at++ = ',';
    for (unsigned i = 0; i < ram_bytes_; ++i) at = Hex2(at, line.ram[i]);
    if (words_ != nullptr) {
      at = Column(at, words_->mnemonic[line.word & 0xFFF]);
      if (!words_->label.empty()) at = Column(at, words_->label[line.pc & 0x7FF]);
    }
    *at++ = '\n';
    out.End(at);
  }
  void SetWords(const Words* words) { words_ = words; }

 private:
  void Cycle() {
    top_.clk = 1;
    top_.eval();
    top_.clk = 0;
    top_.eval();
  }
  static uint32_t Pack(const uint8_t* bytes) {
    return bytes[0] | bytes[5] << 8 | bytes[6] << 16 | static_cast<uint32_t>(bytes[7]) << 24;
  }
  // 11 ns a cycle, as trace_tb's clock: the rising edge at 0, the
  // falling edge 5 ns later.
  void Dump(int at) {
#if VM_TRACE
    if (vcd_) vcd_->dump(static_cast<uint64_t>(11 * edges_ + at));
    if (at == 6) ++edges_;
#else
    (void)at;
#endif
  }

  VerilatedContext context_;
  Vfast_top top_;
#if VM_TRACE
  std::unique_ptr<VerilatedVcdC> vcd_;
  uint64_t edges_ = 0;
#endif
  static char* Column(char* at, const std::string& text) {
    *at++ = ',';
    std::memcpy(at, text.data(), text.size());
    return at + text.size();
  }

  const Words* words_ = nullptr;
  unsigned ram_bytes_ = 0;
  bool gpr7_ = false;
  // the copy of the registers, room for every number the view's 7 bits give
  static const unsigned kRamRoom = 128;
  uint8_t ram_[kRamRoom] = {};
};

const uint16_t kOption = 0x002;

void Sync(uint64_t cycle, Output& out) {
  char* at = Decimal(Text(out.Line(), "sync,"), cycle);
  *at++ = '\n';
  out.End(at);
}

}  // namespace

int main(int argc, char** argv) {
  const char* stimulus = nullptr;
  const char* wave = nullptr;
  const char* pins = nullptr;
  const char* word_table = nullptr;
  bool early = false, watchdog = false;
  uint64_t every = 1, from = 0, checkpoint = 0;
  int i = 1;
  for (; i < argc && argv[i][0] == '-' && argv[i][1] == '-'; ++i) {
    const char* option = argv[i];
    bool has_value = i + 1 < argc;
    if (std::strcmp(option, "--stimulus") == 0 && has_value) {
      stimulus = argv[++i];
    } else if (std::strcmp(option, "--wave") == 0 && has_value) {
      wave = argv[++i];
    } else if (std::strcmp(option, "--pins") == 0 && has_value) {
      pins = argv[++i];
    } else if (std::strcmp(option, "--words") == 0 && has_value) {
      word_table = argv[++i];
    } else if (std::strcmp(option, "--every") == 0 && has_value) {
      every = Count(argv[++i]);
      if (every == 0) Fail(2, "K must be a whole number from 1: ", argv[i]);
    } else if (std::strcmp(option, "--from") == 0 && has_value) {
      from = Count(argv[++i]);
      if (from == 0 && std::strcmp(argv[i], "0") != 0) Fail(2, "C must be a whole number: ", argv[i]);
    } else if (std::strcmp(option, "--checkpoint") == 0 && has_value) {
      checkpoint = Count(argv[++i]);
      if (checkpoint == 0) Fail(2, "K must be a whole number from 1: ", argv[i]);
    } else if (std::strcmp(option, "--early-fetch") == 0) {
      early = true;
    } else if (std::strcmp(option, "--watchdog") == 0) {
      watchdog = true;
    } else {
      Fail(2, kUsage);
    }
  }
  if (argc - i != 2) Fail(2, kUsage);
  const uint64_t steps = Count(argv[i + 1]);
  if (steps == 0) Fail(2, "N must be a whole number from 1: ", argv[i + 1]);
  const std::vector<uint16_t> words = ReadWords(argv[i]);
  const std::vector<Change> changes = stimulus ? ReadChanges(stimulus) : std::vector<Change>();

  const Words columns = word_table ? ReadWordTable(word_table) : Words();

  auto bench = std::make_unique<Bench>(words, early, wave);
  if (word_table) bench->SetWords(&columns);
  auto out = std::make_unique<Output>();
  char* header = Text(out->Line(), "n,cycle,pc,opcode,w,tmr0,status,fsr,r5,r6,r7,option,tris5,tris6,tris7,ram");
  if (word_table) header = Text(header, columns.label.empty() ? ",mnemonic" : ",mnemonic,label");
  out->End(Text(header, "\n"));

  // The pins the stimulus drives, and their levels, per port as trace_tb
  // numbers them; next, the first change not yet given.
  uint8_t driven[8] = {}, level[8] = {};
  size_t next = 0;
  // Gives the model the changes up to cycle NOW, for the edge that starts it.
  auto drive = [&](uint64_t now) {
    if (next == changes.size() || changes[next].cycle > now) return;
    for (; next < changes.size() && changes[next].cycle <= now; ++next) {
      const Change& change = changes[next];
      const auto bit = static_cast<uint8_t>(1 << change.bit);
      if (change.level == 2) {
        driven[change.port] &= static_cast<uint8_t>(~bit);
        continue;
      }
      driven[change.port] |= bit;
      level[change.port] = static_cast<uint8_t>((level[change.port] & ~bit) |
                                                (change.level & 1) << change.bit);
    }
    bench->Drive(driven, level);
  };
  // The pins of the cycle under way, where they changed.
  std::FILE* pin_file = nullptr;
  if (pins != nullptr && (pin_file = std::fopen(pins, "w")) == nullptr) {
    Fail(1, "cannot write the pins ", pins);
  }
  uint64_t shown[4] = {UINT64_MAX, 0, 0, 0};
  // ports 5, 6, 7 from a vector with port 5 in its lowest byte
  auto in_order = [](uint64_t bytes) {
    return (bytes & 0xFF) << 16 | (bytes >> 8 & 0xFF) << 8 | (bytes >> 16 & 0xFF);
  };
  auto write_pins = [&](uint64_t now, bool always = false) {
    if (pin_file == nullptr) return;
    // ports 5, 6, 7 from the highest byte, as trace_tb writes them, the
    // pins of their own above: a pin the core drives has its latch's level,
    // another what the stimulus gives it, or 0 (port 6 as the model says)
    const uint64_t inputs = in_order(bench->directions()), latches = in_order(bench->latches());
    uint64_t wires = ((driven[0] & 1) ? level[0] & 1 : 1) | (level[0] & driven[0] & 2);
    for (int port = 5; port <= 7; ++port) {
      const int shift = 8 * (7 - port);
      const uint64_t outside = port == 6 ? bench->port6() : level[port] & driven[port];
      const uint64_t pin = port == 6 ? outside : ((latches & ~inputs) >> shift | (outside & inputs >> shift));
      wires = wires << 8 | (pin & 0xFF);
    }
    const uint64_t state[4] = {wires, ~inputs & 0xFFFFFF, bench->tris(), latches};
    if (!always && std::memcmp(state, shown, sizeof shown) == 0) return;
    std::fprintf(pin_file, "%" PRIu64 " %08" PRIx64 " %06" PRIx64 " %06" PRIx64 " %06" PRIx64 "\n",
                 now, state[0], state[1], state[2], state[3]);
    std::memcpy(shown, state, sizeof shown);
  };

  drive(0);
  bench->Edge();  // the reset, two edges
  bench->Edge();
  write_pins(0);
  uint64_t cycle = 0, n = 0;
  bool pending = false;
  Line line;
  uint64_t written = 0;  // the number of the last line written
  uint64_t countdown = every;  // the lines up to the next Kth
  bool kept = false;     // line holds the state the last line shows
  // With --checkpoint: the next checkpoint's cycle, N the last cycle, and
  // the cycle of the last checkpoint or sync written.
  uint64_t mark = checkpoint, stopped = 0;
  const uint64_t lines = checkpoint ? UINT64_MAX : steps;
  // A sleep without the watchdog, or MCLR low for good, ends the run
  // unless a pin change is still to come, which may end it.
  while (n < lines && (!checkpoint || mark <= steps) &&
         (!bench->asleep() || next < changes.size() || (watchdog && bench->mclr_high()))) {
    if (!bench->busy() && !bench->asleep()) {
      const uint64_t before = line.cycle;  // the instruction before's start
      pending = true;
      line.cycle = cycle;
      line.pc = bench->addr();
      line.word = bench->data();
      if (checkpoint) {
        if (line.pc == bench->reset_vector() && n > 0 && before > stopped) Sync(before, *out);
        if (cycle >= mark) {
          line.n = n;
          bench->Take(line);
          bench->Write(line, *out);
          mark = (cycle / checkpoint + 1) * checkpoint;
          stopped = cycle;
        } else if (line.word == kOption && bench->changes_option()) {
          Sync(cycle, *out);
          stopped = cycle;
        }
      }
    }
    drive(cycle + 1);
    bench->Edge();
    ++cycle;
    write_pins(cycle);
    if (pending && !bench->busy()) {
      pending = false;
      line.n = ++n;
      const bool kth = --countdown == 0;  // n % every == 0, without a division
      if (kth) countdown = every;
      if (checkpoint || line.cycle < from) continue;
      if (kth || n == steps) {
        bench->Take(line);
        bench->Write(line, *out);
        written = n;
      } else {
        // The last line is written at the end. The run ends where this
        // line was taken, the state unchanged, unless a pin change is
        // still to come: then the state is kept now.
        kept = next < changes.size();
        if (kept) bench->Take(line);
      }
    }
  }
  if (!checkpoint && line.cycle >= from && n > written) {
    if (!kept) bench->Take(line);
    bench->Write(line, *out);
  }
  if (checkpoint && mark <= steps) {
    // The part sleeps for good (or MCLR stays low) before cycle N: the line
    // of its last instruction.
    line.n = n;
    bench->Take(line);
    out->End(Text(out->Line(), "end,"));
    bench->Write(line, *out);
  }
  out->Flush();
  write_pins(cycle, true);  // the last cycle, whether the pins changed or not
  if (pin_file != nullptr && std::fclose(pin_file) != 0) Fail(1, "cannot write the pins ", pins);
  return 0;
}
