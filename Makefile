# The project's everyday commands; CMake presets do the real work.
PRESET ?= default
JOBS ?= $(shell nproc)
BUILD_DIR = build/$(PRESET)

.PHONY: all deps configure build run test test-asan bench clean

all: build

deps:
	@tools/deps.sh

configure: deps
	@cmake --preset $(PRESET) >/dev/null

build: configure
	@cmake --build --preset $(PRESET) -j $(JOBS)

# The window alone: only what it needs is installed and only its target built.
# Options go to the app: make run ARGS="--data-dir DIR". Without a display the
# app says so in one line, with the command that runs it headless instead.
run:
	@tools/deps.sh window
	@cmake --preset $(PRESET) >/dev/null
	@cmake --build --preset $(PRESET) -j $(JOBS) --target korvane
	@$(BUILD_DIR)/korvane $(ARGS)

# The web tests do not depend on the native build's preset: they run once, with the default one.
test: build
	@ctest --preset $(PRESET) -j $(JOBS)
ifneq ($(PRESET),asan)
	@$(MAKE) --no-print-directory test-web
endif

test-asan:
	@$(MAKE) --no-print-directory test PRESET=asan

bench: deps
	@cmake --preset bench >/dev/null
	@cmake --build --preset bench -j $(JOBS)
	@tools/bench.sh build/bench

clean:
	rm -rf build

# The desktop app: every screen rendered into docs/screenshots/, and its figures as a whole program.
.PHONY: screenshots measure-desktop
screenshots: build
	@tools/screenshots.sh $(BUILD_DIR)/korvane

measure-desktop: build
	@tools/measure_desktop.sh $(BUILD_DIR)/korvane

# The Debian package: build/package/korvane_VERSION_ARCH.deb, built with Debian's hardening flags,
# then checked as CI checks it (lintian, appstreamcli, desktop-file-validate, the manual page, and the
# program run from the package unpacked into a fresh root). packaging/README.md says more.
.PHONY: package
BUILDFLAGS = DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --get

package:
	@tools/deps.sh package
	@cmake --preset package -DCMAKE_CXX_FLAGS="$$($(BUILDFLAGS) CPPFLAGS) $$($(BUILDFLAGS) CXXFLAGS)" \
		-DCMAKE_EXE_LINKER_FLAGS="$$($(BUILDFLAGS) LDFLAGS)" >/dev/null
	@rm -f build/package/korvane_*.deb
	@cmake --build --preset package -j $(JOBS) --target package
	@packaging/check.sh build/package/korvane_*.deb

# Hardening: the fuzz targets for FUZZ_SECONDS each, and the soak for FRAMES frames.
FUZZ_SECONDS ?= 120
FRAMES ?= 100000
SOAK_SEED ?= 1

.PHONY: fuzz soak

fuzz:
	@JOBS=$(JOBS) tools/fuzz.sh $(FUZZ_SECONDS)

soak: build
	@KORVANE_SOAK_FRAMES=$(FRAMES) KORVANE_SOAK_SEED=$(SOAK_SEED) \
		$(BUILD_DIR)/tests/hardening/korvane_hardening_tests --gtest_filter='Soak*'

# The web app: built into build/web/site, served on 127.0.0.1 (PORT, default 8080), its end-to-end
# tests in headless Chromium, and its speed and size figures.
PORT ?= 8080

.PHONY: web serve test-web bench-web

web: deps
	@tools/web/build.sh

serve: web
	@tools/web/serve.sh $(PORT)

# Lighthouse runs alone, after the others: its performance score is a measurement of the page's start.
test-web: web
	@cd tests/web && node --test $$(ls *.test.mjs | grep -v '^lighthouse') && node --test lighthouse.test.mjs

bench-web: web
	@PORT=$(PORT) node tools/web/bench.mjs
