#!/bin/sh
# Runs a command on a terminal of its own (script(1)), prints what it printed there and exits with
# its status: a Windows program under Wine then has a console that takes console events.
#
# Usage: on-terminal.sh COMMAND [ARGUMENT]...
set -eu

command=
for word in "$@"; do
  command="$command '$(printf '%s' "$word" | sed "s/'/'\\\\''/g")'"
done
exec script -qec "$command" /dev/null </dev/null
