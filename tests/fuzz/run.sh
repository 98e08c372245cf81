#!/usr/bin/env bash
# Builds the fuzz targets with clang (build/fuzz) and runs them under AddressSanitizer and
# UndefinedBehaviorSanitizer, one process at a time.
#
#   tests/fuzz/run.sh TARGET SECONDS   run one target (player, actions, lossless, jpeg, abc)
#   tests/fuzz/run.sh --replay         every file of tests/fuzz/regressions/TARGET/ once
#   tests/fuzz/run.sh --smoke SECONDS  each target for SECONDS, then the replay (./test.sh)
#
# Seeds are the movies of tests/data/ (else the shared corpus beside the project) and, where haxe
# is installed, the test programs of tests/avm2/ compiled, cut into what each target reads by
# make_seeds. New inputs collect in build/fuzz/corpus/TARGET, findings in
# build/fuzz/findings/TARGET.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
build="$root/build/fuzz"
targets=(player actions lossless jpeg abc)

usage() {
    sed -n '5,7p' "$0" | sed 's/^# *//' >&2
    exit 2
}

# True when clang can link a program with the fuzzer's runtime.
have_fuzzer() {
    command -v clang++ >/dev/null || return 1
    local probe
    probe=$(mktemp -d)
    echo 'extern "C" int LLVMFuzzerTestOneInput(const unsigned char*, unsigned long) { return 0; }' \
        >"$probe/probe.cpp"
    clang++ -fsanitize=fuzzer "$probe/probe.cpp" -o "$probe/probe" 2>/dev/null
    local ok=$?
    rm -rf "$probe"
    return $ok
}

build_targets() {
    if [[ ! -f "$build/CMakeCache.txt" ]]; then
        local launcher=()
        command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
        CC=clang CXX=clang++ cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
            -DSWFSHELL_FUZZ=ON "${launcher[@]}" >/dev/null
    fi
    cmake --build "$build" -j"${FUZZ_BUILD_JOBS:-$(nproc)}" --target make_seeds \
        "${targets[@]/#/fuzz_}"
}

seed_dirs() {
    if [[ -d "$root/tests/data" ]]; then
        echo "$root/tests/data"
    else
        for d in compiler-tests library-fixtures; do
            [[ -d "$root/../shared/corpus/$d" ]] && echo "$root/../shared/corpus/$d"
        done
    fi
    return 0
}

# The second machine's test programs as movies, for their ABC blocks (none without haxe).
haxe_movies() {
    local out="$build/haxe-movies"
    mkdir -p "$out"
    command -v haxe >/dev/null || return 0
    for program in "$root"/tests/avm2/*/; do
        local name
        name=$(basename "$program")
        (cd "$program" && haxe -main Main -swf "$out/$name.swf" -swf-version 10 -D dontWaitStage) >&2 ||
            echo "fuzz: tests/avm2/$name did not compile; its seed is left out" >&2
    done
    echo "$out"
}

make_seeds() {
    [[ -d "$build/seeds/abc" ]] && return
    rm -rf "$build/seeds"
    mapfile -t dirs < <(seed_dirs)
    local compiled
    compiled=$(haxe_movies)
    "$build/bin/make_seeds" "$build/seeds" "${dirs[@]}" ${compiled:+"$compiled"}
}

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0:allocator_may_return_null=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
export QT_QPA_PLATFORM=offscreen
# The bounds every input is held to: a hostile movie costs seconds and memory, never more.
# FUZZ_TIMEOUT raises the seconds on a machine too busy for wall-clock time to mean much.
limits=(-timeout="${FUZZ_TIMEOUT:-10}" -rss_limit_mb=2048 -malloc_limit_mb=1024)

run_target() {
    local target=$1 seconds=$2
    mkdir -p "$build/corpus/$target" "$build/findings/$target"
    local log="$build/fuzz-$target.log" status=0
    echo "== fuzz_$target for $seconds s (whole output in $log)"
    "$build/bin/fuzz_$target" "${limits[@]}" -dict="$here/swf.dict" -max_total_time="$seconds" \
        -print_final_stats=1 -artifact_prefix="$build/findings/$target/" \
        "$build/corpus/$target" "$build/seeds/$target" >"$log" 2>&1 || status=$?
    grep -E '^(#[0-9]+ +(INITED|DONE)|stat::|==[0-9]+== ?ERROR|SUMMARY|terminate called|.*Test unit written)' \
        "$log" || true
    return $status
}

replay() {
    local failed=0
    for target in "${targets[@]}"; do
        local dir="$here/regressions/$target"
        [[ -d "$dir" ]] || continue
        mapfile -t files < <(find "$dir" -type f ! -name '*.md' | sort)
        ((${#files[@]})) || continue
        echo "== replaying ${#files[@]} regression input(s) of fuzz_$target"
        # A replay looks for crashes, sanitizer reports and hangs; inputs that cost seconds of CPU
        # under the sanitizers get room for a busy machine's wall clock.
        "$build/bin/fuzz_$target" "${limits[@]}" -timeout=60 "${files[@]}" \
            >"$build/replay-$target.log" 2>&1 ||
            {
                failed=1
                tail -30 "$build/replay-$target.log"
            }
    done
    return $failed
}

(($# >= 1)) || usage
if ! have_fuzzer; then
    echo "fuzz: skipped (clang with libFuzzer's runtime is not installed)"
    exit 0
fi
case $1 in
    --replay)
        build_targets && replay
        ;;
    --smoke)
        (($# == 2)) || usage
        build_targets && make_seeds
        status=0
        for target in "${targets[@]}"; do run_target "$target" "$2" || status=1; done
        replay || status=1
        exit $status
        ;;
    *)
        (($# == 2)) || usage
        [[ " ${targets[*]} " == *" $1 "* ]] || usage
        build_targets && make_seeds && run_target "$1" "$2"
        ;;
esac
