#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Every option that quorix-cli --help and quorix --help list is described in
# the OPTIONS section of the program's manual page, and every long option of
# quorix-cli is offered by its bash completion.
set -euo pipefail
cli=$1 gui=$2 pages=$3 sources=$4
status=0

options_of() { "$(dirname "$0")/../../tools/help-options" "$1"; }

# The OPTIONS section of a manual page, with groff's \- read as a hyphen.
options_section() {
  sed -n '/^\.SH OPTIONS/,/^\.SH /p' "$1" | sed 's/\\-/-/g'
}

mentions() {  # TEXT OPTION: the option stands as a word of its own in TEXT
  grep -qE -- "(^|[^a-z-])$2([^a-z-]|\$)" <<<"$1"
}

check_page() {
  local program=$1 page=$2 options section
  options=$(options_of "$program")
  [ -n "$options" ] || { echo "no options found in $program --help"; status=1; return; }
  section=$(options_section "$page")
  for option in $options; do
    mentions "$section" "$option" || { echo "$(basename "$page"): $option is not described"; status=1; }
  done
}

check_page "$cli" "$pages/quorix-cli.1"
check_page "$gui" "$pages/quorix.1"

completion=$(cat "$sources/quorix-cli.bash")
for option in $(options_of "$cli" | grep -- '^--'); do
  mentions "$completion" "$option" || { echo "quorix-cli.bash: $option is not offered"; status=1; }
done
exit $status
