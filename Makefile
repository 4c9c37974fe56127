# Front door: make build, make run, make test. Each first installs what is missing.
BUILD_DIR ?= build
PREFIX ?= /usr/local
CMAKE_FLAGS ?=

.PHONY: build run test deps sanitize fuzz clean install

deps:
	@scripts/install-deps.sh

$(BUILD_DIR)/build.ninja: | deps
	cmake -S . -B $(BUILD_DIR) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKE_FLAGS)

build: deps $(BUILD_DIR)/build.ninja
	cmake --build $(BUILD_DIR)

run: build
	@$(BUILD_DIR)/quillmark

test: build
	ctest --test-dir $(BUILD_DIR) --output-on-failure -j$$(nproc)

# The program, its man page and QM2.DOC under PREFIX (DESTDIR is honoured).
install: build
	cmake --install $(BUILD_DIR) --prefix $(PREFIX)

# The whole suite under AddressSanitizer and UndefinedBehaviorSanitizer.
sanitize:
	$(MAKE) test BUILD_DIR=build-sanitize CMAKE_FLAGS=-DQUILLMARK_SANITIZE=ON

clean:
	rm -rf build build-sanitize build-fuzz

# The libFuzzer targets (clang): the whole program fed keys for FUZZ_SECONDS,
# the company file reader fed documents for FILE_FUZZ_SECONDS, each after its
# seed corpus is replayed. New inputs go to build-fuzz/<target>_corpus.
FUZZ_SECONDS ?= 120
FILE_FUZZ_SECONDS ?= 30
FUZZ_FLAGS = -timeout=10 -rss_limit_mb=1024 -print_final_stats=1
fuzz: deps
	cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DCMAKE_CXX_COMPILER=clang++ -DQUILLMARK_FUZZ=ON
	cmake --build build-fuzz --target program_fuzzer company_file_fuzzer
	mkdir -p build-fuzz/program_corpus build-fuzz/company_file_corpus
	build-fuzz/program_fuzzer -runs=0 tests/fuzz/program_corpus
	build-fuzz/company_file_fuzzer -runs=0 tests/fuzz/company_file_corpus
	build-fuzz/program_fuzzer -max_total_time=$(FUZZ_SECONDS) $(FUZZ_FLAGS) \
	  build-fuzz/program_corpus tests/fuzz/program_corpus
	build-fuzz/company_file_fuzzer -max_total_time=$(FILE_FUZZ_SECONDS) -max_len=65536 \
	  $(FUZZ_FLAGS) build-fuzz/company_file_corpus tests/fuzz/company_file_corpus
