# The README's Quick start is ./quickstart.sh run|test, which installs make where it is missing and
# calls `make run` (builds the tool and the simulated modem and starts the tool) or `make test`
# (builds everything and runs every test). Both install the Debian packages they need first.
BUILD ?= build
PACKAGE_BUILD ?= $(BUILD)-package
SANITIZE_BUILD ?= build-sanitize
FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 60
BENCH_BUILD ?= build-bench
BENCH_REPORT ?= docs/performance.md
WINDOWS_BUILD ?= build-windows
WINDOWS_APP_BUILD ?= build-windows-app
QT_JOBS ?= $(JOBS)
JOBS ?= 2

.PHONY: all deps test-deps bench-deps screenshot-deps windows-deps test-windows windows windows-package windows-try test-windows-app windows-app-deps fuzz-deps package-deps format-deps bench build program run demo package screenshots test test-sanitize fuzz slow-test kill-saves sim format clean

all: build

deps:
	@scripts/install-deps.sh

test-deps:
	@scripts/install-deps.sh test

windows-deps:
	@scripts/install-deps.sh windows

windows-app-deps:
	@scripts/install-deps.sh windows-app

fuzz-deps:
	@scripts/install-deps.sh fuzz

package-deps:
	@scripts/install-deps.sh package

format-deps:
	@scripts/install-deps.sh format

screenshot-deps:
	@scripts/install-deps.sh screenshots

bench-deps:
	@scripts/install-deps.sh bench

$(BUILD)/CMakeCache.txt:
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPENDRAK_WARNINGS_AS_ERRORS=ON

build: deps $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) -j$(JOBS)

# The program, pendrak-cli and the simulated modem only, not the tests and fuzz targets.
program: deps $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) -j$(JOBS) --target pendrak genpro-sim pendrak-cli

run: program
	$(BUILD)/app/pendrak

# The Debian package, $(PACKAGE_BUILD)/pendrak_<version>_<arch>.deb, made from a release build of
# its own (no tests, Debian's hardening flags), then checked by lintian: an error or a warning
# fails it. apt-get install ./that.deb installs it.
$(PACKAGE_BUILD)/CMakeCache.txt:
	cmake -S . -B $(PACKAGE_BUILD) -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF -DPENDRAK_DPKG_BUILDFLAGS=ON

package: package-deps $(PACKAGE_BUILD)/CMakeCache.txt
	cmake --build $(PACKAGE_BUILD) -j$(JOBS)
	rm -f $(PACKAGE_BUILD)/pendrak_*.deb
	cd $(PACKAGE_BUILD) && cpack -G DEB
	lintian --fail-on error,warning $(PACKAGE_BUILD)/pendrak_*.deb

# The README's pictures in docs/, taken from the running program under a virtual X server.
screenshots: screenshot-deps build
	scripts/screenshots.sh $(BUILD) docs

# The tool with a simulated modem, its port already selected; the simulator ends with the tool.
demo: program
	$(BUILD)/app/pendrak --demo

test: test-deps build
	cd $(BUILD) && ctest --output-on-failure -j$(JOBS) -LE slow

# The MinGW build folder $(1) configured over Qt for MinGW with the module set $(2) (built into the
# cache the first time), with the further CMake options $(3).
define mingw_configure
qt=$$(scripts/build-qt-mingw.sh cmake/mingw-w64-x86_64.cmake $(QT_JOBS) $(2) | tail -n 1) && \
	cmake -S . -B $(1) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPENDRAK_WARNINGS_AS_ERRORS=ON $(3) \
		-DCMAKE_TOOLCHAIN_FILE=$(CURDIR)/cmake/mingw-w64-x86_64.cmake -DPENDRAK_MINGW_QT=$$qt \
		-DQt6_DIR=$$qt/lib/cmake/Qt6 -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
		-DPENDRAK_NATIVE_SIMULATOR=$(CURDIR)/$(BUILD)/tools/genpro-sim >/dev/null
endef

