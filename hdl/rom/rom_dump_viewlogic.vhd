-- rom_dump_tb with the default ROM flavour (vlbit_1d ports) behind its
-- wrapper.
configuration rom_dump_viewlogic of rom_dump_tb is
  for sim
    for rom : program_rom
      use entity work.picrom_vlbit;
    end for;
  end for;
end configuration rom_dump_viewlogic;
