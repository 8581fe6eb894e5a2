#!/usr/bin/env bash
# Installs the built library into a temporary prefix, builds a C host against
# it with pkg-config alone, and runs the main job on a copy of the sample
# database. Usage: install_test.sh BUILD_DIR SOURCE_DIR SAMPLE_DB
set -euo pipefail
build=$1 source=$2 sample_db=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

prefix=$work/prefix
cmake --install "$build" --prefix "$prefix" >/dev/null

pc=$(find "$prefix" -name tarvexdll.pc)
[[ -n $pc ]] || { echo "no tarvexdll.pc installed"; exit 1; }
[[ -f $prefix/include/tarvexdll.h ]] || { echo "no tarvexdll.h installed"; exit 1; }
export PKG_CONFIG_PATH=$(dirname "$pc")
libdir=$(pkg-config --variable=libdir tarvexdll)

# The library carries a versioned SONAME, and the link name points at it.
soname=$(readelf -d "$libdir/libtarvexdll.so" | sed -n 's/.*Library soname: \[\(.*\)\]/\1/p')
[[ $soname == libtarvexdll.so.1 ]] || { echo "SONAME is '$soname'"; exit 1; }
[[ -L $libdir/libtarvexdll.so && -e $libdir/$soname ]] || { echo "link names missing in $libdir"; exit 1; }
# The windows are a module the library loads from its own folder.
[[ -f $libdir/libtarvexgui.so ]] || { echo "window module missing in $libdir"; exit 1; }

# The header compiles as C on its own (strict) and as C++.
# A library built with a sanitizer needs hosts built with its runtime
# (TARVEX_HOST_FLAGS, set by the sanitised builds).
cc -std=c99 -Wall -Wextra -Werror ${TARVEX_HOST_FLAGS:-} -o "$work/host" "$source/tests/install/installed_host.c" \
    $(pkg-config --cflags --libs tarvexdll)
echo '#include <tarvexdll.h>
int main() { return func_evaluate2val("1") == 1.0 ? 0 : 1; }' > "$work/cxx_host.cpp"
c++ -Wall -Werror ${TARVEX_HOST_FLAGS:-} -o "$work/cxx_host" "$work/cxx_host.cpp" $(pkg-config --cflags --libs tarvexdll)

# The host finds its library as the loader would after ldconfig: by SONAME.
readelf -d "$work/host" | grep -q "Shared library: \[libtarvexdll.so.1\]" ||
    { echo "host is not linked against the SONAME"; exit 1; }

mkdir -p "$work/hostdir" "$work/root"
cp "$sample_db" "$work/lis.db"
export LD_LIBRARY_PATH=$libdir TARVEX_HOST_DIR=$work/hostdir TARVEX_ROOT=$work/root
"$work/cxx_host"
"$work/host" "$work/lis.db" "$work/pdf" 2612010001 | tee "$work/answer.txt"
grep -q '^func_calc 1+2\*3 = 7$' "$work/answer.txt"
text=$(pdftotext "$work/pdf/2612010001.pdf" -)
grep -q '沈墨言' <<<"$text" || { echo "patient missing from the PDF"; exit 1; }
echo "installed library, header and pkg-config file work"
