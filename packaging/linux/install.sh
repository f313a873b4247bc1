#!/usr/bin/env bash
# Installs Ombrel Korrin Scanner from this folder, for the current user (default) or for every
# user of the machine (--system, as root), and writes a manifest of every file and folder it made,
# which uninstall.sh removes and nothing else.
#   per user:  ~/.vst3, ~/.lv2, ~/.local/bin, ~/.local/share/{applications,icons,man}, and the
#              factory presets in ~/.vst3/presets/Halvessa/Ombrel Korrin Scanner
#   --system:  /usr/local/lib/vst3, /usr/local/lib/lv2, /usr/local/bin, /usr/local/share/...,
#              and the presets in /usr/local/share/vst3/presets/Halvessa/Ombrel Korrin Scanner
# A file already there that this script did not install (an earlier `make install` copy,
# another package's file, a preset of the user's own) is never overwritten: the install stops
# before writing anything. Should a file fail to be written, what was written is taken back.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
program="install.sh"
payload="$here/files"

usage () { echo "usage: $program [--system]   (default: for the current user)"; }
case "${1:-}" in
  "") scope=user ;;
  --system) scope=system ;;
  -h | --help) usage; exit 0 ;;
  *) usage >&2; exit 2 ;;
esac

if [ "$scope" = user ]; then
  data="${XDG_DATA_HOME:-$HOME/.local/share}"
  vst3="$HOME/.vst3" lv2="$HOME/.lv2" bin="$HOME/.local/bin" presets="$HOME/.vst3/presets"
else
  data=/usr/local/share
  vst3=/usr/local/lib/vst3 lv2=/usr/local/lib/lv2 bin=/usr/local/bin presets=/usr/local/share/vst3/presets
fi
record="$data/ombrel-korrin-scanner"
manifest="$record/install-manifest"

# Where each part of the payload goes.
destination_of () {
  case "$1" in
    vst3/*) echo "$vst3/${1#vst3/}" ;;
    lv2/*) echo "$lv2/${1#lv2/}" ;;
    bin/*) echo "$bin/${1#bin/}" ;;
    applications/* | icons/* | man/*) echo "$data/$1" ;;
    presets/*) echo "$presets/Halvessa/Ombrel Korrin Scanner/${1#presets/}" ;;
    *) return 1 ;;
  esac
}

declare -A ours=()
if [ -f "$manifest" ]; then
  while IFS= read -r line; do ours["${line:2}"]="${line:0:1}"; done < "$manifest"
fi

sources=() targets=()
while IFS= read -r -d '' file; do
  relative="${file#"$payload"/}"
  target="$(destination_of "$relative")" || { echo "$program: $relative: no place for it in the payload's layout" >&2; exit 1; }
  sources+=("$file") targets+=("$target")
done < <(find "$payload" -type f -print0 | sort -z)

# Nothing is written while a file to be written belongs to someone else.
for target in "${targets[@]}"; do
  if { [ -e "$target" ] || [ -L "$target" ]; } && [ "${ours[$target]:-}" != f ]; then
    echo "$program: $target is already there and was not installed by this script: nothing was installed." >&2
    echo "  Move it away (or remove the earlier copy: 'make uninstall' in the source tree removes one made by 'make install'), then run $program again." >&2
    exit 1
  fi
done

made_folders=() made_files=() temporaries=()
take_back () {
  local i
  for file in "${temporaries[@]}" "${made_files[@]}"; do rm -f "$file"; done
  for ((i = ${#made_folders[@]} - 1; i >= 0; i--)); do rmdir "${made_folders[i]}" 2> /dev/null || true; done
}
give_up () {
  echo "$program: cannot write $1${2:+: $2}" >&2
  take_back
  echo "$program: what was written has been taken back; nothing is installed" >&2
  exit 1
}

make_folder () {
  local folder="$1" parent
  [ -d "$folder" ] && return 0
  parent="$(dirname "$folder")"
  make_folder "$parent"
  local why
  why="$(mkdir "$folder" 2>&1)" || give_up "$folder" "${why##*: }"
  made_folders+=("$folder")
}

# Each file is first written beside its place under a temporary name; only when all are written
# are they renamed into place, so a failure leaves an earlier install as it was.
for i in "${!sources[@]}"; do
  target="${targets[i]}"
  make_folder "$(dirname "$target")"
  temporary="$target.installing-$$"
  temporaries+=("$temporary")
  if [[ "$target" == */applications/*.desktop ]]; then
    why="$(sed "s|^Exec=.*|Exec=\"$bin/ombrel-korrin-scanner\"|" "${sources[i]}" 2>&1 > "$temporary")" || give_up "$target" "${why##*: }"
  else
    why="$(cp --preserve=mode "${sources[i]}" "$temporary" 2>&1)" || give_up "$target" "${why##*: }"
  fi
done
make_folder "$record"
why="$(cp --preserve=mode "$here/uninstall.sh" "$record/uninstall.sh.installing-$$" 2>&1)" || give_up "$record/uninstall.sh" "${why##*: }"
temporaries+=("$record/uninstall.sh.installing-$$")

for i in "${!targets[@]}"; do
  target="${targets[i]}"
  [ -e "$target" ] || made_files+=("$target")
  mv -f "${targets[i]}.installing-$$" "$target" || give_up "$target"
done
mv -f "$record/uninstall.sh.installing-$$" "$record/uninstall.sh"
temporaries=()

# What an earlier install left that this one no longer has goes, and the manifest lists the
# folders each install made (uninstall.sh removes them when they are empty).
declare -A now=()
for target in "${targets[@]}"; do now["$target"]=1; done
for path in "${!ours[@]}"; do
  [ "${ours[$path]}" = f ] && [ -z "${now[$path]:-}" ] && rm -f "$path"
done
{
  for target in "${targets[@]}"; do echo "f $target"; done
  for path in "${!ours[@]}"; do [ "${ours[$path]}" = d ] && echo "d $path"; done
  for folder in "${made_folders[@]}"; do echo "d $folder"; done
} > "$manifest.installing-$$"
mv -f "$manifest.installing-$$" "$manifest"

echo "$program: installed ${#targets[@]} files ($scope):"
echo "  VST3  $vst3/Ombrel Korrin Scanner.vst3"
echo "  LV2   $lv2/Ombrel Korrin Scanner.lv2"
echo "  apps  $bin/ombrel-korrin-scanner, $bin/ombrel-korrin-scanner-render"
echo "  presets in $presets/Halvessa/Ombrel Korrin Scanner"
if [ "$scope" = user ]; then
  echo "  to remove: $record/uninstall.sh"
else
  echo "  to remove: $record/uninstall.sh --system"
fi
if [ "$scope" = user ]; then
  case ":$PATH:" in
    *":$bin:"*) ;;
    *) echo "note: $bin is not on your PATH; Debian's ~/.profile adds it at the next login" ;;
  esac
fi
