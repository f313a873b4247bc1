#!/usr/bin/env bash
# Steinberg's VST 3 validator for Windows, extensive mode, on the built bundle under Wine.
# Usage: validator.sh WINDOWS_BUILD LINUX_BUILD VALIDATOR_EXE WORK_FOLDER
source "$(dirname "$0")/wine-check-common.sh"

echo "== Steinberg's VST 3 validator for Windows, extensive mode, under Wine"
validate "$(winepath -w "$win_bundle")" "build"
finish
