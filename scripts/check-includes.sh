#!/usr/bin/env bash
# Fails when an include in the engine runs against its stages' direction. Each folder of
# player/engine may include its own headers and those of the folders listed for it; Qt and the
# player control stay out of the engine altogether.
set -euo pipefail
cd "$(dirname "$0")/../player/engine"

declare -A allowed=(
    [model]="model"
    [format]="format model"
    [audio]="audio model format"
    [stage]="stage model format audio"
    [render]="render model stage"
    [avm1]="avm1 stage model format audio"
    [avm2]="avm2 stage model format"
)

status=0
for folder in "${!allowed[@]}"; do
    [[ -d $folder ]] || continue
    while IFS=: read -r file line text; do
        target=$(sed -E 's/^#include "([^/"]+)\/.*/\1/' <<<"$text")
        [[ $target == "$text" ]] && target=""
        if [[ -z $target || " ${allowed[$folder]} " != *" $target "* ]]; then
            echo "player/engine/$file:$line: $folder/ may not include ${text#\#include }" >&2
            status=1
        fi
    done < <(grep -rnE --include='*.h' --include='*.cpp' '^#include "' "$folder" || true)
done

while IFS=: read -r file line text; do
    echo "player/engine/$file:$line: the engine may not include ${text#\#include }" >&2
    status=1
done < <(grep -rnE --include='*.h' --include='*.cpp' '^#include <Q' . || true)

for file in *.h *.cpp; do
    [[ -e $file ]] && { echo "player/engine/$file: every engine file belongs to a stage folder" >&2; status=1; }
done
exit $status
