-- top_tb with pic12_top's program_rom bound to the ROM that morvelin
-- writes with -stdlogic, whose ports are program_rom's.
configuration top_tb_stdlogic of top_tb is
  for sim
    for dut : pic12_top
      use entity work.pic12_top;
      for rtl
        for rom : program_rom
          use entity work.PICROM;
        end for;
      end for;
    end for;
  end for;
end configuration top_tb_stdlogic;
