-- rom_dump_tb with the -stdlogic ROM, whose ports it takes as they are.
configuration rom_dump_stdlogic of rom_dump_tb is
  for sim
    for rom : program_rom
      use entity work.PICROM;
    end for;
  end for;
end configuration rom_dump_stdlogic;
