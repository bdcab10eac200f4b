#!/usr/bin/env bash
# help2man runs this in the program's place (the program in MAN_PAGE_PROGRAM).
# --help gives the program's own text laid out as help2man reads it: each
# line of the description a paragraph of its own, and the options under the
# plain "Options:" heading that makes the page's OPTIONS section, the
# heading's remark their first paragraph. Anything else goes through as is.
set -euo pipefail
program=${MAN_PAGE_PROGRAM:?the program whose --help makes the page}
if [[ $# -ne 1 || "$1" != --help ]]; then
  exec "$program" "$@"
fi
"$program" --help | awk '
  NR == 1 { print; next }
  /^Options( \(.*\))?:$/ {
    print "Options:"
    remark = $0
    if (sub(/^Options \(/, "", remark) && sub(/\):$/, "", remark)) {
      print ""
      print toupper(substr(remark, 1, 1)) substr(remark, 2) "."
    }
    print ""
    options = 1
    next
  }
  !options && $0 != "" { print; print ""; next }
  !options { next }
  { print }
'
