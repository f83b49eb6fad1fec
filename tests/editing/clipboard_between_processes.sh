#!/usr/bin/env bash
# Objects copied in one running program are pasted in a second one on the
# same X display.
set -euo pipefail
peer="$1"
command -v xvfb-run >/dev/null || { echo "no xvfb-run"; exit 77; }
xvfb-run -a bash -c '
    set -euo pipefail
    peer="$0"
    export QT_QPA_PLATFORM=xcb
    coproc COPIER { "$peer" copy; }
    read -r -t 20 said <&"${COPIER[0]}" || true
    if [ "${said:-}" != copied ]; then echo "copy side said: ${said:-nothing}"; exit 1; fi
    pasted="$("$peer" paste)"
    eval "exec ${COPIER[1]}>&-"
    wait || true
    expected=$'"'"'100 100 200 200\n850 100 950 200'"'"'
    if [ "$pasted" != "$expected" ]; then
        echo "pasted:"; echo "$pasted"; echo "expected:"; echo "$expected"; exit 1
    fi
    echo "pasted in the second process: $pasted" | tr "\n" " "; echo
' "$peer"
