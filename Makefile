# make run   : installs the missing Debian packages, builds, starts the player (ARGS="a file" passes a path)
# make test  : installs, builds with tests, runs them
# make bench : also installs the benchmarks' peers (scripts/bench-deps.sh), builds, runs every benchmark
BUILD ?= build
JOBS  ?= $(shell nproc)
ARGS  ?=

.PHONY: deps bench-deps configure build run test bench clean

deps:
	@bash scripts/deps.sh

bench-deps:
	@bash scripts/bench-deps.sh

configure: deps
	@cmake -S . -B $(BUILD) -DQV_TESTS=ON -DQV_BENCH=ON >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

run: build
	@if [ -z "$$DISPLAY" ] && [ -z "$$WAYLAND_DISPLAY" ] && [ -z "$$QT_QPA_PLATFORM" ]; then \
	  echo "No display found. Run Quavermoor from a desktop session, or without one: xvfb-run make run"; exit 1; fi
	@./$(BUILD)/quavermoor $(ARGS)

test: build
	@cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

bench: bench-deps build
	@for b in $(BUILD)/bench/bench_*; do [ -x "$$b" ] && "$$b"; done; true

clean:
	rm -rf $(BUILD)
