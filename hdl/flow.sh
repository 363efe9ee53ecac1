# What the scripts that convert an image and take it through the tools
# share. Sourced, with root set to the repository.

# Sets morvelin to the converter: the one MORVELIN names, by default
# build/morvelin in the repository. A relative path is taken from the
# caller's folder, before the script changes folder.
find_converter() {
  morvelin=${MORVELIN:-$root/build/morvelin}
  if [[ $morvelin == */* && $morvelin != /* ]]; then
    morvelin=$PWD/$morvelin
  fi
  command -v "$morvelin" >/dev/null || {
    echo "no converter '$morvelin': build it, or name it in MORVELIN" >&2
    exit 1
  }
}

# Runs a step with its output in LOG, shown only when the step fails, and
# adds its time to times.
times=()
step() {  # name, log, command...
  local name=$1 log=$2 start
  shift 2
  start=$(date +%s.%N)
  if ! "$@" >"$log" 2>&1; then
    cat "$log" >&2
    echo "$name failed" >&2
    exit 1
  fi
  times+=("$(awk -v start="$start" -v end="$(date +%s.%N)" -v name="$name" \
    'BEGIN { printf "%s %.1f s", name, end - start }')")
}

# The time of every step so far, on one line.
print_times() {
  local IFS=,
  echo "times: ${times[*]}" | sed 's/,/, /g'
}
