; The Windows installer: the VST3 where every Windows host looks, the standalone app (with a
; Start-menu entry) and the renderer in the program's folder, the factory presets where VST3
; hosts look for them, and an uninstaller that removes exactly what was installed.
; Built on Linux by scripts/windows-package with Debian's NSIS:
;   makensis -DVERSION=1.0.0 -DSTAGE=<folder of the files> -DOUTFILE=<Setup.exe> installer.nsi
; The stage folder holds the files as they are installed, and files.nsh, which lists the presets.
; /S installs silently; when a file cannot be written the installer says so, removes what it
; wrote and ends with exit code 2.

Unicode true
Target amd64-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel admin

!include "MUI2.nsh"
!include "x64.nsh"
!include "${STAGE}\files.nsh"

!define PRODUCT "Ombrel Korrin Scanner"
!define COMPANY "Halvessa"
!define BUNDLE "${PRODUCT}.vst3"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\HalvessaOmbrelKorrinScanner"

Name "${PRODUCT} ${VERSION}"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\${COMPANY}\${PRODUCT}"
ShowInstDetails show
ShowUninstDetails show
BrandingText "Halvessa"

VIProductVersion "${VERSION}.0"
VIAddVersionKey "ProductName" "${PRODUCT}"
VIAddVersionKey "CompanyName" "${COMPANY}"
VIAddVersionKey "FileDescription" "${PRODUCT} installer"
VIAddVersionKey "FileVersion" "${VERSION}"
VIAddVersionKey "ProductVersion" "${VERSION}"
VIAddVersionKey "LegalCopyright" "GPL-3.0"

!define MUI_ABORTWARNING
!insertmacro MUI_PAGE_LICENSE "${STAGE}\licence.txt"
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"

Var failedFile

; Where the pieces go: the VST3 bundle in Common Files\VST3, the presets in the all-users
; "VST3 Presets" folder (ProgramData), the programs in the install folder.
!macro Places
  SetShellVarContext all
  !define /ifndef VST3_DIR "$COMMONFILES64\VST3\${BUNDLE}"
  !define /ifndef MODULE_DIR "$COMMONFILES64\VST3\${BUNDLE}\Contents\x86_64-win"
  !define /ifndef PRESET_DIR "$APPDATA\VST3 Presets\${COMPANY}\${PRODUCT}"
!macroend

; One file written; the first that cannot be (locked, or a folder in its way) is remembered.
!macro InstallFile SOURCE DESTINATION_DIR NAME
  SetOutPath "${DESTINATION_DIR}"
  ClearErrors
  File "/oname=${NAME}" "${SOURCE}"
  ${If} ${Errors}
  ${AndIf} $failedFile == ""
    StrCpy $failedFile "${DESTINATION_DIR}\${NAME}"
  ${EndIf}
!macroend

!macro InstallPreset NAME
  !insertmacro InstallFile "${STAGE}\presets\${NAME}" "${PRESET_DIR}" "${NAME}"
!macroend

!macro RemovePreset NAME
  Delete "${PRESET_DIR}\${NAME}"
!macroend

; Exactly what the installer writes, and the folders it made if they are left empty.
!macro RemoveEverything
  Delete "${MODULE_DIR}\${BUNDLE}"
  RMDir "${MODULE_DIR}"
  RMDir "${VST3_DIR}\Contents"
  RMDir "${VST3_DIR}"
  !insertmacro ForEachPreset RemovePreset
  RMDir "${PRESET_DIR}"
  RMDir "$APPDATA\VST3 Presets\${COMPANY}"
  Delete "$INSTDIR\${PRODUCT}.exe"
  Delete "$INSTDIR\ombrel-korrin-scanner-render.exe"
  Delete "$INSTDIR\licence.txt"
  Delete "$INSTDIR\Uninstall.exe"
  RMDir "$INSTDIR"
  RMDir "$PROGRAMFILES64\${COMPANY}"
  Delete "$SMPROGRAMS\${PRODUCT}.lnk"
  DeleteRegKey HKLM "${UNINSTALL_KEY}"
!macroend

Function .onInit
  ${IfNot} ${RunningX64}
    MessageBox MB_ICONSTOP "${PRODUCT} needs 64-bit Windows." /SD IDOK
    Abort
  ${EndIf}
  SetRegView 64
FunctionEnd

Function un.onInit
  SetRegView 64
FunctionEnd

Section "Install"
  !insertmacro Places
  StrCpy $failedFile ""
  !insertmacro InstallFile "${STAGE}\vst3\${BUNDLE}\Contents\x86_64-win\${BUNDLE}" "${MODULE_DIR}" "${BUNDLE}"
  !insertmacro ForEachPreset InstallPreset
  !insertmacro InstallFile "${STAGE}\${PRODUCT}.exe" "$INSTDIR" "${PRODUCT}.exe"
  !insertmacro InstallFile "${STAGE}\ombrel-korrin-scanner-render.exe" "$INSTDIR" "ombrel-korrin-scanner-render.exe"
  !insertmacro InstallFile "${STAGE}\licence.txt" "$INSTDIR" "licence.txt"

  ${If} $failedFile != ""
    DetailPrint "Cannot write $failedFile: removing what was installed."
    !insertmacro RemoveEverything
    MessageBox MB_ICONSTOP "Cannot write $failedFile. Nothing was installed." /SD IDOK
    SetErrorLevel 2
    Quit
  ${EndIf}

  WriteUninstaller "$INSTDIR\Uninstall.exe"
  CreateShortCut "$SMPROGRAMS\${PRODUCT}.lnk" "$INSTDIR\${PRODUCT}.exe"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "${COMPANY}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\Uninstall.exe"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\Uninstall.exe" /S'
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

Section "Uninstall"
  !insertmacro Places
  !insertmacro RemoveEverything
SectionEnd
