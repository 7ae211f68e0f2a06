#!/usr/bin/env bash
# What a demo session changed in the caller's record, and why, from the
# board's own settings: the flags and the level before and after, the time
# left as the status line showed it.
#
#   tools/demo/what-changed.sh BEFORE_BOARD AFTER_BOARD VERIFIED MINUTES
set -euo pipefail
before="$1" after="$2" verified="$3" minutes="$4"

# KEY of record 1 in a board's users.ini.
user_key() { sed -n '/^\[user 1\]/,/^\[/p' "$1/users.ini" | sed -n "s/^$2=//p"; }
# KEY of set [zunk] in a board's settings.ini.
setting() { sed -n '/^\[zunk\]/,/^\[/p' "$1/settings.ini" | sed -n "s/^$2=//p" | head -1; }
# Prints its words as one paragraph wrapped at 78 columns, the lines after
# the first indented under it.
say() { printf '%s\n' "$*" | fold -s -w 76 | sed '2,$s/^/    /'; }
# The letters of $1 that $2 lacks.
letters_not_in() { printf '%s' "$1" | tr -d "$2"; }

flags_before="$(user_key "$before" flags)" flags_after="$(user_key "$after" flags)"
level_before="$(user_key "$before" level)" level_after="$(user_key "$after" level)"
setflags="$(setting "$after" SETFLAGS)" setlevel="$(setting "$after" SETLEVEL)"
attempt="$(setting "$after" ATMPTFLAGS)" testflags="$(setting "$after" TESTFLAGS)"
granted="$(letters_not_in "$flags_after" "$flags_before")"

echo "Flags ${flags_before:-(none)} -> ${flags_after:-(none)}, level ${level_before:-0} -> ${level_after:-0}:"
if [ "$verified" = 1 ]; then
  [ -n "$granted" ] &&
    say "  - $granted granted: SETFLAGS=$setflags is what the right code gives. The caller" \
         "now holds TESTFLAGS=$testflags, so the call-back is not offered again."
  [ -n "$attempt" ] &&
    say "  - the attempt flag $attempt (ATMPTFLAGS) was set before the dial and is cleared" \
         "again by the right code."
  if [ "$level_after" != "$level_before" ]; then
    say "  - the level is set to SETLEVEL=$setlevel, which is below the stored level" \
         "(the module only ever lowers a level)."
  elif [ "${setlevel:-0}" = 0 ]; then
    say "  - the level stays: SETLEVEL=0 leaves it alone (the module only ever lowers a" \
         "level, so a board grants access by flags, as this one does with $setflags)."
  else
    say "  - the level stays: SETLEVEL=$setlevel is not below it, and the module only" \
         "ever lowers a level."
  fi
else
  if [ -n "$attempt" ] && printf '%s' "$flags_after" | grep -q "[$attempt]"; then
    say "  - the attempt flag $attempt (ATMPTFLAGS), set before the dial, stays: the" \
         "call-back was not finished, so the next call stops at the attempt gate until" \
         "the sysop clears it."
  elif grep -q " run: " "$after/programs.log" 2>/dev/null; then
    say "  - nothing was granted: the call-back did not succeed."
  else
    # The dialer never ran: the caller declined, or the board did not offer it.
    say "  - nothing was granted, and no call-back was tried: nothing was dialled."
  fi
fi
# The time only moves when the dialer connected and the code was asked.
grep -q "exit code 0" "$after/programs.log" 2>/dev/null || exit 0
# How the session ended, as bbs.log says it ("the module hung up", "the
# caller is gone (end of input)", "stopped by a signal" ...).
ended="$(sed -n 's/.* bbs-host: session ended: \([^;]*\).*/\1/p' "$after/bbs.log" 2>/dev/null | tail -1)"
if [ "$verified" = 1 ] || [ "$ended" = "the module hung up" ]; then
  if [ "$verified" = 1 ]; then
    outcome="afterwards (here after the right code)"
  else
    outcome="afterwards (here after the third wrong code: both endings do it)"
  fi
  say "Time left: $minutes -> $((minutes - 1)) -> 5 min on the status line. When the" \
       "call-back connects, the caller has $((minutes - 1)) whole minutes left (the host counts" \
       "whole minutes); the module sets the time left to exactly 5 for typing the code, and" \
       "$outcome gives those $((minutes - 1)) back on top of what is left of the 5: the" \
       "caller leaves with about $((minutes + 4)) min, which the status line never shows, as" \
       "the module hangs up then. The call-back's minutes are free."
else
  say "Time left: $minutes -> $((minutes - 1)) -> 5 min on the status line. When the" \
       "call-back connects, the module sets the time left to exactly 5 for typing the code;" \
       "the session ended" \
       "before the code was settled (${ended:-its end is not in bbs.log}), so the module" \
       "never gave back the $((minutes - 1)) whole minutes the caller had."
fi
