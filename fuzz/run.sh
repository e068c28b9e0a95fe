#!/usr/bin/env bash
# Runs one libFuzzer target for a fixed time from its committed corpus: fuzz/run.sh NAME SECONDS
# NAME picks fuzz/NAME_fuzz.cpp and fuzz/corpus/NAME/. The target is built with the "fuzz" preset when
# missing (or always, with TESSORA_FUZZ_REBUILD=1). New inputs go to a scratch folder, so the committed
# corpus stays as it is; a crash leaves its input under build/fuzz/artifacts/NAME/ and fails the run.
set -euo pipefail

if [ $# -ne 2 ]; then
    echo "usage: fuzz/run.sh NAME SECONDS" >&2
    exit 2
fi
name=$1
seconds=$2
root=$(cd "$(dirname "$0")/.." && pwd)
build=$root/build/fuzz
target=${name}_fuzz
corpus=$root/fuzz/corpus/$name

if [ ! -d "$corpus" ]; then
    echo "fuzz/run.sh: no corpus folder $corpus" >&2
    exit 2
fi
if [ ! -x "$build/$target" ] || [ "${TESSORA_FUZZ_REBUILD:-0}" = 1 ]; then
    (cd "$root" && cmake --preset fuzz >/dev/null && cmake --build --preset fuzz --target "$target" -j "${TESSORA_FUZZ_JOBS:-4}")
fi

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
artifacts=$build/artifacts/$name
mkdir -p "$artifacts"

"$build/$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=65536 \
    -print_final_stats=1 -artifact_prefix="$artifacts/" "$scratch" "$corpus"