# The parts without a window (serial/, i18n/, modem/, config/, record/) and pendrak-cli built for
# 64-bit Windows with MinGW-w64 and their tests run through Wine. QtCore and QtTest for MinGW are built from Debian's
# qt6-base source the first time (about 15 minutes) into a cache outside the tree
# (/var/cache/pendrak-qt-mingw as root, else ~/.cache/pendrak-qt-mingw; PENDRAK_QT_MINGW_CACHE
# moves it). The Linux build gives the simulated modem the serial tests talk to. Every Wine
# command runs where the machine's real serial ports read as /dev/null (scripts/wine-sandboxed.sh).
test-windows: deps windows-deps $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) -j$(JOBS) --target genpro-sim
	$(call mingw_configure,$(WINDOWS_BUILD),core-test,)
	cmake --build $(WINDOWS_BUILD) -j$(JOBS)
	scripts/wine-prefix.sh $(WINDOWS_BUILD)/wineprefix $(WINDOWS_BUILD)/ports
	cd $(WINDOWS_BUILD) && WINEDEBUG=-all $(CURDIR)/scripts/wine-ctest.sh wineprefix wineserver.log \
		--output-on-failure -j$(JOBS)

# The program for 64-bit Windows: $(WINDOWS_APP_BUILD)/app/pendrak.exe, linked statically (Qt, the
# "windows" platform plugin, the compiler's runtime), so it runs from a folder with nothing else
# installed; with its version record and icon. And $(WINDOWS_APP_BUILD)/cli/pendrak-cli.exe. QtGui and QtWidgets for MinGW are built once into
# the cache beside the one of make test-windows (about 40-60 minutes; "gui" in its name).
windows: deps windows-app-deps $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) -j$(JOBS) --target genpro-sim
	$(call mingw_configure,$(WINDOWS_APP_BUILD),gui,-DPENDRAK_WINDOWS_APP=ON)
	cmake --build $(WINDOWS_APP_BUILD) -j$(JOBS) --target pendrak pendrak-cli

# The installer $(WINDOWS_APP_BUILD)/pendrak-<version>-setup.exe (NSIS) and the plain
# pendrak-<version>-windows-x64.zip.
windows-package: windows
	scripts/windows-package.sh $(WINDOWS_APP_BUILD)

# The installer tried under Wine: a silent install into a fresh Wine prefix, the installed program
# started under a virtual X server, COM5 played by the simulated modem; screenshots into docs/.
windows-try: windows-package
	scripts/windows-try.sh $(WINDOWS_APP_BUILD) $(BUILD)/tools/genpro-sim docs

# The window tests built for Windows and run through Wine with the "windows" platform plugin,
# under a virtual X server; their modem is behind COM5 (tools/genpro/ptymodem_windows.cpp). The
# suites take under a minute (docs/windows.md). Then the installer, silently installed and
# uninstalled in a fresh Wine prefix (scripts/windows-install-check.sh).
test-windows-app: windows-package
	cmake --build $(WINDOWS_APP_BUILD) -j$(JOBS)
	scripts/wine-prefix.sh $(WINDOWS_APP_BUILD)/wineprefix $(WINDOWS_APP_BUILD)/ports
	cd $(WINDOWS_APP_BUILD) && WINEDEBUG=-all xvfb-run -a -s "-screen 0 1024x768x24" \
		$(CURDIR)/scripts/wine-ctest.sh wineprefix wineserver.log --output-on-failure -L window
	xvfb-run -a -s "-screen 0 1024x768x24" scripts/windows-install-check.sh $(WINDOWS_APP_BUILD)

# The whole suite once more, built with AddressSanitizer and UndefinedBehaviorSanitizer; any report
# ends the test that made it, and so fails the run.
$(SANITIZE_BUILD)/CMakeCache.txt:
	cmake -S . -B $(SANITIZE_BUILD) -DCMAKE_BUILD_TYPE=Debug -DPENDRAK_WARNINGS_AS_ERRORS=ON \
		-DCMAKE_CXX_FLAGS="-O1 -fno-omit-frame-pointer -fsanitize=address,undefined -fno-sanitize-recover=all" \
		-DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined"

