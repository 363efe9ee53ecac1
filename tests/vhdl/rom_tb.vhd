-- Drives every address into PICROM and compares Data with the word read for
-- it from expected.txt: one decimal number a line, the 16-bit word at
-- address 0 first. The ROM holds bits 11 to 0 of each word. Any mismatch
-- fails the run; a run that checked every address says so at the end.
use std.textio.all;
use work.rom_ports.all;

entity rom_tb is
end entity rom_tb;

architecture check of rom_tb is
  signal addr : vector(10 downto 0) := to_vector(0, 11);
  signal data : vector(11 downto 0);
begin
  rom : entity work.PICROM port map (Addr => addr, Data => data);

  process
    file words : text open read_mode is "expected.txt";
    variable text_line : line;
    variable word : natural;
    variable expected : vector(11 downto 0);
    variable wrong : natural := 0;
  begin
    for address in 0 to 2047 loop
      readline(words, text_line);
      read(text_line, word);
      expected := to_vector(word mod 4096, 12);
      addr <= to_vector(address, 11);
      wait for 1 ns;
      if image(data) /= image(expected) then
        report "address " & integer'image(address) & ": expected "
          & image(expected) & ", got " & image(data)
          severity error;
        wrong := wrong + 1;
      end if;
    end loop;
    assert wrong = 0
      report integer'image(wrong) & " of 2048 addresses wrong"
      severity failure;
    report "all 2048 addresses match";
    wait;
  end process;
end architecture check;
