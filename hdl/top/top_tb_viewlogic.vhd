-- top_tb with pic12_top's program_rom bound to morvelin's default ROM
-- (vlbit_1d ports) behind hdl/sim/picrom_vlbit.vhd, which gives it
-- program_rom's std_logic_vector ports.
configuration top_tb_viewlogic of top_tb is
  for sim
    for dut : pic12_top
      use entity work.pic12_top;
      for rtl
        for rom : program_rom
          use entity work.picrom_vlbit;
        end for;
      end for;
    end for;
  end for;
end configuration top_tb_viewlogic;
