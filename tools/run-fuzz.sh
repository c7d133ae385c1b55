#!/bin/sh
# Builds the fuzz targets (fuzz/, with clang's libFuzzer, ASan and UBSan) and runs each one
# in turn for FUZZ_SECONDS seconds, starting from its seed corpus in fuzz/corpus/<target>.
# Fails when any target finds a crash, a leak, undefined behaviour, a time-out or runs out
# of memory; the input that did it is kept in the build folder's artifacts/.
#   tools/run-fuzz.sh [target ...]          (default: every target)
# Environment: FUZZ_SECONDS (60), FUZZ_BUILD_DIR (build-fuzz), FUZZ_RSS_MB (2048).
set -e
cd "$(dirname "$0")/.."
SECONDS_EACH=${FUZZ_SECONDS:-60}
BUILD=${FUZZ_BUILD_DIR:-build-fuzz}
RSS_MB=${FUZZ_RSS_MB:-2048}
TARGETS=${*:-"bmp jpeg definition expression layoutsets language profile compositor diff archive"}

# clang's fuzzing runtime, installed only when missing.
missing=""
for p in clang-14 libclang-rt-14-dev; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing="$missing $p"
  fi
done
if [ -n "$missing" ]; then
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  echo "Installing:$missing"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends $missing
fi

CC=clang-14 CXX=clang++-14 cmake -S fuzz -B "$BUILD" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$BUILD" -j "$(nproc)"

mkdir -p "$BUILD/artifacts" "$BUILD/logs"
failed=""
for t in $TARGETS; do
  # New inputs go to the build folder; the committed seeds are only read.
  mkdir -p "$BUILD/corpus/$t"
  log="$BUILD/logs/$t.log"
  echo "== fuzz_$t for ${SECONDS_EACH}s"
  status=0
  "$BUILD/fuzz_$t" -max_total_time="$SECONDS_EACH" -rss_limit_mb="$RSS_MB" -timeout=30 \
    -print_final_stats=1 -artifact_prefix="$BUILD/artifacts/$t-" \
    "$BUILD/corpus/$t" "fuzz/corpus/$t" >"$log" 2>&1 || status=$?
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
  if [ "$status" -ne 0 ]; then
    echo "   FAILED (exit $status) after ${runs:-?} runs; see $log"
    grep -E '^(==[0-9]+==ERROR|SUMMARY|.*runtime error)' "$log" | head -5 | sed 's/^/   /'
    failed="$failed $t"
  else
    echo "   ok: ${runs:-?} runs"
  fi
done
if [ -n "$failed" ]; then
  echo "Fuzzing found problems in:$failed"
  exit 1
fi
echo "Fuzzing found nothing."
