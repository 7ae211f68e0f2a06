#!/usr/bin/env bash
# The man pages against the programs: each renders without a warning;
# every option a program's --help lists is in its page, and the other way
# round; and the exit statuses its --help lists are those of its page's
# EXIT STATUS, so neither can drift from the other.
#   man_pages_test.sh MAN_DIR BIN_DIR
set -u
man_dir="$1"
bin_dir="$2"
status=0

for page in "$man_dir"/*.1; do
  warnings="$(LC_ALL=C.UTF-8 groff -man -ww -z "$page" 2>&1)"
  if [ -n "$warnings" ]; then
    echo "$page: groff warns: $warnings"
    status=1
  fi
done

# The --options of a text, one a line, sorted.
options() { grep -o -- '--[a-z0-9][a-z0-9-]*' | sort -u; }

# The numbers of a text, one a line, sorted.
numbers() { grep -oE '(^|[^0-9A-Za-z.])[0-9]+([^0-9A-Za-z.]|$)' | grep -oE '[0-9]+' | sort -un; }

for program in bbs-host modemsim zunkx; do
  help="$("$bin_dir/$program" --help)" || { echo "$program --help failed"; status=1; continue; }
  from_help="$(printf '%s\n' "$help" | options)"
  from_page="$(sed -e 's/\\-/-/g' -e 's/\\f[BIRP]//g' "$man_dir/$program.1" | options)"
  missing="$(comm -23 <(printf '%s\n' "$from_help") <(printf '%s\n' "$from_page"))"
  extra="$(comm -13 <(printf '%s\n' "$from_help") <(printf '%s\n' "$from_page"))"
  if [ -n "$missing" ]; then
    echo "$program.1 lacks what --help lists: $missing"
    status=1
  fi
  if [ -n "$extra" ]; then
    echo "$program --help lacks what $program.1 lists: $extra"
    status=1
  fi
  statuses_help="$(printf '%s\n' "$help" | sed -n '/^Exit status/,/^See /p' | sed '/^See /d' |
    numbers)"
  statuses_page="$(sed -n '/^\.SH EXIT STATUS/,/^\.SH /p' "$man_dir/$program.1" | sed '/^\.SH/d' |
    sed -e 's/\\-/-/g' -e 's/\\f[BIRP]//g' | numbers)"
  if [ -z "$statuses_help" ] || [ "$statuses_help" != "$statuses_page" ]; then
    echo "$program: --help lists the exit statuses" $statuses_help "but $program.1" $statuses_page
    status=1
  fi
done
exit "$status"
