# Front door: make build, make run, make test. Each first installs what is missing.
BUILD_DIR ?= build
PREFIX ?= /usr/local
CMAKE_FLAGS ?=

.PHONY: build run test deps sanitize clean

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

# The whole suite under AddressSanitizer and UndefinedBehaviorSanitizer.
sanitize:
	$(MAKE) test BUILD_DIR=build-sanitize CMAKE_FLAGS=-DQUILLMARK_SANITIZE=ON

clean:
	rm -rf build build-sanitize
