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

# The libFuzzer targets (clang), each after its seed corpus is replayed: the
# whole program fed keys for FUZZ_SECONDS, then the company file reader fed
# documents (as large as a file it reads, long ones tried from the start, with
# a dictionary of JSON's tokens and the file's names) and the key decoder fed
# terminal input, PART_FUZZ_SECONDS each. New inputs go to
# build-fuzz/<target>_corpus.
FUZZ_SECONDS ?= 120
PART_FUZZ_SECONDS ?= 20
FUZZERS = program company_file key_decoder
FUZZ_FLAGS = -timeout=10 -rss_limit_mb=1024 -print_final_stats=1
fuzz: deps
	cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DCMAKE_CXX_COMPILER=clang++ -DQUILLMARK_FUZZ=ON
	cmake --build build-fuzz --target $(FUZZERS:%=%_fuzzer)
	set -e; for f in $(FUZZERS); do \
	  mkdir -p build-fuzz/$${f}_corpus; build-fuzz/$${f}_fuzzer -runs=0 tests/fuzz/$${f}_corpus; \
	done
	build-fuzz/program_fuzzer -max_total_time=$(FUZZ_SECONDS) $(FUZZ_FLAGS) \
	  build-fuzz/program_corpus tests/fuzz/program_corpus
	build-fuzz/company_file_fuzzer -max_total_time=$(PART_FUZZ_SECONDS) -max_len=65536 -len_control=0 \
	  -dict=tests/fuzz/company_file.dict $(FUZZ_FLAGS) \
	  build-fuzz/company_file_corpus tests/fuzz/company_file_corpus
	build-fuzz/key_decoder_fuzzer -max_total_time=$(PART_FUZZ_SECONDS) $(FUZZ_FLAGS) \
	  build-fuzz/key_decoder_corpus tests/fuzz/key_decoder_corpus
