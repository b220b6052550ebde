# Sourced by scripts/test and scripts/fuzz: the AddressSanitizer and
# UndefinedBehaviorSanitizer build, one folder for the sanitizer test phase
# and the fuzzers alike, so JUCE and our libraries are compiled for it once.
# clang, since libFuzzer comes with it.

sanitizer_build_dir="${SANITIZER_BUILD_DIR:-build-asan}"

configure_sanitizer_build() {
    CC=clang CXX=clang++ cmake -S . -B "$sanitizer_build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
        -DSOLMIRA_SANITIZE=ON -DSOLMIRA_FUZZ=ON -DSOLMIRA_BUILD_BENCH=OFF
}

export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=0:abort_on_error=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
