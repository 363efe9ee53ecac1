# shellcheck shell=bash
# shellcheck disable=SC2154  # hdl and core_files come from flow.sh, sourced first
# The compiled core for the scripts: its build into the cache (hdl/sim/core.sh
# runs it). Sourced after flow.sh.

# Compiled cores, one folder each, named by the hash of what went into it.
# MORVELIN_CACHE names another folder for them (the tests keep theirs in the
# build folder).
fast_cache=${MORVELIN_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/morvelin}/fast

# Verilog keywords that are no VHDL reserved words, so that a VHDL name
# may be one (pic12_timer0 had a signal edge), and that GHDL's Verilog
# never writes as a keyword: fast_build escapes them in GHDL's output
# (\edge ), which Verilator would refuse.
fast_keywords='buf|bufif0|bufif1|casex|casez|cell|cmos|config|deassign|defparam|design|disable|edge'
fast_keywords+='|endconfig|endgenerate|endprimitive|endspecify|endtable|endtask|event|forever|fork'
fast_keywords+='|highz0|highz1|ifnone|incdir|include|instance|join|large|liblist|macromodule|medium'
fast_keywords+='|nmos|noshowcancelled|notif0|notif1|pmos|primitive|pull0|pull1|pulldown|pullup'
fast_keywords+='|pulsestyle_onevent|pulsestyle_ondetect|rcmos|real|realtime|repeat|rnmos|rpmos|rtran'
fast_keywords+='|rtranif0|rtranif1|scalared|showcancelled|small|specify|specparam|strong0|strong1'
fast_keywords+='|supply0|supply1|table|task|time|tran|tranif0|tranif1|tri|tri0|tri1|triand|trior'
fast_keywords+='|trireg|uwire|vectored|wand|weak0|weak1|wor'

# How Verilator and the C++ compiler build the model: at -O3 (-O2 runs as
# fast; -march=native, clang and profile-guided builds were no faster, by
# the instructions counted and the time; bench/README.md), as one
# translation unit (VM_PARALLEL_BUILDS=0), which takes a third of the CPU
# time of Verilator's split build, each of whose files parses Verilator's
# headers again, and runs as fast; Verilator's run-time at -O2.
fast_verilator=(--cc --exe --default-language 1364-2005 -O3 --x-assign fast --x-initial 0
  --noassert --timescale 1ns/1ns -Wno-COMBDLY -Wno-INITIALDLY --top-module fast_top)
fast_make=(OPT_FAST=-O3 OPT_GLOBAL=-O2 VM_PARALLEL_BUILDS=0)

# fast_build WAVE NAME=VALUE...: prints the compiled core for the generics
# of fast_top given, from the cache, building it there first
# when it is not: with WAVE true the model records waveforms (Verilator's
# --trace), which makes it slower. The key is the hash of the generics,
# every source that goes into the model (the core's files, fast_top.vhd,
# fast_main.cpp, this file with its options) and the versions of GHDL,
# Verilator and g++: a change to any of them builds a new core. Parallel
# runs build the same core once: the first takes a lock on its folder,
# builds into a temporary folder beside it and renames the result into
# place, so that no run ever sees half a build. Verilator's own run-time
# files, the same for every core, are compiled once and kept apart.
fast_build() {  # wave, generics...
  local wave=$1 versions key runtime folder build trace=() lock
  shift
  need ghdl verilator g++ make
  $wave && trace=(--trace)
  versions=$(ghdl --version | head -n 1; verilator --version; g++ --version | head -n 1)
  key=$({
    printf '%s\n' "$@" "${trace[@]}" "$versions"
    cat "${core_files[@]}" "$hdl/fast/fast_top.vhd" "$hdl/fast/fast_main.cpp" "$hdl/fast/fast.sh"
  } | sha256sum | cut -c 1-24)
  runtime=$fast_cache/runtime-$(printf '%s\n' "${trace[@]}" "$versions" "${fast_make[@]}" |
    sha256sum | cut -c 1-24)
  folder=$fast_cache/$key
  if [ -x "$folder/fast_core" ]; then
    echo "$folder/fast_core"
    return 0
  fi
  mkdir -p "$fast_cache" || fail "cannot make the cache folder $fast_cache"
  exec {lock}>"$folder.lock"
  flock "$lock"
  if [ ! -x "$folder/fast_core" ]; then
    build=$(mktemp -d "$folder.build.XXXXXX")
    if ! (
      cd "$build" &&
        ghdl -a --std=08 "${core_files[@]}" "$hdl/fast/fast_top.vhd" &&
        ghdl --synth --std=08 "${@/#/-g}" --out=verilog fast_top >fast_top.raw.v &&
        sed -E "s/\\<($fast_keywords)\\>/\\\\& /g" fast_top.raw.v >fast_top.v &&
        verilator "${fast_verilator[@]}" "${trace[@]}" fast_top.v "$hdl/fast/fast_main.cpp" \
          -Mdir model -o fast_core &&
        # Copied objects must be newer than the makefile, which they depend on.
        if [ -d "$runtime" ]; then cp "$runtime"/* model/ && touch model/verilated*.o; fi &&
        make -C model -f Vfast_top.mk -j 4 "${fast_make[@]}" fast_core &&
        if [ ! -d "$runtime" ]; then
          mkdir runtime && cp model/verilated*.o runtime/ && { mv -T runtime "$runtime" || true; }
        fi &&
        mkdir core && mv model/fast_core core/ &&
        printf '%s\n' "$@" "${trace[@]}" >core/generics.txt
    ) >"$build.log" 2>&1; then
      cat "$build.log" >&2
      rm -rf "$build" "$build.log"
      flock -u "$lock"
      fail "the compiled core did not build"
    fi
    rm -rf "$folder"
    mv -T "$build/core" "$folder"
    rm -rf "$build" "$build.log"
  fi
  flock -u "$lock"
  echo "$folder/fast_core"
}
