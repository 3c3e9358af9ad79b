#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (a build of their own, apart from
# the main one) and runs each for a short fixed number of inputs, seeded
# with the committed sample files. Usage: run_fuzz.sh SOURCE_DIR WORK_DIR CLANGXX [RUNS]
# To run one target for a while instead: FUZZ_TARGET=fuzz_catalogues
# FUZZ_SECONDS=600 run_fuzz.sh ... (its corpus is then kept between runs).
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
    for f in "$@" "$src"/platform/nrbf/*.h "$src"/game/data/*.h "$src"/game/track/*.h "$src"/engine/core/*.h; do
      [[ "$f" -nt "$out" ]] && stale=1 && break
    done
  fi
  if [[ $stale == 1 ]]; then
    echo "building $name"
    "$cxx" "${flags[@]}" "$@" -o "$out" -lfmt -lpugixml
  fi
}

build fuzz_save_reader "$src/tests/fuzz/fuzz_save_reader.cpp" "$src"/platform/nrbf/*.cpp \
  "$src/game/data/save_file.cpp" "$src/game/data/save_data.cpp" "$src/game/data/virtual_item.cpp" "$src/game/data/virtual_storage_file.cpp"
build fuzz_prefs "$src/tests/fuzz/fuzz_prefs.cpp" "$src/engine/core/prefs.cpp" "$src/engine/core/file_io.cpp" "$src/engine/core/log.cpp"
build fuzz_catalogues "$src/tests/fuzz/fuzz_catalogues.cpp" "$src/game/data/catalogue_reader.cpp" \
  "$src/game/track/obstacle_names.cpp" "$src/engine/core/log.cpp"

seed() {  # target corpus
  case $1 in
    fuzz_save_reader) cp "$src"/tests/peer/fixtures/*.KESTO "$2/" ;;
    fuzz_prefs) cp "$src"/tests/fuzz/seeds/prefs/* "$2/" ;;
    fuzz_catalogues) cp "$src"/assets/xml/*.xml "$2/" ;;
  esac
}
max_len() {
  case $1 in
    fuzz_save_reader) echo 16384 ;;
    *) echo 4096 ;;
  esac
}

if [[ -n ${FUZZ_TARGET:-} ]]; then
  corpus="$work/corpus_long_$FUZZ_TARGET"
  mkdir -p "$corpus"
  seed "$FUZZ_TARGET" "$corpus"
  "$work/$FUZZ_TARGET" -max_total_time="${FUZZ_SECONDS:-60}" -max_len="$(max_len "$FUZZ_TARGET")" -rss_limit_mb=1024 \
    -timeout=10 "$corpus"
  echo "fuzz run of $FUZZ_TARGET passed"
  exit 0
fi

# Fresh corpora each run, so the fixed run count means the same work.
for t in fuzz_save_reader fuzz_prefs fuzz_catalogues; do
  rm -rf "$work/corpus_$t"
  mkdir -p "$work/corpus_$t"
  seed "$t" "$work/corpus_$t"
  "$work/$t" -runs="$runs" -max_len="$(max_len "$t")" -rss_limit_mb=1024 -timeout=10 "$work/corpus_$t"
done
echo "fuzz runs passed"
