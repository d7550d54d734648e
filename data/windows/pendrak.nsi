; The Windows installer, made by scripts/windows-package.sh with makensis:
;   makensis -DVERSION=1.2.0 -DFILEVERSION=1.2.0.0
;            -DSTAGE=<folder with pendrak.exe, pendrak-cli.exe, pendrak.ico, copyright.txt>
;            -DOUTFILE=<setup.exe> pendrak.nsi
; Installs for every user into Program Files, with a Start-menu entry and an uninstaller listed
; under "Apps & features"; pendrak-cli.exe goes beside pendrak.exe. Each user's settings
; (%APPDATA%\pendrak) are theirs: the uninstaller leaves them. /S installs and uninstalls without
; asking. The folder goes on the installing user's PATH only where chosen (the component page, or
; /ADDTOPATH with /S), so that a command prompt finds pendrak-cli; the uninstaller takes it off.
; A 64-bit installer for a 64-bit program: it runs where the program runs, and under a Wine
; without its 32-bit part.
Target amd64-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel admin
ManifestDPIAware true

!include "MUI2.nsh"
!include "x64.nsh"
!include "FileFunc.nsh"
!include "Sections.nsh"
!include "WinMessages.nsh"

!define PRODUCT "Pendrak"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\${PRODUCT}"

Name "${PRODUCT} ${VERSION}"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\${PRODUCT}"
InstallDirRegKey HKLM "${UNINSTALL_KEY}" "InstallLocation"
BrandingText "${PRODUCT} ${VERSION}"

VIProductVersion "${FILEVERSION}"
VIAddVersionKey /LANG=1033 "ProductName" "${PRODUCT}"
VIAddVersionKey /LANG=1033 "FileDescription" "${PRODUCT} ${VERSION} Setup"
VIAddVersionKey /LANG=1033 "FileVersion" "${FILEVERSION}"
VIAddVersionKey /LANG=1033 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "LegalCopyright" "See copyright.txt"

!define MUI_ICON "${STAGE}\pendrak.ico"
!define MUI_UNICON "${STAGE}\pendrak.ico"
!define MUI_ABORTWARNING
!define MUI_FINISHPAGE_RUN "$INSTDIR\pendrak.exe"

!insertmacro MUI_PAGE_LICENSE "${STAGE}\copyright.txt"
!insertmacro MUI_PAGE_COMPONENTS
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES

; The tool's four languages; the installer speaks the system's, else English.
!insertmacro MUI_LANGUAGE "English"
!insertmacro MUI_LANGUAGE "German"
!insertmacro MUI_LANGUAGE "French"
!insertmacro MUI_LANGUAGE "Spanish"


Function un.onInit
  SetRegView 64
  SetShellVarContext all
FunctionEnd

Section "Pendrak" SecMain
  SectionIn RO
  SetOutPath "$INSTDIR"
  File "${STAGE}\pendrak.exe"
  File "${STAGE}\pendrak-cli.exe"
  File "${STAGE}\copyright.txt"
  WriteUninstaller "$INSTDIR\uninstall.exe"

  CreateShortcut "$SMPROGRAMS\${PRODUCT}.lnk" "$INSTDIR\pendrak.exe" "" "$INSTDIR\pendrak.exe" 0

  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$\"$INSTDIR\pendrak.exe$\",0"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "${PRODUCT}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" "$\"$INSTDIR\uninstall.exe$\""
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" "$\"$INSTDIR\uninstall.exe$\" /S"
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
  SectionGetSize ${SecMain} $0
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "EstimatedSize" $0
SectionEnd

; Off unless chosen: a PATH is the user's. Appended to the user's own PATH (HKCU), once.
Section /o "pendrak-cli on the PATH" SecPath
  ReadRegStr $0 HKCU "Environment" "Path"
  Push ";$0;"
  Push ";$INSTDIR;"
  Call StrContains
  Pop $1
  ${If} $1 == ""
    ${If} $0 == ""
      StrCpy $0 "$INSTDIR"
    ${Else}
      StrCpy $0 "$0;$INSTDIR"
    ${EndIf}
    WriteRegExpandStr HKCU "Environment" "Path" "$0"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "PathAdded" "1"
    SendMessage ${HWND_BROADCAST} ${WM_SETTINGCHANGE} 0 "STR:Environment" /TIMEOUT=5000
  ${EndIf}
