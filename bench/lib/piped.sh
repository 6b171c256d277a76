#!/usr/bin/env bash
# Runs a command on a file given through a pipe, READER FILE | COMMAND, with
# the file last so that it stands where the command's input file would:
#   bench/lib/piped.sh READER COMMAND [ARGUMENT...] FILE
# The status is the command's.
reader="$1"
shift
file="${!#}"
"$reader" "$file" | "${@:1:$#-1}"
