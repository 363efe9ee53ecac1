-- rom_words_tb with the default ROM flavour (vlbit_1d ports) behind its
-- wrapper.
configuration rom_words_viewlogic of rom_words_tb is
  for sim
    for rom : program_rom
      use entity work.picrom_vlbit;
    end for;
  end for;
end configuration rom_words_viewlogic;
