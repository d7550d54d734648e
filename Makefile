# Quick start: `make run` builds and starts the tool, `make test` builds and runs every test.
# Both install the Debian packages they need first.
BUILD ?= build
JOBS ?= 2

.PHONY: all deps test-deps build run test slow-test sim format clean

all: build

deps:
	@scripts/install-deps.sh

test-deps:
	@scripts/install-deps.sh test

$(BUILD)/CMakeCache.txt:
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPENDRAK_WARNINGS_AS_ERRORS=ON

build: deps $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) -j$(JOBS)

run: build
	$(BUILD)/app/pendrak

test: test-deps build
	cd $(BUILD) && ctest --output-on-failure -j$(JOBS) -LE slow

# Runs that take real time (a whole Autoset under the real timers).
slow-test: test-deps build
	cd $(BUILD) && ctest --output-on-failure -L slow

# A simulated modem on a pseudo-terminal; start the tool with PENDRAK_EXTRA_PORTS set to the path it prints.
sim: build
	$(BUILD)/tools/genpro-sim

# Lays out the C++ sources as .clang-format says.
format:
	git ls-files '*.cpp' '*.h' | xargs clang-format -i

clean:
	rm -rf $(BUILD)
