# The set-up in two commands: `make run` and `make test`. Both install the
# missing Debian packages and configure Release with CMake; `make run` builds
# the program alone and runs it, `make test` builds everything and runs the
# tests. The build says nothing when there is nothing to build: it is
# configured once, when build/ has no cache (the build configures again by
# itself when a CMake file changes), and runs without make's lines of each
# directory it enters. `make bench` and `make microbench` build and run the
# benchmarks, which take minutes and are no part of the tests. `make fuzz`
# builds the libFuzzer targets with clang and runs each for FUZZ_SECONDS on
# its own scratch copy of the seeds they share, fuzz/corpus/; a finding fails
# it and is kept in $(FUZZ_BUILD)/findings/. `make install PREFIX=DIR`
# installs the build below DIR (bin, share/man). `make docs-pictures` redraws
# the pictures of docs/ from their data. CMAKE_FLAGS are given to the
# configure of the build (which then runs again) and of the fuzz targets, as
# CI gives -DCMAKE_COMPILE_WARNING_AS_ERROR=ON.
BUILD ?= build
FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 60
FUZZ_TARGETS = input_checks engines engines_many_cells engines_long_runs
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
PREFIX ?= /usr/local
CMAKE_FLAGS ?=

.PHONY: all deps build program run test install bench microbench fuzz docs-pictures clean FORCE

MAKEFLAGS += --no-print-directory

all: build

deps:
	@scripts/install-deps

$(BUILD)/CMakeCache.txt: $(if $(CMAKE_FLAGS),FORCE) | deps
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release $(CMAKE_FLAGS)

build: $(BUILD)/CMakeCache.txt
	@cmake --build $(BUILD) -j $(JOBS)

program: $(BUILD)/CMakeCache.txt
	@cmake --build $(BUILD) -j $(JOBS) --target reduz

run: program
	@$(BUILD)/reduz

test: build
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

install: program
	cmake --install $(BUILD) --prefix $(PREFIX)

# The pictures of docs/ redrawn from their data by the scripts; the caches
# are those of the machine docs/sweep.csv ran on, which the CSV does not give.
docs-pictures:
	scripts/plot-sweep --caches 32768,1048576,37486592 docs/sweep.csv docs/sweep-xeon.png
	scripts/plot-profile --title "the built-in run, T(1000)" docs/profile-builtin.csv \
	  docs/profile-builtin.png

bench: build
	cmake --build $(BUILD) -j $(JOBS) --target reduz_run_bench
	$(BUILD)/bench/reduz_run_bench

# Google Benchmark is needed here only: installed, then found by configuring
# again.
microbench: build
	@scripts/install-deps libbenchmark-dev
	cmake -S . -B $(BUILD)
	cmake --build $(BUILD) -j $(JOBS) --target reduz_kernels_bench
	$(BUILD)/bench/reduz_kernels_bench

fuzz: deps
	@scripts/install-deps clang-14 libclang-rt-14-dev
	cmake -S . -B $(FUZZ_BUILD) -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_COMPILER=clang++-14 \
	  -DREDUZ_FUZZ=ON -DBUILD_TESTING=OFF $(CMAKE_FLAGS)
	cmake --build $(FUZZ_BUILD) -j $(JOBS) --target $(addprefix fuzz_,$(FUZZ_TARGETS))
	@mkdir -p $(FUZZ_BUILD)/findings
	@scratch=$$(mktemp -d) && trap 'rm -rf "$$scratch"' EXIT && \
	for target in $(FUZZ_TARGETS); do \
	  cp -r fuzz/corpus "$$scratch/$$target" && \
	  $(FUZZ_BUILD)/fuzz/fuzz_$$target -max_total_time=$(FUZZ_SECONDS) \
	    -artifact_prefix=$(FUZZ_BUILD)/findings/$$target- "$$scratch/$$target" || exit 1; \
	done

clean:
	rm -rf $(BUILD) $(FUZZ_BUILD)

FORCE:
