# Two commands: `make run` plays the game, `make test` runs every suite.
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

.PHONY: all setup configure build test test-asan test-tsan run clean fuzz-build fuzz fuzz-smoke

all: build

setup:
	@bash scripts/setup-deps

configure: setup
	@mkdir -p $(BUILD) && cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) $(CMAKE_ARGS) > $(BUILD)/configure.log 2>&1 || (cat $(BUILD)/configure.log; exit 1)

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

# The fuzz smoke run comes first, so CTest's summary stays the last word.
test: build fuzz-smoke
	@cd $(BUILD) && ctest --output-on-failure -j $(JOBS) --timeout 600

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

# Unit suites under AddressSanitizer + UndefinedBehaviorSanitizer.
test-asan:
	@$(MAKE) --no-print-directory test BUILD=build-asan BUILD_TYPE=Debug CMAKE_ARGS="-DFLOE_SANITIZE=address,undefined"

# Threading suites under ThreadSanitizer.
test-tsan:
	@$(MAKE) --no-print-directory test BUILD=build-tsan BUILD_TYPE=Debug CMAKE_ARGS="-DFLOE_SANITIZE=thread"

run: build
	@cmake --build $(BUILD) --target run

clean:
	rm -rf build build-asan build-tsan build-fuzz
