; Finding the program running from the installation folder. Windows keeps
; a running program's file: it can be neither replaced nor removed, and the
; (un)installation would end with the old file in place.

; DefineProgramRuns PREFIX: the function PREFIXProgramRuns, which sets $0 to
; 1 when a process runs $INSTDIR\${PROGRAM_FILE}, to 0 otherwise (and uses
; $1 to $7). A copy started from elsewhere does not count. Processes of
; other users count too, as far as the user may look at them.
!macro DefineProgramRuns PREFIX
Function ${PREFIX}ProgramRuns
  StrCpy $0 0
  ; Short names on both sides, so that a path's spelling does not matter.
  GetFullPathName /SHORT $1 "$INSTDIR\${PROGRAM_FILE}"
  StrCmp $1 "" done
  System::Call 'kernel32::CreateToolhelp32Snapshot(i 2, i 0) p .r2'  ; TH32CS_SNAPPROCESS
  IntPtrCmp $2 -1 done
  ; PROCESSENTRY32W of a 32-bit process: 556 bytes, the process id at 8,
  ; the program file's name (without its folder) at 36.
  System::Call '*(i 556, i, i, i, i, i, i, i, i, &w260) p .r3'
  System::Call 'kernel32::Process32FirstW(p r2, p r3) i .r4'
  ${While} $4 <> 0
    System::Call '*$3(i, i, i .r5, i, i, i, i, i, i, &w260 .r6)'
    ${If} $6 == "${PROGRAM_FILE}"
      System::Call 'kernel32::OpenProcess(i 0x1000, i 0, i r5) p .r5'  ; QUERY_LIMITED_INFORMATION
      ${If} $5 P<> 0
        StrCpy $7 ""
        System::Call 'kernel32::QueryFullProcessImageNameW(p r5, i 0, w .r7, *i ${NSIS_MAX_STRLEN})'
        System::Call 'kernel32::CloseHandle(p r5)'
        GetFullPathName /SHORT $7 $7
        ${If} $7 == $1
          StrCpy $0 1
          ${Break}
        ${EndIf}
      ${EndIf}
    ${EndIf}
    System::Call 'kernel32::Process32NextW(p r2, p r3) i .r4'
  ${EndWhile}
  System::Free $3
  System::Call 'kernel32::CloseHandle(p r2)'
  done:
FunctionEnd
!macroend

; WaitWhileProgramRuns PREFIX MESSAGE: while the program runs, asks the user
; with MESSAGE to close it and try again. Cancelling, and any silent run,
; stops the (un)installation before it has changed anything.
!macro WaitWhileProgramRuns PREFIX MESSAGE
  program_runs_check:
  Call ${PREFIX}ProgramRuns
  ${If} $0 = 1
    MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION "${MESSAGE}" /SD IDCANCEL IDRETRY program_runs_check
    Abort
  ${EndIf}
!macroend
