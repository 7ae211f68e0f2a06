#!/usr/bin/env bash
# The panes of ./demo --line for a terminal of COLUMNS x ROWS: the caller's
# pane is 80x25, as the BBS draws its screen (the status line is row 25);
# the caller's steps and the sysop's view go beside it or below it, the
# sysop's view never narrower than 60 columns: its lines begin with a
# source mark and a time stamp (32 columns), and a column of 40 beside the
# caller left a few words a row.
#
#   tools/demo/layout.sh COLUMNS ROWS
#
# Prints "KIND STEPS_WIDTH SYSOP_WIDTH" (the columns of the steps and of
# the sysop's view), KIND one of
#   beside   the steps, then the sysop's view, in a column right of the
#            caller (141x25 and up)
#   split    the steps right of the caller, the sysop's view below both, the
#            terminal's width (100x31 and up)
#   stacked  the steps, then the sysop's view, below the caller, the
#            terminal's width (80x39 and up)
# or, on a terminal too small for any, says the size needed and exits 3.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
columns="$1" rows="$2"
case "$columns$rows" in
  *[!0-9]*|'') echo "demo: the terminal's size is not known ($columns x $rows)" >&2; exit 3 ;;
esac

# One pane border between two panes; the tmux status line is off.
caller_columns=80 caller_rows=25 sysop_rows=5 sysop_columns=60 least_steps_columns=19
side=$((columns - caller_columns - 1))
below=$((rows - caller_rows - 1))
# Rows the steps take, wrapped to $1 columns.
steps_rows() { fold -s -w "$1" "$here/caller-steps.txt" | wc -l; }

if [ "$side" -ge "$sysop_columns" ] &&
   [ $(($(steps_rows "$side") + 1 + sysop_rows)) -le "$rows" ]; then
  echo "beside $side $side"
elif [ "$side" -ge "$least_steps_columns" ] && [ "$below" -ge "$sysop_rows" ] &&
     [ "$(steps_rows "$side")" -le "$caller_rows" ]; then
  echo "split $side $columns"
elif [ "$columns" -ge "$caller_columns" ] &&
     [ $(($(steps_rows "$columns") + 1 + sysop_rows)) -le "$below" ]; then
  echo "stacked $columns $columns"
else
  stacked_rows=$((caller_rows + 1 + $(steps_rows "$caller_columns") + 1 + sysop_rows))
  echo "demo: --line needs a terminal of at least $((caller_columns + 1 + sysop_columns))x$caller_rows," \
       "$((caller_columns + 1 + least_steps_columns))x$((caller_rows + 1 + sysop_rows))" \
       "or ${caller_columns}x$stacked_rows (the caller's screen takes 80x25; the steps and the" \
       "sysop's view, at least $sysop_columns columns wide, go beside or below it);" \
       "this one is ${columns}x$rows" >&2
  exit 3
fi
