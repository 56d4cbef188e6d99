# make run      builds the show and plays it
# make test     builds and runs every test, then again with the sanitizers
# make package  builds the Debian packages build/release/loader_VERSION_ARCH.deb
#               and loader-mp4_VERSION_ARCH.deb (the MP4 recorder)
# make install  installs under PREFIX (/usr/local); make uninstall removes it
# make web      builds the web page into web/dist; make serve serves it here
# make fuzz     runs each fuzz target for FUZZ_SECONDS (its finds in build/fuzz-found)
JOBS ?= $(shell nproc)
FUZZ_SECONDS ?= 60
ARGS ?=
PORT ?= 8000
PREFIX ?= /usr/local
EMSCRIPTEN_ENV = NODE_PATH=/usr/share/nodejs
# The program alone (run, install, package, dos) or with its tests and fuzz
# targets (test, fuzz): one build folder, the switch set by each goal.
CONFIGURE_PROGRAM = cmake --preset release -DBUILD_TESTING=OFF
CONFIGURE_TESTS = cmake --preset release -DBUILD_TESTING=ON

.PHONY: run test build bench clean logo dos web web-build serve fuzz package package-build install uninstall

build:
	@tools/install-deps.sh run
	$(CONFIGURE_PROGRAM)
	cmake --build --preset release -j $(JOBS)

run: build
	./build/release/loader $(ARGS)

test:
	@tools/install-deps.sh test
	$(CONFIGURE_TESTS)
	cmake --build --preset release -j $(JOBS)
	$(MAKE) --no-print-directory web-build
	ctest --preset release -j $(JOBS)
	$(MAKE) --no-print-directory package-build
	tests/package/deb_test.sh build/release/loader_*.deb build/release/loader-mp4_*.deb .
	JOBS=$(JOBS) tests/build/reproducible_build.sh . build/reproducible
	JOBS=$(JOBS) tests/build/clang_build.sh . build/clang
	cmake --preset sanitize
	cmake --build --preset sanitize -j $(JOBS)
	ctest --preset sanitize -j $(JOBS)

# The Debian packages: CPack's, their dependencies from dpkg-shlibdeps.
package:
	@tools/install-deps.sh package
	$(CONFIGURE_PROGRAM)
	$(MAKE) --no-print-directory package-build

# The packages of the build as configured (make test's includes the tests,
# which the packages leave out). Their files are dated by the last commit
# (SOURCE_DATE_EPOCH, unless it is given), so that two builds of one commit
# give the same bytes.
package-build:
	cmake --build --preset release -j $(JOBS)
	rm -f build/release/loader_*.deb build/release/loader-mp4_*.deb
	epoch=$${SOURCE_DATE_EPOCH:-$$(git log -1 --format=%ct 2>/dev/null)}; \
	  if [ -n "$$epoch" ]; then export SOURCE_DATE_EPOCH=$$epoch; fi; \
	  cd build/release && cpack -G DEB

install: build
	cmake --install build/release --prefix $(PREFIX)

# What the last make install put in place (build/release/install_manifest.txt).
uninstall:
	cmake --build build/release --target uninstall

# The fuzz targets of tests/fuzz, longer than the tests run them; what each
# finds is kept for the next time.
fuzz:
	@tools/install-deps.sh fuzz
	$(CONFIGURE_TESTS)
	cmake --build --preset release --target fuzz_targets -j $(JOBS)
	for target in options key_script page_address replay_file; do \
	  tests/fuzz/run_fuzz.sh build/release/fuzz/fuzz_$$target tests/fuzz/corpus/$$target \
	    build/fuzz-found/$$target -max_total_time=$(FUZZ_SECONDS) -max_len=4096 || exit 1; \
	done

# After editing art/logo.png: re-encode the stream that the program embeds.
logo:
	@tools/install-deps.sh run
	$(CONFIGURE_PROGRAM)
	cmake --build --preset release --target encode_logo -j $(JOBS)
	./build/release/encode_logo art/logo.png logo/logo_runs.cpp

bench:
	@tools/install-deps.sh bench
	cmake --preset bench
	cmake --build --preset bench -j $(JOBS)
	$(CONFIGURE_PROGRAM)
	cmake --build --preset release -j $(JOBS)
	$(MAKE) --no-print-directory web-build
	bench/run_all.sh build/bench build/release web/dist

# The web page: the show built to WebAssembly, with its page, in web/dist.
web:
	@tools/install-deps.sh web
	$(MAKE) --no-print-directory web-build

web-build:
	$(EMSCRIPTEN_ENV) emcmake cmake -S web -B build/web -DCMAKE_BUILD_TYPE=Release
	$(EMSCRIPTEN_ENV) cmake --build build/web -j $(JOBS)

serve: web
	node web/serve.mjs web/dist $(PORT)

# LOADER.COM, built and run in DOSBox with a configuration of its own (the
# show's pace, 4:3, nothing written to the home folder).
dos:
	@tools/install-deps.sh dos
	$(CONFIGURE_PROGRAM)
	cmake --build --preset release --target dos_program -j $(JOBS)
	tools/run-in-dosbox.sh build/release/LOADER.COM

clean:
	rm -rf build web/dist
