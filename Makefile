# Front door: make build, make run, make test. Each first installs what is missing:
# build, run and install what the program needs, the others the test and tool
# packages too.
BUILD_DIR ?= build
PREFIX ?= /usr/local
CMAKE_FLAGS ?=

.PHONY: build run test lint deps test-deps sanitize fuzz deb clean install

deps:
	@scripts/install-deps.sh

test-deps:
	@scripts/install-deps.sh --test

# The project's own builds treat warnings as errors. A new build folder is
# configured without the tests; make test turns them on in it for good.
CONFIGURE = cmake -S . -B $(BUILD_DIR) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DQUILLMARK_WERROR=ON $(CMAKE_FLAGS)
configured = grep -qs '^$(1)$$' $(BUILD_DIR)/CMakeCache.txt
CONFIGURE_TESTS = $(call configured,QUILLMARK_WERROR:BOOL=ON) && \
  $(call configured,BUILD_TESTING:BOOL=ON) || $(CONFIGURE) -DBUILD_TESTING=ON

build: deps
	@$(call configured,QUILLMARK_WERROR:BOOL=ON) || $(CONFIGURE) -DBUILD_TESTING=OFF
	cmake --build $(BUILD_DIR)

run: build
	@$(BUILD_DIR)/quillmark

test: test-deps
	@$(CONFIGURE_TESTS)
	cmake --build $(BUILD_DIR)
	ctest --test-dir $(BUILD_DIR) --output-on-failure -j$$(nproc)

# clang-tidy with the checks of .clang-tidy over every source the build
# compiles (the program, the tests, the benchmarks; their headers with them),
# as $(BUILD_DIR)/compile_commands.json compiles it. Any finding fails.
lint: test-deps
	@$(CONFIGURE_TESTS)
	run-clang-tidy -p $(BUILD_DIR) -quiet -j$$(nproc) '$(CURDIR)/(src|tests|bench)/'

# The program, stripped, its man page, QM2.DOC, the example company files and
# the bash completion under PREFIX (DESTDIR is honoured).
install: build
	cmake --install $(BUILD_DIR) --prefix $(PREFIX) --strip

# The whole suite under AddressSanitizer and UndefinedBehaviorSanitizer.
sanitize:
	$(MAKE) test BUILD_DIR=build-sanitize CMAKE_FLAGS=-DQUILLMARK_SANITIZE=ON

# The Debian package, built by the Debian tools from a copy of the tree in
# build-deb/ (they write beside the tree they build), then checked by lintian.
deb: test-deps
	scripts/build-deb.sh build-deb
	lintian --fail-on error,warning build-deb/quillmark_*.changes

clean:
	rm -rf build build-sanitize build-fuzz build-deb

# The libFuzzer targets (clang), each after its seed corpus is replayed: the
# whole program fed key streams of up to 4 KiB for FUZZ_SECONDS, then the
# company file reader fed documents (as large as a file it reads, with a
# dictionary of JSON's tokens and the file's names), the command line fed
# company files (report in each format and compare, with that dictionary),
# the key decoder fed terminal input and the companyfacts reader fed filers'
# documents (with a dictionary of their names), PART_FUZZ_SECONDS each; long inputs are
# tried from the start where they reach further. New inputs go to
# build-fuzz/<target>_corpus.
FUZZ_SECONDS ?= 120
PART_FUZZ_SECONDS ?= 20
FUZZERS = program company_file command_line key_decoder companyfacts
FUZZ_FLAGS = -timeout=10 -rss_limit_mb=1024 -print_final_stats=1
fuzz: test-deps
	cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DCMAKE_CXX_COMPILER=clang++ -DQUILLMARK_WERROR=ON -DQUILLMARK_FUZZ=ON
	cmake --build build-fuzz --target $(FUZZERS:%=%_fuzzer)
	set -e; for f in $(FUZZERS); do \
	  mkdir -p build-fuzz/$${f}_corpus; build-fuzz/$${f}_fuzzer -runs=0 tests/fuzz/$${f}_corpus; \
	done
	build-fuzz/program_fuzzer -max_total_time=$(FUZZ_SECONDS) -max_len=4096 -len_control=0 \
	  $(FUZZ_FLAGS) \
	  build-fuzz/program_corpus tests/fuzz/program_corpus
	build-fuzz/company_file_fuzzer -max_total_time=$(PART_FUZZ_SECONDS) -max_len=65536 -len_control=0 \
	  -dict=tests/fuzz/company_file.dict $(FUZZ_FLAGS) \
	  build-fuzz/company_file_corpus tests/fuzz/company_file_corpus
	build-fuzz/command_line_fuzzer -max_total_time=$(PART_FUZZ_SECONDS) -max_len=65536 \
	  -dict=tests/fuzz/company_file.dict $(FUZZ_FLAGS) \
	  build-fuzz/command_line_corpus tests/fuzz/command_line_corpus
	build-fuzz/key_decoder_fuzzer -max_total_time=$(PART_FUZZ_SECONDS) $(FUZZ_FLAGS) \
	  build-fuzz/key_decoder_corpus tests/fuzz/key_decoder_corpus
	build-fuzz/companyfacts_fuzzer -max_total_time=$(PART_FUZZ_SECONDS) -max_len=65536 \
	  -dict=tests/fuzz/companyfacts.dict $(FUZZ_FLAGS) \
	  build-fuzz/companyfacts_corpus tests/fuzz/companyfacts_corpus
