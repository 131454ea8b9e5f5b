# Sourced by the Windows scripts: pe_machine FILE prints the machine a Windows program or DLL is
# built for, from its PE header, as x64 or x86; it fails for anything else.
pe_machine() {
  local at
  [ "$(head -c 2 "$1")" = MZ ] || return 1
  at=$(od -An -tu4 -j 60 -N 4 "$1" | tr -d ' ')
  [ "$(od -An -c -j "$at" -N 4 "$1" | tr -d ' ')" = 'PE\0\0' ] || return 1
  case "$(od -An -tx2 -j $((at + 4)) -N 2 "$1" | tr -d ' ')" in
    8664) echo x64 ;;
    014c) echo x86 ;;
    *) return 1 ;;
  esac
}
