#!/bin/sh
# Stands in for tono-run when help2man reads its --help and --version:
#
#   help_for_manual.sh TONO_RUN --help|--version
#
# The manual page takes from --help its usage line, its description and its
# list of options; the session format and the exit statuses that follow them
# in --help are told in full by the page's own sections. From --version it
# takes the player's line alone.
set -e
player=$1
case $2 in
  --version) "$player" --version | sed -n 1p ;;
  *) "$player" --help | awk '/^Options:$/ { options = 1 } options && /^$/ { exit } { print }' ;;
esac
