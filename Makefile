# Set-up and build entry points. `make run` and `make test` are all a fresh machine needs.
SHELL := /bin/bash
BUILD_DIR ?= build
ASAN_DIR  ?= build-asan
BENCH_DIR ?= build-bench
FUZZ_DIR  ?= build-fuzz
# Seconds each fuzz target runs; FUZZ_TARGETS (names without "fuzz_") picks a few.
FUZZ_SECONDS ?= 60
FUZZ_TARGETS ?=
MEASURE_DIR ?= build-measure
# Extra CMake options of make measure-build, e.g. -DVALDRENN_BATCH=OFF.
MEASURE_ARGS ?=
JOBS      ?= $(shell nproc)
# Sanitizer objects take about 1.5 GB each to compile: one job per 3 GB of memory.
ASAN_JOBS ?= $(shell m=$$(awk '/MemTotal/ {print int($$2 / 3145728)}' /proc/meminfo); n=$$(nproc); j=$$(( m < n ? m : n )); echo $$(( j > 0 ? j : 1 )))

DEB_PACKAGES := g++ cmake ninja-build pkg-config ccache \
	libboost1.81-dev nlohmann-json3-dev zlib1g-dev liblz4-dev libzstd-dev \
	libcurl4-openssl-dev libssl-dev libsqlite3-dev libfmt-dev libglm-dev \
	libconcurrentqueue-dev libcli11-dev libgtest-dev libgmock-dev libbenchmark-dev

# Only make fuzz needs these: clang with libFuzzer and the sanitizer runtimes
# (16 or later: it captures structured bindings in lambdas, as g++ does).
FUZZ_CLANG := 16
FUZZ_DEB_PACKAGES := clang-$(FUZZ_CLANG) libclang-rt-$(FUZZ_CLANG)-dev
FUZZ_CXX := clang++-$(FUZZ_CLANG)
# Jobs of the fuzz build: JOBS when it was given (command line or
# environment), else the sanitizer builds' memory-bound count.
FUZZ_JOBS ?= $(if $(filter command line environment,$(origin JOBS)),$(JOBS),$(ASAN_JOBS))
# The fuzz target make test builds with clang when clang is installed, so
# that a tree g++ takes but clang refuses fails CI rather than make fuzz.
FUZZ_PROBE ?= fuzz_text_input

SUDO := $(shell [ "$$(id -u)" = 0 ] || echo sudo)

.PHONY: deps fuzz-deps fuzz-configure configure build test run check-asan bench fuzz build-report measure-build clean

# $(call install_missing,PACKAGES): installs the Debian packages not yet installed.
define install_missing
	@missing=""; for p in $(1); do \
	  dpkg-query -W -f='$${Status}' $$p 2>/dev/null | grep -q 'install ok installed' || missing="$$missing $$p"; \
	done; \
	if [ -n "$$missing" ]; then \
	  echo "Installing:$$missing"; \
	  export DEBIAN_FRONTEND=noninteractive; \
	  $(SUDO) apt-get update -qq && $(SUDO) apt-get install -y -qq --no-install-recommends $$missing; \
	fi
endef

deps:
	$(call install_missing,$(DEB_PACKAGES))

fuzz-deps: deps
	$(call install_missing,$(FUZZ_DEB_PACKAGES))

$(BUILD_DIR)/build.ninja:
	@cmake -S . -B $(BUILD_DIR) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null

configure: deps $(BUILD_DIR)/build.ninja

build: configure
	@start=$$(date +%s); cmake --build $(BUILD_DIR) -j $(JOBS); rc=$$?; \
	echo "build: $$(( $$(date +%s) - start )) s"; exit $$rc

# The reference hub client the devserver tests run under Node: Node and npm
# from Debian when missing, the package pinned by the lock file, installed
# again only when the lock file changes.
HUB_INTEROP := devserver/tests/hub-interop

