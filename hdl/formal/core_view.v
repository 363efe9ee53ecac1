// The core as the checker sees it: pic12_core with its ports under the
// names of its record ports (the view, the pins and what the core drives),
// arrays as vectors with element 5 (port 5) or 0 (the first general purpose
// register) in the lowest bits. The view's RAM holds RAM_BYTES registers.
module core_view #(parameter RAM_BYTES = 25) (
  input                      clk,
  input                      reset,
  input  [11:0]              Data,
  output [10:0]              Addr,
  input  [23:0]              pins_ports,
  input                      pins_mclr,
  input                      pins_t0cki,
  output [23:0]              drive_latch,
  output [23:0]              drive_tris,
  output [7:0]               drive_pullup6,
  output                     view_busy,
  output                     view_asleep,
  output [7:0]               view_w,
  output [7:0]               view_tmr0,
  output [7:0]               view_status,
  output [7:0]               view_fsr,
  output [7:0]               view_option,
  output [7:0]               view_r5,
  output [7:0]               view_r6,
  output [7:0]               view_r7,
  output [23:0]              view_tris,
  output [8*RAM_BYTES-1:0]   view_ram);

  pic12_core core (
    .clk(clk), .reset(reset), .mclr(pins_mclr), .t0cki(pins_t0cki),
    .Data(Data), .Addr(Addr), .Fetch(),
    .port5_in(pins_ports[7:0]), .port6_in(pins_ports[15:8]),
    .port7_in(pins_ports[23:16]),
    .port5_out(drive_latch[7:0]), .port6_out(drive_latch[15:8]),
    .port7_out(drive_latch[23:16]),
    .port5_tris(drive_tris[7:0]), .port6_tris(drive_tris[15:8]),
    .port7_tris(drive_tris[23:16]), .port6_pullup(drive_pullup6),
    .trace_busy(view_busy), .trace_asleep(view_asleep), .trace_w(view_w),
    .trace_tmr0(view_tmr0), .trace_status(view_status), .trace_fsr(view_fsr),
    .trace_option(view_option), .trace_r5(view_r5), .trace_r6(view_r6),
    .trace_r7(view_r7), .trace_tris5(view_tris[7:0]),
    .trace_tris6(view_tris[15:8]), .trace_tris7(view_tris[23:16]),
    .trace_ram(view_ram));
endmodule
