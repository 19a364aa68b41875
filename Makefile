# Thin wrapper around CMake so that a fresh machine needs one command per job.
BUILD    ?= build
ASAN     ?= build-asan
FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 60
JOBS     ?= $(shell nproc)
STORY    ?= examples/forest.qkn
CMAKE_FLAGS ?= -DCMAKE_BUILD_TYPE=RelWithDebInfo

.PHONY: all setup configure viewer run build test-setup test ci asan-test fuzz-setup fuzz \
	bench-setup bench deb deb-test web web-reader clean

all: build

setup:
	@sh scripts/setup.sh run

# Configured on every call: a GoogleTest installed since the last run brings
# the test suites in (configuring an up-to-date tree takes seconds).
configure:
	cmake -S . -B $(BUILD) $(CMAKE_FLAGS)

# Just the program and its libraries: reading a story needs no test suite.
viewer: setup configure
	cmake --build $(BUILD) -j $(JOBS) --target qkn-viewer

run: viewer
	$(BUILD)/qkn-viewer $(STORY)

build: test-setup configure
	cmake --build $(BUILD) -j $(JOBS)

test-setup:
	@sh scripts/setup.sh test

test: build web-reader
	cd $(BUILD) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS)

$(ASAN)/CMakeCache.txt: | test-setup
	cmake -S . -B $(ASAN) -DCMAKE_BUILD_TYPE=Debug -DQKN_SANITIZE=ON

asan-test: test-setup $(ASAN)/CMakeCache.txt web-reader
	cmake --build $(ASAN) -j $(JOBS)
	cd $(ASAN) && QT_QPA_PLATFORM=offscreen \
	  ASAN_OPTIONS=detect_leaks=1 LSAN_OPTIONS=suppressions=$(CURDIR)/tests/lsan.supp \
	  UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 ctest --output-on-failure -j $(JOBS)

ci: test

# --- Debian package: a Release build of its own, packed by CPack into
# $(DEB_BUILD)/qkn-viewer_<version>_<arch>.deb. It takes Debian's hardening
# flags (CMake reads no CPPFLAGS, so they go with the compiler's flags) and
# -ffile-prefix-map, which keeps the build folder out of the program. Every
# date in the package, Qt's resource times too, is SOURCE_DATE_EPOCH, by
# default the last commit's: two builds of one commit give the same bytes.
# `make deb-test` builds it twice and checks it (scripts/package-test.sh).
# The package carries the web reader too, built first in $(DEB_WEB_BUILD) as
# `make web` builds it, with the build folder mapped away in the same way
# (its fonts take their dates from SOURCE_DATE_EPOCH).
DEB_BUILD ?= build-release
DEB_WEB_BUILD ?= build-release-web
DEB_FLAGS = DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --get

deb: export SOURCE_DATE_EPOCH := $(or $(SOURCE_DATE_EPOCH),$(shell git log -1 --format=%ct 2>/dev/null))
deb:
	@sh scripts/setup.sh deb
	$(call web_reader,$(DEB_WEB_BUILD),-DCMAKE_CXX_FLAGS=-ffile-prefix-map=$(CURDIR)=.)
	cmake -S . -B $(DEB_BUILD) -DCMAKE_BUILD_TYPE=Release -DQKN_BUILD_TESTS=OFF \
	  -DCMAKE_CXX_FLAGS="$$($(DEB_FLAGS) CPPFLAGS) $$($(DEB_FLAGS) CXXFLAGS)" \
	  -DCMAKE_EXE_LINKER_FLAGS="$$($(DEB_FLAGS) LDFLAGS)" \
	  -DQKN_WEB_READER_FILE=$(CURDIR)/$(DEB_WEB_BUILD)/qkn-reader.html
	cmake --build $(DEB_BUILD) -j $(JOBS) --target qkn-viewer
	cd $(DEB_BUILD) && cpack -G DEB
	@ls $(DEB_BUILD)/qkn-viewer_*.deb

deb-test:
	@sh scripts/setup.sh deb
	sh scripts/package-test.sh

# --- fuzzing: libFuzzer targets built with clang 14, each run FUZZ_SECONDS.
FUZZ_TARGETS = parse draw keys fontspec imageline picture canvas lsp

$(FUZZ_BUILD)/CMakeCache.txt: | fuzz-setup
	CC=clang-14 CXX=clang++-14 cmake -S . -B $(FUZZ_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DQKN_BUILD_FUZZ=ON

fuzz-setup:
	@sh scripts/setup.sh fuzz

fuzz: fuzz-setup $(FUZZ_BUILD)/CMakeCache.txt
	cmake --build $(FUZZ_BUILD) -j $(JOBS) --target $(addprefix fuzz_,$(FUZZ_TARGETS))
	FUZZ_SECONDS=$(FUZZ_SECONDS) sh fuzz/run_fuzzers.sh $(FUZZ_BUILD) $(FUZZ_TARGETS)
# --- end fuzzing

# --- benchmarks: a Release build of its own; the stories are generated into
# $(BENCH_BUILD)/stories. BENCH_REPETITIONS=N repeats each benchmark N times.
BENCH_BUILD ?= build-bench
BENCH_TARGETS = qkn_storygen qkn_loadpeak qkn_bench_core qkn_bench_draw qkn_bench_pictures qkn_bench_window qkn_bench_zoom qkn-viewer

$(BENCH_BUILD)/CMakeCache.txt: | bench-setup
	cmake -S . -B $(BENCH_BUILD) -DCMAKE_BUILD_TYPE=Release -DQKN_BUILD_BENCH=ON \
	  -DQKN_BUILD_TESTS=OFF

bench-setup:
	@sh scripts/setup.sh bench

bench: bench-setup $(BENCH_BUILD)/CMakeCache.txt
	cmake --build $(BENCH_BUILD) -j $(JOBS) --target $(BENCH_TARGETS)
	sh bench/run_bench.sh $(BENCH_BUILD)
# --- end benchmarks

# --- the web reader: the core compiled with Emscripten into one HTML file,
# $(WEB_BUILD)/qkn-reader.html. Debian's emcc finds its JavaScript modules
# only through NODE_PATH when the machine's node is not Debian's own.
WEB_BUILD ?= build-web
WEB_ENV = NODE_PATH=/usr/share/nodejs

# The reader's Release build in folder $(1), with further CMake flags $(2):
# `make web` and `make deb` build it alike.
define web_reader
	$(WEB_ENV) emcmake cmake -S . -B $(1) -DCMAKE_BUILD_TYPE=Release $(2)
	$(WEB_ENV) cmake --build $(1) -j $(JOBS) --target qkn-reader
endef

web:
	@sh scripts/setup.sh web
	@$(MAKE) --no-print-directory web-reader

# The suite plays the reader and exports books with it: the test jobs build it.
web-reader:
	$(call web_reader,$(WEB_BUILD))
	@ls -l $(WEB_BUILD)/qkn-reader.html
# --- end web reader

clean:
	rm -rf $(BUILD) $(ASAN) $(FUZZ_BUILD) $(BENCH_BUILD) $(DEB_BUILD) $(DEB_WEB_BUILD) $(WEB_BUILD)