$(HUB_INTEROP)/node_modules/.installed: $(HUB_INTEROP)/package-lock.json $(HUB_INTEROP)/package.json
	@if ! command -v node >/dev/null 2>&1 || ! command -v npm >/dev/null 2>&1; then \
	  echo "Installing: nodejs npm"; export DEBIAN_FRONTEND=noninteractive; \
	  $(SUDO) apt-get update -qq && $(SUDO) apt-get install -y -qq --no-install-recommends nodejs npm; \
	fi
	@cd $(HUB_INTEROP) && npm ci --no-audit --no-fund --loglevel=error && touch node_modules/.installed

test: build $(HUB_INTEROP)/node_modules/.installed
	@start=$$(date +%s); ctest --test-dir $(BUILD_DIR) --output-on-failure -j $(JOBS); rc=$$?; \
	echo "tests: $$(( $$(date +%s) - start )) s"; exit $$rc
	@if command -v $(FUZZ_CXX) >/dev/null; then \
	  start=$$(date +%s); $(MAKE) --no-print-directory fuzz-configure && \
	  cmake --build $(FUZZ_DIR) -j $(FUZZ_JOBS) --target $(FUZZ_PROBE); rc=$$?; \
	  echo "fuzz build ($(FUZZ_PROBE), clang): $$(( $$(date +%s) - start )) s"; exit $$rc; \
	else echo "fuzz build: skipped, no $(FUZZ_CXX) (make fuzz-deps installs it)"; fi

# make run: the start of play and the first story stage (the newest open
# stage on later runs: the embedded server keeps the account's progress).
RUN_ARGS ?= --play story
run: build
	@$(BUILD_DIR)/client/valdrenn $(RUN_ARGS) $(ARGS)

check-asan: deps
	@cmake -S . -B $(ASAN_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVALDRENN_SANITIZE=ON >/dev/null
	@cmake --build $(ASAN_DIR) -j $(ASAN_JOBS)
	@ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	  ctest --test-dir $(ASAN_DIR) --output-on-failure -j $(JOBS)

bench: deps
	@cmake -S . -B $(BENCH_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Release -DVALDRENN_BENCH=ON >/dev/null
	@cmake --build $(BENCH_DIR) -j $(JOBS)
	@for b in $(BENCH_DIR)/bench/bench_*; do [ -x "$$b" ] && echo "== $$b" && "$$b" $(BENCH_ARGS); done; true

# Builds the libFuzzer targets with clang, writes their seeds and runs each
# for FUZZ_SECONDS. Separate from make test; exits non-zero on any finding.
fuzz-configure:
	@cmake -S . -B $(FUZZ_DIR) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVALDRENN_FUZZ=ON \
	  -DCMAKE_C_COMPILER=clang-$(FUZZ_CLANG) -DCMAKE_CXX_COMPILER=$(FUZZ_CXX) >/dev/null

fuzz: fuzz-deps
	@$(MAKE) --no-print-directory fuzz-configure
	@cmake --build $(FUZZ_DIR) -j $(FUZZ_JOBS) --target fuzz_all
	@fuzz/run-all $(FUZZ_DIR) $(FUZZ_SECONDS) $(FUZZ_TARGETS)

# Cost of the last build in BUILD_DIR: total, per 1,000 lines, slowest units.
build-report:
	@tools/build-report $(BUILD_DIR)

# A clean build without ccache that records CPU time and peak memory of every
# unit (tools/compile-stats), then its report.
measure-build: deps
	@rm -rf $(MEASURE_DIR)
	@cmake -S . -B $(MEASURE_DIR) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVALDRENN_BUILD_STATS=ON $(MEASURE_ARGS) >/dev/null
	@CCACHE_DISABLE=1 cmake --build $(MEASURE_DIR) -j $(JOBS) >/dev/null
	@tools/build-report $(MEASURE_DIR)

clean:
	rm -rf $(BUILD_DIR) $(ASAN_DIR) $(BENCH_DIR) $(MEASURE_DIR) $(FUZZ_DIR)
