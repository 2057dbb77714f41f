; The Windows installer, built with makensis by cmake/windows_package.cmake: the programs, the
; README, the licences, the icon and the sample content into the program files folder, Start menu
; entries, the .m3 file type and the uninstaller in Windows' list of apps. Per machine (see README).
;  [X] programs and sample content into $PROGRAMFILES64\Vantorel
;  [X] Start menu: the viewer (started in the sample content's folder) and the README
;  [X] uninstaller with name, version, publisher, size, icon and (quiet) uninstall command
;  [X] .m3: our ProgID, its icon and open command, listed under the type's OpenWithProgids
;  [X] another program's .m3 default kept unless the user says otherwise (kept with /S); restored
;      on uninstall when it was replaced
;  [X] the Explorer thumbnail handler for .m3 (its class and the type's ShellEx key)
;  [X] /S for the installer and the uninstaller
; Defines from the build: VERSION, PUBLISHER, CONTACT, STAGE (the folder packed), OUTFILE and
; CONTENT_LIST (the uninstaller's lines for the sample content, from content_files.sh).
Unicode true
Target amd64-unicode
RequestExecutionLevel admin
SetCompressor /SOLID lzma

!include LogicLib.nsh
!include FileFunc.nsh

!define PROGID "Vantorel.M3Model"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Vantorel"
!define CLASSES "Software\Classes"
!define HANDLER_CLSID "{5B8F0E0A-3C2D-4E71-9A6B-7D2E4C1F8A93}"
!define THUMBNAIL_SHELLEX "{e357fccd-a995-4576-b01f-234630154e96}"

Name "Vantorel ${VERSION}"
OutFile "${OUTFILE}"
Icon "${STAGE}/vantorel.ico"
UninstallIcon "${STAGE}/vantorel.ico"
InstallDir "$PROGRAMFILES64\Vantorel"
InstallDirRegKey HKLM "${UNINSTALL_KEY}" "InstallLocation"
ShowInstDetails show
ShowUninstDetails show

Page directory
Page instfiles
UninstPage uninstConfirm
UninstPage instfiles

; Tells the shell that file types changed, so that icons and Open commands are read again.
!macro NotifyShell
    System::Call 'shell32::SHChangeNotify(i 0x08000000, i 0, p 0, p 0)'
!macroend

Function .onInit
    SetRegView 64
    SetShellVarContext all
FunctionEnd

Function un.onInit
    SetRegView 64
    SetShellVarContext all
FunctionEnd

Section "Vantorel"
    SetOutPath "$INSTDIR"
    File "${STAGE}/vantorel.exe"
    File "${STAGE}/vantorel-convert.exe"
    File "${STAGE}/vantorel-thumb.exe"
    File "${STAGE}/vantorel-thumbnail-handler.dll"
    File "${STAGE}/vantorel.ico"
    File "${STAGE}/README.txt"
    File "${STAGE}/LICENSE.txt"
    File "${STAGE}/LICENSE-zlib.txt"
    File "${STAGE}/LICENSE-libpng.txt"
    File "${STAGE}/LICENSE-libsquish.txt"
    File /r "${STAGE}/Content"
    ; The viewer's Space key writes into Content\Export: the users of the machine may write there.
    nsExec::Exec 'icacls "$INSTDIR\Content\Export" /grant *S-1-5-32-545:(OI)(CI)M'
    Pop $0
    WriteUninstaller "$INSTDIR\uninstall.exe"

    ; The viewer reads the Content folder of the folder it starts in: the shortcut starts it here.
    CreateDirectory "$SMPROGRAMS\Vantorel"
    SetOutPath "$INSTDIR"
    CreateShortcut "$SMPROGRAMS\Vantorel\Vantorel.lnk" "$INSTDIR\vantorel.exe" "" "$INSTDIR\vantorel.ico" 0
    CreateShortcut "$SMPROGRAMS\Vantorel\Vantorel README.lnk" "$INSTDIR\README.txt"

    ; The file type: our ProgID, always listed among the programs that open .m3.
    WriteRegStr HKLM "${CLASSES}\${PROGID}" "" "M3 3D model"
    WriteRegStr HKLM "${CLASSES}\${PROGID}\DefaultIcon" "" "$INSTDIR\vantorel.ico,0"
    WriteRegStr HKLM "${CLASSES}\${PROGID}\shell\open\command" "" '"$INSTDIR\vantorel.exe" "%1"'
    WriteRegNone HKLM "${CLASSES}\.m3\OpenWithProgids" "${PROGID}"
    ; The default: taken when there is none (or it is ours); another program's is kept unless the
    ; user agrees to replace it, and a silent install keeps it. The one replaced is restored on
    ; uninstall.
    ReadRegStr $0 HKLM "${CLASSES}\.m3" ""
    ${If} $0 == ""
    ${OrIf} $0 == "${PROGID}"
        WriteRegStr HKLM "${CLASSES}\.m3" "" "${PROGID}"
    ${Else}
        MessageBox MB_YESNO|MB_ICONQUESTION "M3 files are opened by another program ($0).$\r$\n$\r$\nOpen them with Vantorel instead? (Vantorel is listed under Open with either way.)" /SD IDNO IDNO keep
        WriteRegStr HKLM "${UNINSTALL_KEY}" "ReplacedM3Default" "$0"
        WriteRegStr HKLM "${CLASSES}\.m3" "" "${PROGID}"
        keep:
    ${EndIf}
    ; Explorer's thumbnails of .m3 files: our handler (the keys its DllRegisterServer writes).
    WriteRegStr HKLM "${CLASSES}\CLSID\${HANDLER_CLSID}" "" "Vantorel thumbnail handler"
    WriteRegStr HKLM "${CLASSES}\CLSID\${HANDLER_CLSID}\InprocServer32" "" "$INSTDIR\vantorel-thumbnail-handler.dll"
    WriteRegStr HKLM "${CLASSES}\CLSID\${HANDLER_CLSID}\InprocServer32" "ThreadingModel" "Apartment"
    WriteRegStr HKLM "${CLASSES}\.m3\ShellEx\${THUMBNAIL_SHELLEX}" "" "${HANDLER_CLSID}"
    !insertmacro NotifyShell

    ; Windows' list of apps.
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "Vantorel"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "Contact" "${CONTACT}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\vantorel.ico"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
    WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
    ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "EstimatedSize" "$0"
SectionEnd

Section "Uninstall"
    ; The file type: our ProgID and its entry under Open with; the default only where it is ours,
    ; given back to the program it was taken from when that one is still there.
    DeleteRegKey HKLM "${CLASSES}\${PROGID}"
    DeleteRegValue HKLM "${CLASSES}\.m3\OpenWithProgids" "${PROGID}"
    DeleteRegKey /ifempty HKLM "${CLASSES}\.m3\OpenWithProgids"
    DeleteRegKey HKLM "${CLASSES}\CLSID\${HANDLER_CLSID}"
    ReadRegStr $0 HKLM "${CLASSES}\.m3\ShellEx\${THUMBNAIL_SHELLEX}" ""
    ${If} $0 == "${HANDLER_CLSID}"
        DeleteRegKey HKLM "${CLASSES}\.m3\ShellEx\${THUMBNAIL_SHELLEX}"
    ${EndIf}
    DeleteRegKey /ifempty HKLM "${CLASSES}\.m3\ShellEx"
    ReadRegStr $0 HKLM "${CLASSES}\.m3" ""
    ${If} $0 == "${PROGID}"
        ReadRegStr $1 HKLM "${UNINSTALL_KEY}" "ReplacedM3Default"
        ClearErrors
        EnumRegKey $2 HKLM "${CLASSES}\$1" 0
        ${If} $1 != ""
        ${AndIfNot} ${Errors}
            WriteRegStr HKLM "${CLASSES}\.m3" "" "$1"
        ${Else}
            DeleteRegValue HKLM "${CLASSES}\.m3" ""
        ${EndIf}
    ${EndIf}
    ; The type's key itself when nothing else is left in it (another program's values stay).
    EnumRegValue $0 HKLM "${CLASSES}\.m3" 0
    ${If} $0 == ""
        DeleteRegKey /ifempty HKLM "${CLASSES}\.m3"
    ${EndIf}
    !insertmacro NotifyShell

    Delete "$SMPROGRAMS\Vantorel\Vantorel.lnk"
    Delete "$SMPROGRAMS\Vantorel\Vantorel README.lnk"
    RMDir "$SMPROGRAMS\Vantorel"

    ; Only what the installer put there (and the viewer's exports of the sample models).
    Delete "$INSTDIR\vantorel.exe"
    Delete "$INSTDIR\vantorel-convert.exe"
    Delete "$INSTDIR\vantorel-thumb.exe"
    Delete "$INSTDIR\vantorel-thumbnail-handler.dll"
    Delete "$INSTDIR\vantorel.ico"
    Delete "$INSTDIR\README.txt"
    Delete "$INSTDIR\LICENSE.txt"
    Delete "$INSTDIR\LICENSE-zlib.txt"
    Delete "$INSTDIR\LICENSE-libpng.txt"
    Delete "$INSTDIR\LICENSE-libsquish.txt"
    !include "${CONTENT_LIST}"
    Delete "$INSTDIR\uninstall.exe"
    RMDir "$INSTDIR"

    DeleteRegKey HKLM "${UNINSTALL_KEY}"
SectionEnd
