# Sourced by the bench/callgrind-*.sh scripts from the project folder, with the
# script's own arguments: sets $bench (the benchmark binary, the first argument
# or build/korvane_bench), checks valgrind and the binary are there, and makes
# the temporary folder $out, removed on exit.
bench=${1:-build/korvane_bench}
command -v valgrind >/dev/null || { echo "valgrind is not installed (apt-get install valgrind)" >&2; exit 1; }
[ -x "$bench" ] || { echo "no benchmark binary at $bench: build it first" >&2; exit 1; }
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
