-- trace_tb with the -stdlogic ROM, whose ports the core takes as they are.
configuration trace_stdlogic of trace_tb is
  for sim
    for rom : program_rom
      use entity work.PICROM;
    end for;
  end for;
end configuration trace_stdlogic;
