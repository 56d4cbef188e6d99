#!/usr/bin/env bash
# The strip that the package's files get (CPack's CPACK_STRIP_FILES), as
# Debian's own packaging strips them: without the compilers' .comment and
# the .note section, which only tell how they were built.
set -euo pipefail
exec strip --remove-section=.comment --remove-section=.note "$@"
