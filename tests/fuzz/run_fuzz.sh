#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (a build of their own, apart from
# the main one) and runs each for a short fixed number of inputs, seeded
# with the committed sample files. Usage: run_fuzz.sh SOURCE_DIR WORK_DIR CLANGXX [RUNS]
set -euo pipefail
src=$1
work=$2
cxx=$3
runs=${4:-3000}
mkdir -p "$work"
flags=(-std=c++20 -O1 -g -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined -I"$src")

build() {  # name sources...
  local name=$1
  shift
  local out="$work/$name"
  # Rebuild only when a source is newer than the program.
  local stale=1
  if [[ -x "$out" ]]; then
    stale=0
    for f in "$@" "$src"/platform/nrbf/*.h "$src"/game/data/*.h "$src"/engine/core/*.h; do
      [[ "$f" -nt "$out" ]] && stale=1 && break
    done
  fi
  if [[ $stale == 1 ]]; then
    echo "building $name"
    "$cxx" "${flags[@]}" "$@" -o "$out" -lfmt
  fi
}

build fuzz_save_reader "$src/tests/fuzz/fuzz_save_reader.cpp" "$src"/platform/nrbf/*.cpp \
  "$src/game/data/save_file.cpp" "$src/game/data/save_data.cpp" "$src/game/data/virtual_item.cpp" "$src/game/data/virtual_storage_file.cpp"
build fuzz_prefs "$src/tests/fuzz/fuzz_prefs.cpp" "$src/engine/core/prefs.cpp" "$src/engine/core/log.cpp"

# Fresh corpora each run, so the fixed run count means the same work.
rm -rf "$work/corpus_save" "$work/corpus_prefs"
mkdir -p "$work/corpus_save" "$work/corpus_prefs"
cp "$src"/tests/peer/fixtures/*.KESTO "$work/corpus_save/"
cp "$src"/tests/fuzz/seeds/prefs/* "$work/corpus_prefs/"

"$work/fuzz_save_reader" -runs="$runs" -max_len=16384 -rss_limit_mb=1024 -timeout=10 "$work/corpus_save"
"$work/fuzz_prefs" -runs="$runs" -max_len=4096 -rss_limit_mb=1024 -timeout=10 "$work/corpus_prefs"
echo "fuzz runs passed"
