; The Windows installer: the program folder into Program Files, shortcuts in the Start menu and
; on the desktop, and an uninstaller that Settings and the control panel list. It carries both
; programs: the 64-bit one (Qt 6) for 64-bit Windows 10 1809 and later, the 32-bit one (Qt 5.15)
; for every other Windows from 7 SP1 on; below that it installs nothing. Made by
; scripts/windows.sh with
;   makensis -DVERSION=1.0.0 -DINSTALL_X64=<install.nsh> -DINSTALL_X86=<install.nsh>
;            -DICON=<icon.ico> -DFILES=<files.nsh> -DOUTFILE=<installer.exe> installer.nsi
; Each INSTALL_ file puts one program folder's files in place, one by one in a fixed order, so
; that the same folders always give the same installer. FILES lists both folders' files and
; folders for the uninstaller, which removes those and nothing else: the folder chosen may hold
; more than this program.
Unicode true
; A 32-bit installer, which every Windows it serves can run.
Target x86-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel admin

!include "LogicLib.nsh"
!include "MUI2.nsh"
!include "WinVer.nsh"
!include "x64.nsh"

!define NAME "体育卫生检查系统"
!define EXE "hygiene-inspection.exe"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\HygieneInspectionScorer"

Name "${NAME}"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES\${NAME}"
InstallDirRegKey HKLM "${UNINSTALL_KEY}" "InstallLocation"
VIProductVersion "${VERSION}.0"
VIAddVersionKey /LANG=2052 "ProductName" "${NAME}"
VIAddVersionKey /LANG=2052 "FileDescription" "${NAME} 安装程序"
VIAddVersionKey /LANG=2052 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=2052 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=2052 "LegalCopyright" "MIT License"

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_FINISHPAGE_RUN "$INSTDIR\${EXE}"
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "SimpChinese"

; 1 where the 64-bit program is installed, 0 where the 32-bit one is.
Var Wide

!macro Refuse
  MessageBox MB_ICONSTOP "本程序需要 Windows 7 SP1 或更高版本的 Windows。" /SD IDOK
  Abort
!macroend

Function .onInit
  ${IfNot} ${AtLeastWin7}
    !insertmacro Refuse
  ${ElseIf} ${IsWin7}
  ${AndIfNot} ${AtLeastServicePack} 1
    !insertmacro Refuse
  ${EndIf}
  ; Windows 10 1809 is build 17763.
  StrCpy $Wide 0
  ${If} ${RunningX64}
  ${AndIf} ${AtLeastWin10}
  ${AndIf} ${AtLeastBuild} 17763
    StrCpy $Wide 1
  ${EndIf}
  ${If} ${RunningX64}
    SetRegView 64
  ${EndIf}
  ; The 64-bit program goes to the 64-bit Program Files, unless a folder was chosen (/D= or an
  ; earlier installation's).
  ${If} $Wide = 1
  ${AndIf} $INSTDIR == "$PROGRAMFILES\${NAME}"
    StrCpy $INSTDIR "$PROGRAMFILES64\${NAME}"
  ${EndIf}
FunctionEnd

Function un.onInit
  ${If} ${RunningX64}
    SetRegView 64
  ${EndIf}
FunctionEnd

Section "install"
  SetOutPath "$INSTDIR"
  ${If} $Wide = 1
    !include "${INSTALL_X64}"
  ${Else}
    !include "${INSTALL_X86}"
  ${EndIf}
  ; The shortcuts start the program in its own folder.
  SetOutPath "$INSTDIR"
  WriteUninstaller "$INSTDIR\uninstall.exe"
  ; Shortcuts for every user of the machine.
  SetShellVarContext all
  CreateShortcut "$SMPROGRAMS\${NAME}.lnk" "$INSTDIR\${EXE}"
  CreateShortcut "$DESKTOP\${NAME}.lnk" "$INSTDIR\${EXE}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "${NAME}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\${EXE}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "Hygiene Inspection Scorer developers"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

Section "uninstall"
  SetShellVarContext all
  Delete "$SMPROGRAMS\${NAME}.lnk"
  Delete "$DESKTOP\${NAME}.lnk"
  !include "${FILES}"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
  DeleteRegKey HKLM "${UNINSTALL_KEY}"
SectionEnd
