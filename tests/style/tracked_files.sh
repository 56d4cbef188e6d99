# shellcheck shell=bash
# tracked_files PATTERN...: the source tree's files with those names, as
# git has them (tracked, and new ones not ignored), or outside a git work
# tree all but the build's, the page's and npm's folders.
tracked_files() {
  if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    git ls-files --cached --others --exclude-standard -- "$@" | sort -u | while IFS= read -r f; do
      [ -e "$f" ] && echo "$f"
    done
  else
    local names=() pattern
    for pattern in "$@"; do names+=(-o -name "$pattern"); done
    find . \( -path ./build -o -path ./web/dist -o -name node_modules -o -name .git \) -prune -o \
      -type f \( "${names[@]:1}" \) -print | sed 's|^\./||' | sort
  fi
}
