// pic12_decode against the instruction set (isa.v) for every instruction
// word, W, file register value and carry: each output that the core acts
// on must be the instruction set's. The result counts where it goes
// somewhere, the carry, digit carry and zero values where the instruction
// sets them; every other output always. differs is 0 where they agree.
module decode_check (
  input  [11:0] opcode,
  input  [7:0]  w,
  input  [7:0]  f,
  input         carry_in,
  output [16:0] differs);

  wire [7:0] result, m_result;
  wire to_file, to_w, set_c, set_dc, set_z, carry, half_carry, zero, skip;
  wire op_option, op_sleep, op_clrwdt, op_tris, op_retlw, op_call, op_goto;
  wire m_to_f, m_to_w, m_sets_c, m_sets_dc, m_sets_z, m_c, m_dc, m_z, m_skip;
  wire m_option, m_sleep, m_clrwdt, m_tris, m_retlw, m_call, m_goto;

  pic12_decode core (
    .opcode(opcode), .w(w), .f(f), .carry_in(carry_in),
    .result(result), .to_file(to_file), .to_w(to_w),
    .set_c(set_c), .set_dc(set_dc), .set_z(set_z),
    .carry(carry), .half_carry(half_carry), .zero(zero), .skip(skip),
    .op_option(op_option), .op_sleep(op_sleep), .op_clrwdt(op_clrwdt),
    .op_tris(op_tris), .op_retlw(op_retlw), .op_call(op_call),
    .op_goto(op_goto));

  isa model (
    .op(opcode), .w(w), .f(f), .c_in(carry_in),
    .result(m_result), .to_f(m_to_f), .to_w(m_to_w),
    .sets_c(m_sets_c), .sets_dc(m_sets_dc), .sets_z(m_sets_z),
    .c(m_c), .dc(m_dc), .z(m_z), .skip(m_skip),
    .is_option(m_option), .is_sleep(m_sleep), .is_clrwdt(m_clrwdt),
    .is_tris(m_tris), .is_retlw(m_retlw), .is_call(m_call), .is_goto(m_goto));

  // Which outputs differ, in the order prove.sh names them.
  assign differs = {
    to_file != m_to_f, to_w != m_to_w,
    (m_to_f || m_to_w) && result != m_result,
    set_c != m_sets_c, set_dc != m_sets_dc, set_z != m_sets_z,
    m_sets_c && carry != m_c, m_sets_dc && half_carry != m_dc,
    m_sets_z && zero != m_z, skip != m_skip,
    op_option != m_option, op_sleep != m_sleep, op_clrwdt != m_clrwdt,
    op_tris != m_tris, op_retlw != m_retlw, op_call != m_call,
    op_goto != m_goto};
endmodule
