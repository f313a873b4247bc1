# Sourced by each Windows check (tests/windows/checks/*.sh): the two builds, the helpers that
# run Wine's programs and compare the builds, and `finish`, which ends a check with its count of
# failures. Each check works in a folder of its own under WORK_FOLDER.
# Arguments: WINDOWS_BUILD LINUX_BUILD VALIDATOR_EXE WORK_FOLDER
# (WINEPREFIX and the rest from scripts/lib/wine-environment)
set -uo pipefail
windows_build="$1" linux_build="$2" validator="$3" work="$4/$(basename "$0" .sh)"
rm -rf "$work" && mkdir -p "$work"
cd "$work" || exit 1

win_bundle="$windows_build/build/OmbrelKorrinScanner_artefacts/Release/VST3/Ombrel Korrin Scanner.vst3"
win_render="$windows_build/build/tools/render/ombrel-korrin-scanner-render.exe"
win_host="$windows_build/build/tools/scanner-host/scanner-host.exe"
lin_render="$linux_build/tools/render/ombrel-korrin-scanner-render"
lin_host="$linux_build/tools/scanner-host/scanner-host"
failures=0

ok () { echo "ok:   $*"; }
fail () {
  echo "FAIL: $*"
  failures=$((failures + 1))
}
# Wine's programs end their lines with CR LF.
wine_run () { wine "$@" < /dev/null 2>&1 | tr -d '\r'; return "${PIPESTATUS[0]}"; }
# The developer host of each build.
windows_host () { wine_run "$win_host" "$@"; }
linux_host () { "$lin_host" "$@"; }

# Two compilers and two maths libraries (GCC with glibc, MinGW-w64's GCC with the Windows C
# runtime) round the last bit of a float differently now and then; the engine's state carries
# such a difference on, but it stays near one step of a float at full scale (2^-24, -144.5
# dBFS). 30 dB below a 24-bit file's step (-138 dBFS) would be invisible in any file users write;
# the bound, -130 dBFS, is 14.5 dB above what was measured and still 70 dB under the smallest
# real fault (a filter or a station a sample off).
bound_db=-130
peak_difference_db () {
  sox -m -v 1 "$1" -v -1 "$2" -n stats 2>&1 | awk '/^Pk lev dB/ { print $4 }'
}
within_bound () {
  [ "$1" = "-inf" ] || awk -v d="$1" -v b="$bound_db" 'BEGIN { exit !(d <= b) }'
}

validate () {
  local bundle="$1" where="$2" log result errors
  log="$work/validator-$where.log"
  wine_run "$validator" -e "$bundle" > "$log"
  result="$(grep -E '^Result: [0-9]+ tests passed, [0-9]+ tests failed$' "$log" | tail -n 1)"
  errors="$(grep -E '^ERROR:' "$log" | sort -u)"
  if [ "$errors" = "ERROR: Programlist 000->Program 000: has no name!!!" ] && [[ "$result" == *", 1 tests failed" ]]; then
    ok "validator ($where): $result; the one failure is the unnamed program, as on Linux"
  else
    fail "validator ($where): ${result:-no result}; errors: ${errors:-none} (see $log)"
  fi
}

finish () {
  echo "== $(basename "$0" .sh): $failures failed"
  [ "$failures" -eq 0 ]
}
