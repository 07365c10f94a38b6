# Sourced by the build scripts from the checkout's root: the compiler cache
# serves every checkout on this machine. Paths under the checkout are hashed
# relative to it (no compile command names another folder: see BuildPaths in
# CMakeLists.txt), the build folder is left out of the keys even with debug
# information (which then names the folder of the first checkout that built
# the object), and the cache may grow to hold a plain and a sanitizer build.
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$PWD}"
export CCACHE_NOHASHDIR="${CCACHE_NOHASHDIR:-true}"
export CCACHE_SLOPPINESS="${CCACHE_SLOPPINESS:-include_file_mtime,include_file_ctime,time_macros,pch_defines}"
export CCACHE_MAXSIZE="${CCACHE_MAXSIZE:-20G}"
# Depend mode: a compile the cache does not hold is not run through the
# preprocessor first to look again by its preprocessed text; the headers it
# read come from the compiler's own dependency list (-MD, which every build
# command has). A first build saves a preprocessor run per compile (about
# 0.7 CPU minutes a build, docs/figures.md); a hit is found as before.
export CCACHE_DEPEND="${CCACHE_DEPEND:-true}"

# MC_WERROR: warnings of our own code are errors in every build the scripts
# configure (CMake option MC_WERROR), so CI stops at the first warning with
# GCC and with clang; MC_WERROR=OFF keeps them warnings.
export MC_WERROR="${MC_WERROR:-ON}"

# MC_JOBS: how many compile jobs and test executables run at once (default:
# every core). Every build and test script honours it.
export MC_JOBS="${MC_JOBS:-$(nproc)}"

# mc_build_progress: reads ninja's output and prints a line at every tenth of
# the way, so a long first build shows that it moves.
mc_build_progress() {
  awk -v label="${1:-build}" '
    /^\[[0-9]+\/[0-9]+\]/ {
      split(substr($1, 2, length($1) - 2), a, "/")
      step = int(a[1] * 10 / a[2])
      if (step != last) { printf "%s: %d%% (%d of %d steps)\n", label, step * 10, a[1], a[2]; last = step; fflush() }
    }'
}

# mc_configure_asan: configures build-asan/, clang's build of
# tools/test-sanitize.sh and tools/test-fuzz.sh (AddressSanitizer and
# UndefinedBehaviorSanitizer, the fuzz targets, no benchmarks or tool programs:
# nothing there runs them).
# The simulator is test equipment and built without sanitizers: where build/
# is configured its simulator is brought up to date and used
# (MC_STORE_SIM), so CI, which has just built it, does not compile it twice.
mc_configure_asan() {
  local sim=""
  if [ -f build/build.ninja ] && cmake --build build --target store-sim >/dev/null; then
    sim="$PWD/build/store-sim"
  fi
  CXX=clang++ cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DMC_SANITIZE=ON -DMC_FUZZ=ON \
    -DMC_BUILD_BENCH=OFF -DMC_BUILD_TOOLS=OFF -DCMAKE_CXX_FLAGS_DEBUG="-O1 -gline-tables-only" \
    -DMC_WERROR="$MC_WERROR" -DMC_STORE_SIM="$sim"
}
