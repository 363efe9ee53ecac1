#!/usr/bin/env bash
# Runs the Linux build and the Windows build (under wine) on the same files
# and arguments, and fails unless both end with the same exit status, leave
# the same files with the same bytes, and print the same text, the Windows
# console's with CR LF line ends.
# Usage: compare.sh LINUX_MORVELIN MORVELIN_EXE
# wine must be ready to run (WINEPREFIX prepared, WINEDEBUG set).
set -euo pipefail
linux=$(realpath "$1") exe=$(realpath "$2")
examples=$(cd "$(dirname "$0")/../../examples" && pwd)
# No dot in the path: the path-absolute case names it, and a dot would
# stop the command from adding .HEX.
work=$(mktemp -d "${TMPDIR:-/tmp}/morvelin-windows-XXXXXX")
trap 'rm -rf "$work"' EXIT

two_words=$':0400000025002D0AA0\n:00000001FF\n'
# The files every case starts from.
make_fixture() {
  mkdir "$1" && cd "$1"
  cp "$examples"/*.HEX .
  printf '%s' "$two_words" >prog.HEX
  printf '%s' "$two_words" | sed 's/$/\r/' >dos.HEX
  printf ':020000002600D8\n' >low.hex
  printf '%s:0400000025002D\n' "$two_words" >bad.HEX
  printf ':0400000025002D\n' >badlow.hex
  printf '\x1a%s' "$two_words" >ctrlz.HEX
  mkdir dir.HEX sub v1.2 out.VHD
  cp prog.HEX out.HEX
  cp prog.HEX sub/prog.HEX
  cp prog.HEX v1.2/prog.HEX
  cp prog.HEX full.HEX
  ln -s /dev/full full.VHD
  printf 'left alone' >prog.VHD
}

# Writes the outcome of one run in the current directory to PREFIX.status,
# PREFIX.output (the console text, CR shown as ^M and each line end as $)
# and PREFIX.files (what is left, links not followed).
outcome() {
  local prefix=$1 status=0; shift
  "$@" >"$prefix.raw" 2>"$prefix.errors" || status=$?
  echo "$status" >"$prefix.status"
  cat -A "$prefix.raw" >"$prefix.output"
  find . -type l -printf '%p -> %l\n' -o -type d -printf '%p/\n' \
    -o -type f -exec md5sum {} + | LC_ALL=C sort >"$prefix.files"
}

failures=0
cases=0
# One case: a name (also a directory name, so nothing Windows forbids in
# one), the arguments for Linux, the arguments for Windows (the same when
# empty), and the Windows message line when it differs from the Linux one.
# Arguments are split at blanks, taken literally otherwise; @DIR@ stands
# for the case's directory, spelt for each system.
check() {
  local name=$1 linux_args=$2 windows_args=${3:-$2} message=${4:-}
  local dir=$work/$name win_dir
  # shellcheck disable=SC1003  # tr's own escape: '\\' is one backslash
  win_dir="Z:$(printf '%s' "$dir" | tr / '\\')"
  local -a largs wargs
  read -r -a largs <<<"${linux_args//@DIR@/$dir}"
  read -r -a wargs <<<"${windows_args//@DIR@/$win_dir}"
  cases=$((cases + 1))

  (make_fixture "$dir" && outcome "$work/linux" "$linux" "${largs[@]}")
  rm -rf "$dir"
  (make_fixture "$dir" && outcome "$work/windows" wine "$exe" "${wargs[@]}")
  rm -rf "$dir"

  {
    echo "status $(cat "$work/linux.status")"
    if [ -n "$message" ]; then
      printf '%s\r\n' "$message" | cat -A
    else
      sed 's/\$$/^M$/' "$work/linux.output"
    fi
    cat "$work/linux.files" "$work/linux.errors"
  } >"$work/want"
  {
    echo "status $(cat "$work/windows.status")"
    cat "$work/windows.output" "$work/windows.files" "$work/windows.errors"
  } >"$work/got"
  if ! diff -u --label "Linux, as Windows should show it" --label "Windows, under wine" \
      "$work/want" "$work/got"; then
    echo "FAILED: $name (Linux: ${largs[*]}; Windows: ${wargs[*]})" >&2
    failures=$((failures + 1))
  fi
}

# Every example in both flavours.
for image in "$examples"/*.HEX; do
  example=$(basename "$image" .HEX)
  check "$example" "$example"
  check "$example-stdlogic" "$example -stdlogic"
done

# The usage text.
check usage-none ""
check usage-three-words "prog -stdlogic x"
check usage-question "?"
check usage-help "help"
check usage-dash-h "-h"
check usage-dash-question "-?"
check usage-help-stdlogic "help -stdlogic"

# Options and input forms.
check option-upper "prog -STDLOGIC"
check option-other "prog -std"
check crlf-input "dos"
check ctrlz-first "ctrlz"
check lower-case-extension "low"
check dot-as-typed "prog.HEX"

# Paths: Windows takes backslashes and drive letters; a dot anywhere means
# the name is taken as typed.
check path-subdirectory "sub/prog" 'sub\prog'
check path-absolute "@DIR@/sub/prog" '@DIR@\sub\prog'
check path-dot-prefix "./prog" '.\prog' "Can't open file .\\prog."
check path-dot-prefix-typed "./prog.HEX" '.\prog.HEX'
check path-dotted-directory "v1.2/prog" 'v1.2\prog' "Can't open file v1.2\\prog."
check path-dotted-directory-typed "v1.2/prog.HEX" 'v1.2\prog.HEX'

# Every message and exit status.
check missing "nothing"
check missing-typed "nothing.hex"
check bad-record "bad"
check output-directory "out"
check output-full "full -stdlogic"
# Windows refuses to open a directory as a file, so this fails at open
# rather than at read.
check input-directory "dir" "" "Can't open file dir.HEX."
# Windows file names ignore case: "low.HEX" opens low.hex, and the message
# names the file as it was asked for.
check bad-record-lower-case "badlow" "" "Bad record in line 1 of file badlow.HEX."

echo "$cases cases compared, $failures failed"
[ "$failures" -eq 0 ]
