#!/usr/bin/env bash
# Checks Windows module files: each exports exactly getModuleProperties and makeModule, under
# those plain names, and imports from no DLL beyond Windows' own.
# Usage: check-pe.sh OBJDUMP FILE...
set -euo pipefail
objdump="$1"
shift
allowed=" kernel32.dll user32.dll msvcrt.dll advapi32.dll ntdll.dll "
status=0
for file in "$@"; do
  dump="$("$objdump" -p "$file")"
  exports="$(printf '%s\n' "$dump" | sed -n '/\[Ordinal\/Name Pointer\] Table/,/^$/p' |
    sed -n 's/^[[:space:]]*\[[[:space:]]*[0-9]*\][[:space:]]*//p' | sort | tr '\n' ' ')"
  if [ "$exports" != "getModuleProperties makeModule " ]; then
    echo "$file: exports '$exports', want exactly 'getModuleProperties makeModule'"
    status=1
  fi
  while read -r dll; do
    lower="$(printf '%s' "$dll" | tr 'A-Z' 'a-z')"
    case "$allowed" in
      *" $lower "*) ;;
      *) echo "$file: imports $dll, which is not part of Windows"; status=1 ;;
    esac
  done < <(printf '%s\n' "$dump" | sed -n 's/^[[:space:]]*DLL Name: //p')
  [ $status -eq 0 ] && echo "$file: ok"
done
exit $status
