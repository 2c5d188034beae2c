# Velkarion: `make run` starts the program, `make test` builds and runs the tests.
# Both install the Debian packages they need first (listed in packages.txt).
# `make install PREFIX=...` puts the program in PREFIX/bin and its files in
# PREFIX/share/velkarion, where it finds them from its own path.

BUILD      ?= build
ASAN_BUILD ?= build-asan
DEBUG_BUILD ?= build-debug
BENCH_BUILD ?= build-bench
FUZZ_BUILD ?= build-fuzz
# Seconds each fuzzing harness runs; FUZZERS picks some (default all).
FUZZ_SECONDS ?= 60
FUZZERS    ?=
JOBS       ?= $(shell nproc)
PREFIX     ?= /usr/local
CMAKE_GEN  := -G Ninja
export CCACHE_DIR ?= $(CURDIR)/.ccache
# The program `make run` starts is built as the benchmarks measure it: CMake's Release
# (-O3), with debug information, which changes no instruction and lets a backtrace name its
# lines. `make test` builds the same program and libraries; the test programs' own files
# keep their lighter flags (VELKARION_TEST_FLAGS in CMakeLists.txt).
OPTIMISED  := -DCMAKE_BUILD_TYPE=Release "-DCMAKE_CXX_FLAGS_RELEASE=-O3 -DNDEBUG -g" \
              "-DCMAKE_C_FLAGS_RELEASE=-O3 -DNDEBUG -g"

.PHONY: run test asan unoptimised bench bench-peers fuzz monkey deps configure build program clean data install

deps:
	@bash tools/install-deps.sh

# Configured again when the Makefile changes, so that a build folder made before follows
# the flags above.
$(BUILD)/build.ninja: CMakeLists.txt Makefile | deps
	cmake -S . -B $(BUILD) $(CMAKE_GEN) $(OPTIMISED)

configure: deps $(BUILD)/build.ninja

build: configure
	cmake --build $(BUILD) -j $(JOBS)

# What `make run` needs: the program and the catalog builder, without the tests.
program: configure
	cmake --build $(BUILD) -j $(JOBS) --target velkarion catalog_builder

# The catalog databases are made once from public catalogs (cached in $(BUILD)/sources).
data: program
	bash tools/build-data.sh $(BUILD)/data $(BUILD)/tools/catalog_builder

run: data
	$(BUILD)/velkarion $(ARGS)

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

install: data
	cmake --install $(BUILD) --prefix $(PREFIX)

# The sanitizer run builds the test programs only (and the program test_app runs); the
# shuffled whole-program runs are left to `make test`.
asan: deps
	cmake -S . -B $(ASAN_BUILD) $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=Debug -DVELKARION_SANITIZE=ON
	cmake --build $(ASAN_BUILD) -j $(JOBS) --target velkarion_tests
	cd $(ASAN_BUILD) && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 ctest --output-on-failure -j $(JOBS) -LE whole

# The Moon's series and the nutation series are built twice, once for the wide registers;
# without optimisation nothing but what is marked so is compiled into its caller, and the
# two builds' calls must still agree. Their tests from CMake's Debug build (-O0): the two
# small test programs only.
unoptimised: deps
	cmake -S . -B $(DEBUG_BUILD) $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=Debug
	cmake --build $(DEBUG_BUILD) -j $(JOBS) --target test_theories test_astro
	$(DEBUG_BUILD)/test_theories --gtest_filter='MoonSeries.*'
	$(DEBUG_BUILD)/test_astro --gtest_filter='PrecessionNutationTest.*'

bench: deps
	cmake -S . -B $(BENCH_BUILD) $(CMAKE_GEN) $(OPTIMISED) -DVELKARION_BENCH=ON
	cmake --build $(BENCH_BUILD) -j $(JOBS) --target velkarion_bench
	$(BENCH_BUILD)/velkarion_bench

# libFuzzer harnesses of fuzz/, built with clang (installed when missing) and each run for
# FUZZ_SECONDS; not part of the tests.
fuzz: deps
	bash fuzz/run.sh $(FUZZ_BUILD) $(FUZZ_SECONDS) $(FUZZERS)

# Seeded monkey runs of the headless program over its forms (tools/monkey.py), failing on
# any internal message box; MONKEY_RUNS runs from MONKEY_SEED. Not part of the tests.
MONKEY_RUNS ?= 100
MONKEY_SEED ?= 1
monkey: build
	python3 tools/monkey.py --program $(BUILD)/velkarion --runs $(MONKEY_RUNS) --seed $(MONKEY_SEED) --jobs $(JOBS)

# The side-by-side timing with astronomy-engine and satellite.js (npm, cached under
# $(BENCH_BUILD)/peers); needs node and npm. Not part of the tests.
bench-peers: deps
	cmake -S . -B $(BENCH_BUILD) $(CMAKE_GEN) $(OPTIMISED) -DVELKARION_BENCH=ON
	cmake --build $(BENCH_BUILD) -j $(JOBS) --target velkarion_peer_times
	bash bench/peers/run.sh $(BENCH_BUILD)

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(DEBUG_BUILD) $(BENCH_BUILD) $(FUZZ_BUILD)
