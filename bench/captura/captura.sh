#!/usr/bin/env bash
# The program's statements captured from the test programs and replayed on two builds, the answers
# compared: captura.sh <build tree with the capture> <capture folder> <test program>... then
# captura.sh --repite <build tree> <capture folder> <output file> [program]. The capture relinks
# copies of the named test programs of the tree with Captura.cpp (nothing of the tree changes),
# and runs them with FONDERO_CAPTURA set; the replay links repite.cpp against a tree's libraries
# (of this source or another checkout's: the interface it uses is the connection's).
set -euo pipefail
aqui="$(cd "$(dirname "$0")" && pwd)"
fuente="$(cd "$aqui/../.." && pwd)"
flags=(-O2 -g -std=c++20 -fPIC -DQT_CORE_LIB -DQT_NO_DEBUG -isystem /usr/include/x86_64-linux-gnu/qt6
       -isystem /usr/include/x86_64-linux-gnu/qt6/QtCore -isystem /usr/lib/x86_64-linux-gnu/qt6/mkspecs/linux-g++)
simbolo=_ZN3ado11MotorSqlite4loteERK7QStringS3_mRb
# The link command of a target of the tree, its own objects replaced by `extra`.
enlaza() {
    local arbol="$1" objetivo="$2" salida="$3"; shift 3
    local cmd
    cmd="$(cd "$arbol" && ninja -t commands "$objetivo" | tail -1 | sed 's/^: && //; s/ && :$//')"
    (cd "$arbol" && eval "${cmd/ -o $objetivo / -o $salida }" "$@")
}
if [ "${1:-}" = "--repite" ]; then
    arbol="$(cd "$2" && pwd)"; capturas="$3"; salida="$4"; programa="${5:-}"
    obj="$(mktemp --suffix=.o)"
    # the source tree of that build, for its headers
    src="$(sed -n 's/^CMAKE_HOME_DIRECTORY:INTERNAL=//p' "$arbol/CMakeCache.txt")/src"
    c++ "${flags[@]}" -I"$src" -c "$aqui/repite.cpp" -o "$obj"
    cmd="$(cd "$arbol" && ninja -t commands bench/bench_ado | tail -1 | sed 's/^: && //; s/ && :$//')"
    cmd="$(echo "$cmd" | sed "s# bench/CMakeFiles/bench_ado.dir/bench_ado_autogen/mocs_compilation.cpp.o bench/CMakeFiles/bench_ado.dir/bench_ado.cpp.o -o bench/bench_ado # $obj -o $obj.bin #")"
    (cd "$arbol" && eval "$cmd")
    QT_QPA_PLATFORM=offscreen "$obj.bin" "$capturas" "$salida" $programa
    rm -f "$obj" "$obj.bin"
    exit 0
fi
arbol="$(cd "$1" && pwd)"; capturas="$(mkdir -p "$2" && cd "$2" && pwd)"; shift 2
obj="$capturas/Captura.o"
c++ "${flags[@]}" -I"$fuente/src" -c "$aqui/Captura.cpp" -o "$obj"
for t in "$@"; do
    cmd="$(cd "$arbol" && ninja -t commands "tests/$t" | tail -1 | sed 's/^: && //; s/ && :$//')"
    cmd="$(echo "$cmd" | sed "s# -o tests/$t # -o $capturas/$t -Wl,--wrap=$simbolo $obj #")"
    (cd "$arbol" && eval "$cmd")
    (cd "$arbol/tests" && FONDERO_CAPTURA="$capturas" QT_QPA_PLATFORM=offscreen "$capturas/$t" >"$capturas/$t.log" 2>&1) ||
        echo "$t: some tests failed (see $capturas/$t.log)"
    rm -f "$capturas/$t"
done
