#!/bin/sh
# Builds a settings store from a defaults list: build_store.sh STORETOOL KEY LIST OUTPUT
# Lines are "SECTION KEY VALUE"; '#' starts a comment line. The list is UTF-8 and is stored
# as Big5. The store is built beside OUTPUT and moved into place only when complete.
set -eu
storetool=$1 key=$2 list=$3 output=$4
work="$output.new"
rm -f "$work"
iconv -f UTF-8 -t CP950 "$list" | while read -r section name value; do
    case "$section" in ''|'#'*) continue ;; esac
    "$storetool" set "$work" "$key" "$section" "$name" "$value"
done
[ -f "$work" ]
mv -f "$work" "$output"
