// Runs the chip under Verilator (module pic12_board: yosys's netlist, or
// the design read back from the bitstream with icebox_vlog, its pins
// opened by pads.py) from configuration for CLOCKS board clocks, and
// writes OUTPUT: a line after the first rising edge and after each one
// that changes what the chip drives, with the edge's number (from 0) and
// one character per port pin in PORT_PINS order: 0 or 1 where the chip
// drives the pin, z where it does not. A pin reads 0 from outside until
// STIMULUS changes it: "clock pin level" lines in rising clocks
// (hdl/fpga/pins.py writes them), the pin numbered in PORT_PINS order,
// then OWN_PINS; the level holds from board clock `clock` on (the clock
// before edge `clock`). ports_tb.vhd does the same with the RTL.
//
//   sim CLOCKS STIMULUS OUTPUT
//
// pins.h, written by compare.sh with board.sh's board_harness_pins,
// defines PORT_PINS(X) and OWN_PINS(X), X(name) for each pin.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "Vpic12_board.h"
#include "pins.h"

int main(int argc, char **argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: sim CLOCKS STIMULUS OUTPUT\n");
    return 2;
  }
  const long clocks = std::atol(argv[1]);
  std::FILE *stimulus = std::fopen(argv[2], "r");
  std::FILE *output = std::fopen(argv[3], "w");
  if (!stimulus || !output) {
    std::perror("sim");
    return 1;
  }
  Vpic12_board chip;
  struct Pin {
    CData *level, *enable, *out;
  };
  const std::vector<Pin> ports = {
#define PORT_PIN(name) {&chip.name, &chip.name##_oe, &chip.name##_out},
      PORT_PINS(PORT_PIN)};
  std::vector<CData *> inputs;
  for (const Pin &pin : ports) inputs.push_back(pin.level);
#define OWN_PIN(name) inputs.push_back(&chip.name);
  OWN_PINS(OWN_PIN)

  // the next change: its clock (-1: none left), pin and level
  long at = -1, pin = 0, level = 0;
  bool more = true;
  std::string shown, now(ports.size(), 'z');
  chip.clk = 0;
  chip.eval();
  for (long clock = 0; clock < clocks; clock++) {
    for (;;) {
      if (at < 0 && more) {
        more = std::fscanf(stimulus, "%ld %ld %ld", &at, &pin, &level) == 3;
        if (!more) at = -1;
      }
      if (at < 0 || at > clock) break;
      *inputs.at(pin) = level;
      at = -1;
    }
    chip.eval();
    chip.clk = 1;
    chip.eval();
    for (size_t i = 0; i < ports.size(); i++)
      now[i] = *ports[i].enable ? '0' + *ports[i].out : 'z';
    if (clock == 0 || now != shown) {
      std::fprintf(output, "%ld %s\n", clock, now.c_str());
      shown = now;
    }
    chip.clk = 0;
    chip.eval();
  }
  chip.final();
  return std::fclose(output) == 0 ? 0 : 1;
}
