# make run   : installs the missing Debian packages, builds, starts the player (ARGS="a file" passes a path)
# make test  : installs, builds with tests, runs them
BUILD ?= build
JOBS  ?= $(shell nproc)
ARGS  ?=

.PHONY: deps configure build run test bench clean

deps:
	@bash scripts/deps.sh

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

bench: build
	@for b in $(BUILD)/bench/bench_*; do [ -x "$$b" ] && "$$b"; done; true

clean:
	rm -rf $(BUILD)
