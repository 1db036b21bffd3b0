# The set-up in two commands: `make run` and `make test`. Both install the
# missing Debian packages, configure and build Release with CMake. `make
# bench` and `make microbench` build and run the benchmarks, which take
# minutes and are no part of the tests.
BUILD ?= build
JOBS ?= $(shell nproc 2>/dev/null || echo 2)

.PHONY: all deps build run test bench microbench clean

all: build

deps:
	@scripts/install-deps

build: deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release
	cmake --build $(BUILD) -j $(JOBS)

run: build
	@$(BUILD)/reduz; echo

test: build
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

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

clean:
	rm -rf $(BUILD)
