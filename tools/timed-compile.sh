#!/usr/bin/env bash
# A compiler launcher that records each compile's CPU time: user and system seconds, wall
# seconds and the object it writes, one line each, appended to $VELK_COMPILE_LOG. Use it
# as CMAKE_CXX_COMPILER_LAUNCHER and CMAKE_C_COMPILER_LAUNCHER (or the environment variables
# of those names, which the sanitizer trees' own configures read too).
log="${VELK_COMPILE_LOG:?VELK_COMPILE_LOG names the file the compile times go to}"
out=-
previous=
for arg in "$@"; do
    [ "$previous" = -o ] && out="$arg"
    previous="$arg"
done
exec /usr/bin/time -a -o "$log" -f "%U %S %e $PWD/$out" "$@"
