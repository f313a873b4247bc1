#!/usr/bin/env bash
# Removes exactly what install.sh installed, as its manifest lists it: the files, then each
# folder it made if that folder is now empty. Another vendor's plug-in, a preset of the user's
# own and anything else in those folders stay.
# Usage: uninstall.sh [--system]   (default: the current user's install)
set -euo pipefail
program="uninstall.sh"
case "${1:-}" in
  "") data="${XDG_DATA_HOME:-$HOME/.local/share}" ;;
  --system) data=/usr/local/share ;;
  -h | --help) echo "usage: $program [--system]"; exit 0 ;;
  *) echo "usage: $program [--system]" >&2; exit 2 ;;
esac
record="$data/ombrel-korrin-scanner"
manifest="$record/install-manifest"
[ -f "$manifest" ] || { echo "$program: nothing to remove: no $manifest" >&2; exit 1; }

files=0 folders=()
while IFS= read -r line; do
  path="${line:2}"
  case "${line:0:2}" in
    "f ") rm -f -- "$path"; files=$((files + 1)) ;;
    "d ") folders+=("$path") ;;
  esac
done < "$manifest"
rm -f -- "$manifest" "$record/uninstall.sh"
# The deepest first, so that a folder's own folders go before it.
while IFS= read -r folder; do
  rmdir -- "$folder" 2> /dev/null || true
done < <(printf '%s\n' "${folders[@]}" "$record" | awk '{ print length($0) "\t" $0 }' | sort -rn | cut -f 2-)
echo "$program: removed $files files"
