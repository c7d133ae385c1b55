# Thin wrapper over CMake; see README.md.
BUILD_DIR ?= build
JOBS ?= $(shell nproc)
SKIN ?= data/sample-skin

.PHONY: deps configure build run test bench clean package package-check web web-test

deps:
	@./tools/install-deps.sh

configure: deps
	@cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null

build: configure
	@cmake --build $(BUILD_DIR) -j $(JOBS)

# Without a display, the sample skin is rendered to a picture instead.
run: build
	@if [ -n "$$DISPLAY$$WAYLAND_DISPLAY" ]; then \
		$(BUILD_DIR)/quillon $(SKIN); \
	else \
		$(BUILD_DIR)/quillon --render $(SKIN) -o $(BUILD_DIR)/sample-scene.png --mascot && \
		echo "No display found: rendered the sample skin to $(BUILD_DIR)/sample-scene.png"; \
	fi

test: build
	cd $(BUILD_DIR) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS)

bench: build
	@for b in $(BUILD_DIR)/bench/bench_*; do [ -x "$$b" ] && "$$b"; done

clean:
	rm -rf $(BUILD_DIR)

# The browser page, built with emscripten into $(BUILD_DIR)/web (tools/build-web.sh installs
# what it needs and builds libjpeg-turbo and FreeType for WebAssembly once).
web:
	@./tools/build-web.sh $(BUILD_DIR) $(JOBS)

# The browser tests: exported pages in headless Chromium against the desktop program.
web-test: web build
	cd $(BUILD_DIR) && QUILLON_BUILD=$(CURDIR)/$(BUILD_DIR) /usr/bin/python3 -m unittest discover \
		-s $(CURDIR)/tests/web -p 'test_*.py' -v

# The Debian package, $(BUILD_DIR)/quillon_<version>_amd64.deb (cmake/Packaging.cmake).
# It carries the browser page, which its build makes first with emscripten (tools/build-web.sh).
package: build
	@QUILLON_WEB_JOBS=$(JOBS) cmake --build $(BUILD_DIR) -j $(JOBS) --target package

# Validates the package, runs lintian on it, and installs, runs and removes it with apt-get.
package-check: package
	@./tools/check-package.sh $(BUILD_DIR)

# Hardening: the fuzz targets (fuzz/README.md), and every test under ASan, UBSan and LSan.
FUZZ_SECONDS ?= 60
ASAN_BUILD_DIR ?= build-asan
ASAN_FLAGS = -O1 -g -fno-omit-frame-pointer -fsanitize=address,undefined -fno-sanitize-recover=undefined

.PHONY: fuzz fuzz-smoke test-asan

fuzz:
	@FUZZ_SECONDS=$(FUZZ_SECONDS) ./tools/run-fuzz.sh

# Every target for a short while from its corpus, so that CI sees a target that broke.
FUZZ_SMOKE_SECONDS ?= 30
fuzz-smoke:
	@FUZZ_SECONDS=$(FUZZ_SMOKE_SECONDS) ./tools/run-fuzz.sh

test-asan: deps
	@cmake -S . -B $(ASAN_BUILD_DIR) -DCMAKE_BUILD_TYPE=Debug -DQUILLON_BUILD_BENCH=OFF \
		-DCMAKE_CXX_FLAGS="$(ASAN_FLAGS)" -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" >/dev/null
	@ASAN_OPTIONS=detect_leaks=0 cmake --build $(ASAN_BUILD_DIR) -j $(JOBS)
	cd $(ASAN_BUILD_DIR) && QT_QPA_PLATFORM=offscreen \
		ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:detect_stack_use_after_return=1 \
		LSAN_OPTIONS=suppressions=$(CURDIR)/fuzz/lsan.supp:print_suppressions=0 \
		UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
		ctest --output-on-failure -j $(JOBS)