SectionEnd

!insertmacro MUI_FUNCTION_DESCRIPTION_BEGIN
  !insertmacro MUI_DESCRIPTION_TEXT ${SecMain} "Pendrak and pendrak-cli."
  !insertmacro MUI_DESCRIPTION_TEXT ${SecPath} "Adds the installation folder to your PATH, so that a command prompt finds pendrak-cli."
!insertmacro MUI_FUNCTION_DESCRIPTION_END

Function .onInit
  ${IfNot} ${RunningX64}
    MessageBox MB_OK|MB_ICONSTOP "${PRODUCT} needs 64-bit Windows." /SD IDOK
    Abort
  ${EndIf}
  SetRegView 64
  SetShellVarContext all
  ${GetParameters} $0
  ClearErrors
  ${GetOptions} $0 "/ADDTOPATH" $1
  ${IfNot} ${Errors}
    !insertmacro SelectSection ${SecPath}
  ${EndIf}
  !insertmacro MUI_LANGDLL_DISPLAY
FunctionEnd

; Whether the text on the stack's second place holds the one on its top: the text from there on,
; or "" where it does not.
!macro StrContainsBody
  Exch $R1 ; what is looked for
  Exch
  Exch $R2 ; where
  Push $R3
  Push $R4
  Push $R5
  StrLen $R3 $R1
  StrCpy $R4 0
  loop:
    StrCpy $R5 $R2 $R3 $R4
    StrCmp $R5 $R1 found
    StrCmp $R5 "" notfound
    IntOp $R4 $R4 + 1
    Goto loop
  found:
    StrCpy $R1 $R2 "" $R4
    Goto done
  notfound:
    StrCpy $R1 ""
  done:
  Pop $R5
  Pop $R4
  Pop $R3
  Pop $R2
  Exch $R1
!macroend
Function StrContains
  !insertmacro StrContainsBody
FunctionEnd
Function un.StrContains
  !insertmacro StrContainsBody
FunctionEnd

Section "Uninstall"
  ; Only what the installer put there; %APPDATA%\pendrak of every user stays.
  Delete "$SMPROGRAMS\${PRODUCT}.lnk"
  Delete "$INSTDIR\pendrak.exe"
  Delete "$INSTDIR\pendrak-cli.exe"
  Delete "$INSTDIR\copyright.txt"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
  ReadRegStr $0 HKLM "${UNINSTALL_KEY}" "PathAdded"
  ${If} $0 == "1"
    Call un.RemoveFromPath
  ${EndIf}
  DeleteRegKey HKLM "${UNINSTALL_KEY}"
SectionEnd

; The installation folder taken off the user's PATH, wherever it stands there; the rest kept as it is.
Function un.RemoveFromPath
  ReadRegStr $0 HKCU "Environment" "Path"
  StrCpy $2 ";$0;"
  StrLen $3 ";$INSTDIR;"
  loop:
    Push $2
    Push ";$INSTDIR;"
    Call un.StrContains
    Pop $1
    StrCmp $1 "" done
    ; $2 = what stands before the match, ";", what follows it
    StrLen $4 $1
    StrLen $5 $2
    IntOp $5 $5 - $4
    StrCpy $6 $2 $5
    StrCpy $7 $1 "" $3
    StrCpy $2 "$6;$7"
    Goto loop
  done:
  ; without the ";" put around it above
  StrCpy $2 $2 "" 1
  StrCpy $2 $2 -1
  StrCmp $2 $0 unchanged
  ${If} $2 == ""
    DeleteRegValue HKCU "Environment" "Path"
  ${Else}
    WriteRegExpandStr HKCU "Environment" "Path" "$2"
  ${EndIf}
  SendMessage ${HWND_BROADCAST} ${WM_SETTINGCHANGE} 0 "STR:Environment" /TIMEOUT=5000
  unchanged:
FunctionEnd
