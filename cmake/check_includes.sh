#!/usr/bin/env bash
# Checks that every C++ file's includes keep to the rules of
# cmake/include_rules.txt, and that the show's own folders include no
# header but the compiler's freestanding ones. Prints each broken rule and
# fails when there is one.
# Usage: check_includes.sh ROOT [RULES]
set -euo pipefail
# The rules' words are prefixes, and * is one of them: never a file pattern.
set -f
root=$1
rules=${2:-$(dirname "$0")/include_rules.txt}
cd "$root"
# The show's only headers from outside: the freestanding ones, and the
# platform's byte access that the PC interface pulls in.
show_system_headers='stdint.h stddef.h pc_memory.h'
show_folders='show/ display/ logo/ effects/ pc/'

mapfile -t table < <(sed -e 's/#.*//' -e '/^[[:space:]]*$/d' "$rules")
allowed_for() {  # the allowed prefixes of the longest rule folder that starts the path
  local path=$1 best='' allowed='' folder rest
  for line in "${table[@]}"; do
    read -r folder rest <<<"$line"
    if [[ $path == "$folder"* && ${#folder} -gt ${#best} ]]; then
      best=$folder
      allowed="$folder $rest"
    fi
  done
  [[ -n $best ]] && echo "$allowed"
}

broken=0
while IFS= read -r file; do
  file=${file#./}
  allowed=$(allowed_for "$file") || allowed=''
  [[ -z $allowed ]] && continue
  while IFS=: read -r number text; do
    if [[ $text =~ ^[[:space:]]*#[[:space:]]*include[[:space:]]*\"([^\"]+)\" ]]; then
      header=${BASH_REMATCH[1]}
      ok=0
      for prefix in $allowed; do
        if [[ $prefix == '*' || $header == "$prefix"* ]]; then ok=1; break; fi
      done
      if [[ $ok == 0 ]]; then
        echo "$file:$number: includes \"$header\", which its folder may not (cmake/include_rules.txt)" >&2
        broken=1
      fi
    elif [[ $text =~ ^[[:space:]]*#[[:space:]]*include[[:space:]]*\<([^\>]+)\> ]]; then
      header=${BASH_REMATCH[1]}
      for folder in $show_folders; do
        if [[ $file == "$folder"* && " $show_system_headers " != *" $header "* ]]; then
          echo "$file:$number: includes <$header>; the show's code is freestanding" >&2
          broken=1
        fi
      done
    fi
  done < <(grep -n -E '^[[:space:]]*#[[:space:]]*include' "$file" || true)
done < <(find . \( -name build -o -name node_modules -o -name dist -o -name '.git' \) -prune -o \
           -type f \( -name '*.h' -o -name '*.cpp' \) -print | sort)
exit $broken
