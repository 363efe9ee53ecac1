-- trace_tb with the default ROM flavour (vlbit_1d ports) behind its wrapper.
configuration trace_viewlogic of trace_tb is
  for sim
    for rom : program_rom
      use entity work.picrom_vlbit;
    end for;
  end for;
end configuration trace_viewlogic;
