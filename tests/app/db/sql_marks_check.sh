#!/bin/sh
# sql_marks_check.sh COMPILER SOURCE -Iinclude...
# The matching statements must build; each mismatch must not.
cxx=$1 source=$2
shift 2
if ! "$cxx" -std=c++20 -fsyntax-only "$@" "$source"; then
  echo "the matching statements do not build" >&2
  exit 1
fi
for wrong in KRX_FEWER_VALUES KRX_MORE_VALUES KRX_DOUBLE_VALUE KRX_PART_MISMATCH; do
  if "$cxx" -std=c++20 -fsyntax-only "$@" -D"$wrong" "$source" 2>/dev/null; then
    echo "$wrong: a statement whose values do not match its marks builds" >&2
    exit 1
  fi
done
