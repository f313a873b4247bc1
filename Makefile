# Thin wrapper around CMake and the project's scripts. Every target installs what it needs,
# and no more: building and running the plug-in needs far less than testing it.
BUILD ?= build

.PHONY: all deps test-deps build build-tests build-all demo test unit bench stations sanitize format install uninstall package package-test clean windows windows-test

all: build

deps:
	bash scripts/install-deps build

test-deps:
	bash scripts/install-deps test

# The plug-in's formats and the command-line host.
build: deps
	bash scripts/build "$(BUILD)" plugin

# What the tests run: the plug-in, the tools and the tests (not the benchmarks).
build-tests: test-deps
	bash scripts/build "$(BUILD)" tests

# Everything, tests and benchmarks included.
build-all: test-deps
	bash scripts/build "$(BUILD)" all

# Builds the plug-in and shows what it does, on built-in defaults.
demo: build
	bash scripts/demo "$(BUILD)"

# Builds and runs every test, after checking the format of every source file.
test: build-tests
	bash scripts/check-format
	cd "$(BUILD)" && ctest --output-on-failure -j2

# The fast tests alone: the plug-in's code in process, seconds.
unit: build-tests
	cd "$(BUILD)" && ctest -L unit --output-on-failure -j2

bench: build-all
	bash scripts/bench "$(BUILD)"

# Regenerates the six station recordings in resources/ and their pictures in docs/ (all committed).
stations: build-all
	bash scripts/stations "$(BUILD)"

# Fails, listing them, when source files differ from .clang-format.
format: test-deps
	bash scripts/check-format

# For a musician: VST3 into ~/.vst3, LV2 into ~/.lv2, the standalone app into ~/.local/bin.
install: build
	bash scripts/install-user install "$(BUILD)"

uninstall:
	bash scripts/install-user uninstall "$(BUILD)"

# The Linux packages, from the Release build, into build/package: a Debian package and a tarball
# (with install.sh), and their SHA256SUMS; lintian must find nothing to warn of.
package: build
	bash scripts/install-deps package
	bash scripts/package "$(BUILD)"

# The packages proven in a fresh Debian root made with debootstrap (install, use, upgrade, purge;
# the tarball's install and uninstall), and by Ardour on this machine (the package is removed after).
package-test: package
	bash scripts/install-deps package-test
	bash scripts/package-test "$(BUILD)"

clean:
	rm -rf "$(BUILD)"

# AddressSanitizer + UndefinedBehaviorSanitizer tests, a bounded fuzz run, ThreadSanitizer concurrency test.
sanitize: test-deps
	bash scripts/sanitize all

# The plug-in for Windows, cross-built here: the VST3, the standalone app, the renderer, the
# installer and a zip, into build-windows/package.
windows:
	bash scripts/windows build-windows

# The Windows build proven under Wine against the Linux build (its validator is built from Debian's vst3sdk source package).
windows-test: windows build-tests
	bash scripts/windows-test build-windows "$(BUILD)"
