#!/bin/sh
# The package's changelog and the manual pages speak of the version being built.
#
# Usage: man-pages-version.sh VERSION CHANGELOG PAGE...
set -eu

version=$1
shift
if ! head -n 1 "$1" | grep -qxF "pendrak ($version) unstable; urgency=medium"; then
    echo "$1 starts with no entry for $version"
    exit 1
fi
shift
for page in "$@"; do
    if ! head -n 1 "$page" | grep -qF "\"Pendrak $version\""; then
        echo "$page names another version than $version"
        exit 1
    fi
done
