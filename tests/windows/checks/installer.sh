#!/usr/bin/env bash
# The installer under Wine: silent install, the installed copy, uninstall, a failed install.
# Usage: installer.sh WINDOWS_BUILD LINUX_BUILD VALIDATOR_EXE WORK_FOLDER
source "$(dirname "$0")/wine-check-common.sh"

echo "== the installer, silent, under Wine"
setup="$(ls "$windows_build"/package/OmbrelKorrinScanner-*-Setup.exe | head -n 1)"
drive_c="$WINEPREFIX/drive_c"
program_dir="$drive_c/Program Files/Halvessa/Ombrel Korrin Scanner"
vst3_dir="$drive_c/Program Files/Common Files/VST3"
preset_dir="$drive_c/ProgramData/VST3 Presets/Halvessa/Ombrel Korrin Scanner"
start_menu="$drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs"
watched=("$drive_c/Program Files" "$drive_c/ProgramData/VST3 Presets" "$start_menu")
# The prefix is the build's: whatever an earlier, interrupted run left goes first.
rm -rf "$drive_c/Program Files/Halvessa" "$vst3_dir/Ombrel Korrin Scanner.vst3" "$drive_c/ProgramData/VST3 Presets/Halvessa" \
  "$start_menu/Ombrel Korrin Scanner.lnk"
# What is there besides the installer's files must stay: another vendor's plug-in and a preset of the user's.
mkdir -p "$vst3_dir" "$preset_dir"
echo "not ours" > "$vst3_dir/Someone Else.vst3"
echo "not ours" > "$preset_dir/My Own.vstpreset"
listing () { find "${watched[@]}" 2> /dev/null | sort; }
listing > before.txt

wine_run "$setup" /S > install.txt
code=$?
wineserver -w
installed=(
  "$vst3_dir/Ombrel Korrin Scanner.vst3/Contents/x86_64-win/Ombrel Korrin Scanner.vst3"
  "$program_dir/Ombrel Korrin Scanner.exe" "$program_dir/ombrel-korrin-scanner-render.exe"
  "$program_dir/licence.txt" "$program_dir/Uninstall.exe" "$start_menu/Ombrel Korrin Scanner.lnk")
missing=""
for file in "${installed[@]}"; do [ -f "$file" ] || missing="$missing $file"; done
presets_installed="$(ls "$preset_dir"/*.vstpreset | grep -vc "My Own")"
if [ "$code" -eq 0 ] && [ -z "$missing" ] && [ "$presets_installed" -eq "$(ls "$windows_build"/build/presets/VST3/*.vstpreset | wc -l)" ]; then
  ok "silent install: the VST3 in Common Files\\VST3, $presets_installed presets in ProgramData\\VST3 Presets, the programs, the licence, the uninstaller and the Start-menu entry"
else
  fail "silent install: exit $code, missing:${missing:- none}, $presets_installed presets"
fi
validate "C:\\Program Files\\Common Files\\VST3\\Ombrel Korrin Scanner.vst3" "installed copy"
if wine_run "$program_dir/ombrel-korrin-scanner-render.exe" --seconds 1 --output installed.wav > installed.txt; then
  ok "the installed renderer finds the installed plug-in by itself: $(cat installed.txt)"
else
  fail "the installed renderer: $(cat installed.txt)"
fi

wine_run "$program_dir/Uninstall.exe" /S > uninstall.txt
wineserver -w
listing > after.txt
if diff -q before.txt after.txt > /dev/null && ! wine reg query 'HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\HalvessaOmbrelKorrinScanner' > /dev/null 2>&1; then
  ok "silent uninstall: every installed file and folder gone, the uninstall entry too; another vendor's plug-in and the user's preset kept"
else
  fail "silent uninstall: left or removed: $(diff before.txt after.txt | tr '\n' ' ')"
fi

# A folder where the renderer should go: the installer cannot write it, says so, and takes back what it wrote.
mkdir -p "$program_dir/ombrel-korrin-scanner-render.exe"
listing > before.txt
wine_run "$setup" /S > install.txt
code=$?
wineserver -w
listing > after.txt
if [ "$code" -eq 2 ] && diff -q before.txt after.txt > /dev/null; then
  ok "an install that cannot write a file stops with exit code 2 and leaves nothing of itself behind"
else
  fail "an install that cannot write a file: exit $code; left: $(diff before.txt after.txt | tr '\n' ' ')"
fi
rm -rf "$drive_c/Program Files/Halvessa" "$vst3_dir/Someone Else.vst3" "$drive_c/ProgramData/VST3 Presets/Halvessa"
finish