test-sanitize: test-deps $(SANITIZE_BUILD)/CMakeCache.txt
	cmake --build $(SANITIZE_BUILD) -j$(JOBS)
	cd $(SANITIZE_BUILD) && \
		ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:detect_stack_use_after_return=1 \
		LSAN_OPTIONS=suppressions=$(CURDIR)/tests/support/lsan.supp:print_suppressions=0 \
		UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
		ctest --output-on-failure -j$(JOBS) -LE slow

# Each fuzz target for FUZZ_SECONDS (clang and libFuzzer); new inputs go to $(FUZZ_BUILD)/corpus,
# a finding to $(FUZZ_BUILD)/findings and stops the run.
$(FUZZ_BUILD)/CMakeCache.txt:
	cmake -S . -B $(FUZZ_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=OFF -DPENDRAK_FUZZ=ON \
		-DCMAKE_CXX_COMPILER=clang++ \
		-DCMAKE_CXX_FLAGS="-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all" \
		-DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined"

fuzz: fuzz-deps $(FUZZ_BUILD)/CMakeCache.txt
	cmake --build $(FUZZ_BUILD) -j$(JOBS) --target fuzz_codec fuzz_gsm fuzz_settings fuzz_display
	scripts/run-fuzzers.sh $(FUZZ_BUILD) $(FUZZ_SECONDS)

# The benchmarks, in a release build, side by side with CuteCom, GTKTerm and picocom and with Qt
# windows that are the floors (BENCH_* in bench/run.py shorten it, and
# BENCH_PENDRAK_BEFORE=path/to/pendrak adds another build to the start-up rows). The targets are
# printed with pass or miss; benchmarks are not tests: nothing here fails the build. A run of
# every section writes its figures, and how long it took, into $(BENCH_REPORT) between its two
# marked lines (docs/performance.md; BENCH_REPORT= only prints them).
$(BENCH_BUILD)/CMakeCache.txt:
	cmake -S . -B $(BENCH_BUILD) -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF -DPENDRAK_BENCH=ON

bench: bench-deps $(BENCH_BUILD)/CMakeCache.txt
	cmake --build $(BENCH_BUILD) -j$(JOBS)
	BENCH_REPORT='$(BENCH_REPORT)' python3 bench/run.py $(BENCH_BUILD)

# Runs that take real time (a whole Autoset under the real timers).
slow-test: test-deps build
	cd $(BUILD) && ctest --output-on-failure -L slow

# Kills a saver 400 times at random moments, atomic saves and in-place ones, and counts what the
# file was left as. As root (the in-place run plays an ordinary user in a read-only folder).
KILL_ROUNDS ?= 400
kill-saves: build
	$(BUILD)/tests/tools/killsaves $(BUILD)/kill-saves/atomic $(KILL_ROUNDS)
	$(BUILD)/tests/tools/killsaves $(BUILD)/kill-saves/in-place $(KILL_ROUNDS) in-place
	$(BUILD)/tests/tools/killsaves $(BUILD)/kill-saves/state $(KILL_ROUNDS) state
	$(BUILD)/tests/tools/killsaves $(BUILD)/kill-saves/first-start $(KILL_ROUNDS) first-start

# A simulated modem on a pseudo-terminal; start the tool with PENDRAK_EXTRA_PORTS set to the path it prints.
sim: build
	$(BUILD)/tools/genpro-sim

# Lays out the C++ sources as .clang-format says.
format: format-deps
	git ls-files '*.cpp' '*.h' | xargs clang-format -i

clean:
	rm -rf $(BUILD) $(PACKAGE_BUILD) $(SANITIZE_BUILD) $(FUZZ_BUILD) $(BENCH_BUILD) $(WINDOWS_BUILD) $(WINDOWS_APP_BUILD)
