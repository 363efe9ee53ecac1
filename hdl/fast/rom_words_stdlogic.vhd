-- rom_words_tb with the -stdlogic ROM, whose ports it takes as they are.
configuration rom_words_stdlogic of rom_words_tb is
  for sim
    for rom : program_rom
      use entity work.PICROM;
    end for;
  end for;
end configuration rom_words_stdlogic;
