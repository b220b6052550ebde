#!/usr/bin/env bash
# The files built with the AVX flag (*Avx.cpp) must not define any weak symbol:
# inline functions and template instances are weak, and the linker keeps one
# copy of each for the whole program, which could be this file's AVX copy
# called from code that runs on processors without AVX.
# Usage: AvxKernelSymbolsTest.sh <static library>...
set -euo pipefail

checked=0
for library in "$@"; do
    # Lines "library:member: address type name" for each defined symbol.
    listing="$(nm --defined-only -A "$library" 2>/dev/null | grep -E 'Avx\.cpp\.o(bj)?:' || true)"
    [ -n "$listing" ] || continue
    checked=$((checked + 1))
    # Weak (W, V, w, v) and unique (u) symbols, except the compiler's pointer
    # to the exception personality routine and type information (_ZTI, _ZTS,
    # which clang's sanitizer checks of function types emit): data, the same
    # in every file.
    shared="$(echo "$listing" | awk '$(NF - 1) ~ /^[WVwvu]$/ && $NF !~ /^DW\.ref\./ && $NF !~ /^_ZT[IS]/' || true)"
    if [ -n "$shared" ]; then
        echo "AVX kernel files define symbols other files may share:" >&2
        echo "$shared" | c++filt >&2
        exit 1
    fi
done

if [ "$checked" -eq 0 ]; then
    echo "no AVX kernel objects found in: $*" >&2
    exit 1
fi
echo "AVX kernel objects in $checked libraries define no shared symbols"
