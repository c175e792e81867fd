# Two commands: `make run` plays the game, `make test` runs every suite (`make bench` measures).
# Both install what is missing first (scripts/setup-deps), then configure and build.
BUILD      ?= build
BUILD_TYPE ?= RelWithDebInfo
JOBS       ?= $(shell nproc)
CMAKE_ARGS ?=

# Fuzzing: a clang build of the engine and the game with libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer, in its own directory.
FUZZ_BUILD         ?= build-fuzz
FUZZ_SECONDS       ?= 60
FUZZ_SMOKE_SECONDS ?= 8
FUZZ_TARGETS       ?=

.PHONY: all setup configure build format-check test test-suites test-asan test-tsan test-arm64 bench-arm64 sanitized journeys soak screenshots run bench clean fuzz-build fuzz fuzz-smoke

all: build

setup:
	@bash scripts/setup-deps

configure: setup
	@mkdir -p $(BUILD) && cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) $(CMAKE_ARGS) > $(BUILD)/configure.log 2>&1 || (cat $(BUILD)/configure.log; exit 1)

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

# Everything CI checks: the format of the changed lines, a short run of every fuzz target, every
# suite of the normal build, then the unit suites under AddressSanitizer +
# UndefinedBehaviorSanitizer, the threading cases under ThreadSanitizer and the arm64 build.
test: format-check fuzz-smoke test-suites test-asan test-tsan test-arm64

# The C++ lines changed since the merge-base with main follow .clang-format (FORMAT_BASE=<commit>
# picks another base).
format-check: setup
	@bash scripts/check-format

# Every suite of the normal build (unit, host, bridge, journeys).
test-suites: build
	@cd $(BUILD) && ctest --output-on-failure -j $(JOBS) --timeout 600

# The sanitizer builds make only the unit suites (floe_tests, game_tests, jni_tests) and run
# the ctest label given: "unit" (every case) or "threading" (ctest -L; declared with
# TEST_LABELS beside the tests, tests/support/TestLabels.h).
SANITIZED_SUITES = floe_tests game_tests jni_tests

# The fuzz targets (fuzz/), built with clang.
fuzz-build: setup
	@mkdir -p $(FUZZ_BUILD) && CC=clang CXX=clang++ cmake -S . -B $(FUZZ_BUILD) \
	  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTUMBLO_FUZZ=ON > $(FUZZ_BUILD)/configure.log 2>&1 \
	  || (cat $(FUZZ_BUILD)/configure.log; exit 1)
	@cmake --build $(FUZZ_BUILD) -j $(JOBS)

# Every target for FUZZ_SECONDS, all at once (FUZZ_TARGETS="plist atlas" picks some).
fuzz: fuzz-build
	@bash scripts/run-fuzz $(FUZZ_BUILD) $(FUZZ_SECONDS) $(FUZZ_TARGETS)

# A few seconds each: the seeds, the regression inputs and a short search (part of `make test`).
fuzz-smoke: fuzz-build
	@FUZZ_SEED=1 bash scripts/run-fuzz $(FUZZ_BUILD) $(FUZZ_SMOKE_SECONDS) $(FUZZ_TARGETS)

# Unit suites under AddressSanitizer + UndefinedBehaviorSanitizer; any report fails its test.
test-asan:
	@$(MAKE) --no-print-directory sanitized BUILD=build-asan BUILD_TYPE=Debug CMAKE_ARGS="-DFLOE_SANITIZE=address,undefined" LABEL=unit

# The threading cases (label "threading") under ThreadSanitizer.
test-tsan:
	@$(MAKE) --no-print-directory sanitized BUILD=build-tsan BUILD_TYPE=Debug CMAKE_ARGS="-DFLOE_SANITIZE=thread" LABEL=threading

