# The two commands of the README: `make run` and `make test`.
BUILD      ?= build
SAN_BUILD  ?= build-san
JOBS       ?= $(shell nproc 2>/dev/null || echo 2)
GAME       := $(BUILD)/game
PREFIX     ?= /usr/local
# DESTDIR, when set, is the staging folder that `make install` installs into.

.PHONY: all build run test unit-san deps install clean

all: build

deps:
	@./tools/ensure-deps

$(BUILD)/CMakeCache.txt: | deps
	@mkdir -p $(BUILD)
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVRXU_WERROR=ON \
	  > $(BUILD)/configure.log 2>&1 || { cat $(BUILD)/configure.log; exit 1; }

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

# The editor and its manual page under PREFIX (default /usr/local), in DESTDIR if set.
install: $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) -j $(JOBS) --target vrxu
	DESTDIR="$(DESTDIR)" cmake --install $(BUILD) --prefix "$(PREFIX)"

$(SAN_BUILD)/CMakeCache.txt: | deps
	CXX=clang++ cmake -S . -B $(SAN_BUILD) -DCMAKE_BUILD_TYPE=Debug -DVRXU_WERROR=ON \
	  -DVRXU_SANITIZE=ON -DVRXU_E2E=OFF -DVRXU_BENCH=OFF -DVRXU_FUZZ=ON

unit-san: $(SAN_BUILD)/CMakeCache.txt
	cmake --build $(SAN_BUILD) -j $(JOBS)
	cd $(SAN_BUILD) && ctest --output-on-failure -j $(JOBS)

# Every test: unit and end-to-end, then the unit tests and the fuzzer (clang) under
# address and undefined-behaviour sanitizers.
test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)
	$(MAKE) unit-san

clean:
	rm -rf $(BUILD) $(SAN_BUILD)
