# The two commands of the README: `make run` and `make test`.
BUILD      ?= build
SAN_BUILD  ?= build-san
LIBCXX_BUILD ?= build-libcxx
INSTALL_BUILD ?= $(BUILD)/install
JOBS       ?= $(shell nproc 2>/dev/null || echo 2)
GAME       := $(BUILD)/game
PREFIX     ?= /usr/local
# DESTDIR, when set, is the staging folder that `make install` installs into (and that
# `make uninstall` removes from).
GTEST_SOURCES ?= /usr/src/googletest/googletest
SOURCES    = $(shell find src tests fuzz bench -name '*.cpp' -o -name '*.h' | sort)
# The developer's build: warnings as errors, the C++ runtime linked in (a faster start).
DEVELOPER  = -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVRXU_WERROR=ON -DVRXU_STATIC_RUNTIME=ON

.PHONY: all build run test unit-san unit-libcxx format format-check deps editor-deps \
        install install-strip uninstall clean screenshots

all: build

# What the editor alone needs (CMake, a C++ compiler, ncursesw), and what the tests
# need besides (GoogleTest, clang, libc++, tmux, ...).
editor-deps:
	@./tools/ensure-deps editor

deps:
	@./tools/ensure-deps

$(BUILD)/CMakeCache.txt: | editor-deps
	@mkdir -p $(BUILD)
	@cmake -S . -B $(BUILD) $(DEVELOPER) > $(BUILD)/configure.log 2>&1 || \
	  { cat $(BUILD)/configure.log; exit 1; }

build: $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) -j $(JOBS)

# The editor on a copy of the demo game folder, made the first time, so that the
# shipped demo stays clean and edits last between runs. Only the editor is built, and
# the build's output is shown only when it fails.
run: $(BUILD)/CMakeCache.txt
	@cmake --build $(BUILD) -j $(JOBS) --target vrxu > $(BUILD)/run-build.log 2>&1 || \
	  { cat $(BUILD)/run-build.log; exit 1; }
	@if [ ! -d $(GAME) ]; then cp -R demo $(GAME); fi
	@cd $(GAME) && exec ../vrxu

# The editor and its manual page under PREFIX (default /usr/local), in DESTDIR if set,
# built as a distribution would: the C++ runtime shared, no tests, with its debugging
# symbols (distributions strip it themselves, into debug packages; install-strip
# strips it). It needs only CMake, a C++20 compiler and ncursesw, and installs nothing
# else. Its build folder lies inside the build folder.
$(INSTALL_BUILD)/.prefix-$(subst /,_,$(PREFIX)):
	@cmake -S . -B $(INSTALL_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=OFF \
	  -DVRXU_BENCH=OFF -DVRXU_STATIC_RUNTIME=OFF -DCMAKE_INSTALL_PREFIX="$(PREFIX)" > /dev/null
	@rm -f $(INSTALL_BUILD)/.prefix-* && touch $@

install: $(INSTALL_BUILD)/.prefix-$(subst /,_,$(PREFIX))
	cmake --build $(INSTALL_BUILD) -j $(JOBS) --target vrxu
	DESTDIR="$(DESTDIR)" cmake --install $(INSTALL_BUILD)

install-strip: $(INSTALL_BUILD)/.prefix-$(subst /,_,$(PREFIX))
	cmake --build $(INSTALL_BUILD) -j $(JOBS) --target vrxu
	DESTDIR="$(DESTDIR)" cmake --install $(INSTALL_BUILD) --strip

# Removes exactly what the last `make install` listed (install_manifest.txt), with the
# same DESTDIR.
uninstall:
	@DESTDIR="$(DESTDIR)" cmake -DBUILD=$(INSTALL_BUILD) -P tools/uninstall.cmake

$(SAN_BUILD)/CMakeCache.txt: | deps
	CXX=clang++ cmake -S . -B $(SAN_BUILD) -DCMAKE_BUILD_TYPE=Debug -DVRXU_WERROR=ON \
	  -DVRXU_SANITIZE=ON -DVRXU_E2E=OFF -DVRXU_BENCH=OFF -DVRXU_FUZZ=ON

unit-san: $(SAN_BUILD)/CMakeCache.txt
	cmake --build $(SAN_BUILD) -j $(JOBS)
	cd $(SAN_BUILD) && ctest --output-on-failure -j $(JOBS)

# The unit tests with clang and libc++, the standard library of macOS and the BSDs:
# the proof that the program stands on the standard alone. GoogleTest is built from
# its sources against the same library.
$(LIBCXX_BUILD)/CMakeCache.txt: | deps
	CC=clang CXX=clang++ CXXFLAGS=-stdlib=libc++ LDFLAGS=-stdlib=libc++ cmake -S . \
	  -B $(LIBCXX_BUILD) -DCMAKE_BUILD_TYPE=Debug -DVRXU_WERROR=ON -DVRXU_E2E=OFF \
	  -DVRXU_BENCH=OFF -DVRXU_GTEST_SOURCES=$(GTEST_SOURCES)

unit-libcxx: $(LIBCXX_BUILD)/CMakeCache.txt
	cmake --build $(LIBCXX_BUILD) -j $(JOBS)
	cd $(LIBCXX_BUILD) && ctest --output-on-failure -j $(JOBS)

# Every source file as the house style lays it out (.clang-format).
format:
	clang-format -i $(SOURCES)

format-check: | deps
	@clang-format --dry-run --Werror $(SOURCES) || \
	  { echo "run 'make format' to lay the files out as .clang-format says" >&2; exit 1; }

# Every test: the layout, unit and end-to-end, then the unit tests and the fuzzer
# (clang) under address and undefined-behaviour sanitizers, then the unit tests with
# libc++. The developer's build is configured again, so that it finds what `deps`
# installed for the tests.
test: format-check
	@mkdir -p $(BUILD)
	@cmake -S . -B $(BUILD) $(DEVELOPER) > $(BUILD)/configure.log 2>&1 || \
	  { cat $(BUILD)/configure.log; exit 1; }
	cmake --build $(BUILD) -j $(JOBS)
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)
	$(MAKE) unit-san
	$(MAKE) unit-libcxx

# The README's pictures of the editor, made again from the program (tmux and ansilove).
screenshots: build
	./tools/screenshots $(BUILD)/vrxu docs

clean:
	rm -rf $(BUILD) $(SAN_BUILD) $(LIBCXX_BUILD)