# The engine, the game and their unit suites cross-built for arm64 (cmake/toolchains/) and run
# under user-mode emulation; every SIMD path has the portable fallback this build exercises.
ARM64_BUILD ?= build-arm64
test-arm64: setup
	@mkdir -p $(ARM64_BUILD) && cmake -S . -B $(ARM64_BUILD) -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) \
	  -DCMAKE_TOOLCHAIN_FILE=$(CURDIR)/cmake/toolchains/aarch64-linux-gnu.cmake \
	  > $(ARM64_BUILD)/configure.log 2>&1 || (cat $(ARM64_BUILD)/configure.log; exit 1)
	@cmake --build $(ARM64_BUILD) -j $(JOBS) --target tumblo $(SANITIZED_SUITES:jni_tests=)
	@cd $(ARM64_BUILD) && ctest --output-on-failure -j $(JOBS) --timeout 900 -L '^unit$$'

# The engine's frame benchmarks under emulation: only the ratio to the same run's native figures
# means anything (`make bench` for the native ones).
bench-arm64: test-arm64
	@cmake --build $(ARM64_BUILD) -j $(JOBS) --target frame_benchmark
	@$(BENCH_ENV) qemu-aarch64 -L / $(ARM64_BUILD)/bench/frame_benchmark

sanitized: configure
	@cmake --build $(BUILD) -j $(JOBS) --target $(SANITIZED_SUITES)
	@cd $(BUILD) && ctest --output-on-failure -j $(JOBS) --timeout 600 -L '^$(LABEL)$$'

# The end-to-end journeys alone (tests/journeys; also part of test-suites).
journeys: build
	@cd $(BUILD) && ctest --output-on-failure -j $(JOBS) --timeout 600 -L journey

# Long play through the Java host in real time, SOAK_RUNS players at once for SOAK_MINUTES
# each (tests/journeys/soak.py); `make test` runs a short one (CTest journey.soak).
SOAK_RUNS    ?= 30
SOAK_MINUTES ?= 10
soak: build
	@SOAK_RUNS=$(SOAK_RUNS) SOAK_MINUTES=$(SOAK_MINUTES) cmake --build $(BUILD) --target soak

# Headless screenshots of the main screens into docs/screenshots (tools/screenshots.py).
screenshots: build
	@cmake --build $(BUILD) --target screenshots

# The window's language follows the system (LANGUAGE, LC_ALL, LC_MESSAGES, LANG);
# `make run LANGUAGE=zh-CN` or `make run ARGS="--language en"` picks one (ARGS: any launcher option).
ARGS ?=
run: build
	@TUMBLO_RUN_ARGS='$(ARGS)' cmake --build $(BUILD) --target run

# Benchmarks in a Release build of their own: the game's and the engine's Google Benchmark
# programs, then start-up and memory under the Java host; prints the README's table.
BENCH_BUILD ?= build-bench
BENCH_OUT   := $(BENCH_BUILD)/bench-results
BENCH_ENV   := SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
bench: setup
	@mkdir -p $(BENCH_BUILD) $(BENCH_OUT) && cmake -S . -B $(BENCH_BUILD) -DCMAKE_BUILD_TYPE=Release > $(BENCH_BUILD)/configure.log 2>&1 || (cat $(BENCH_BUILD)/configure.log; exit 1)
	@cmake --build $(BENCH_BUILD) -j $(JOBS) --target game_benchmark frame_benchmark tumblo tumblo_host_jar assets
	@$(BENCH_ENV) $(BENCH_BUILD)/bench/game_benchmark --benchmark_out=$(BENCH_OUT)/game.json --benchmark_out_format=json
	@$(BENCH_ENV) $(BENCH_BUILD)/bench/frame_benchmark --benchmark_out=$(BENCH_OUT)/frame.json --benchmark_out_format=json
	@/usr/bin/python3 bench/startup.py --build $(BENCH_BUILD) --out $(BENCH_OUT)/startup.json
	@/usr/bin/python3 tools/bench_table.py $(BENCH_OUT)/game.json $(BENCH_OUT)/frame.json $(BENCH_OUT)/startup.json

clean:
	rm -rf build build-asan build-tsan build-bench build-fuzz build-arm64
