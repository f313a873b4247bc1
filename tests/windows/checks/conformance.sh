#!/usr/bin/env bash
# The conformance suite under Wine on Xvfb: the Windows bundle driven as hosts drive it.
# Usage: conformance.sh WINDOWS_BUILD LINUX_BUILD VALIDATOR_EXE WORK_FOLDER
source "$(dirname "$0")/wine-check-common.sh"

echo "== the conformance suite under Wine on Xvfb: the Windows bundle driven as hosts drive it"
win_conformance="$windows_build/build/tests/conformance/ScannerConformanceTests.exe"
xvfb-run -a -s "-screen 0 1024x768x24" wine "$win_conformance" --gtest_brief=1 < /dev/null 2>&1 \
  | tr -d '\r' | grep -v "^X connection" > conformance.txt
conformance_status=${PIPESTATUS[0]}
if [ "$conformance_status" -eq 0 ] && grep -q '^\[  PASSED  \]' conformance.txt; then
  ok "conformance: $(grep -m1 '^framework:' conformance.txt), $(grep '^\[  PASSED  \]' conformance.txt)"
else
  fail "conformance (exit $conformance_status): $(grep -E '^\[  FAILED  \]|Failure' conformance.txt | head -n 10 | tr '\n' ' ') (see $work/conformance.txt)"
fi
finish
