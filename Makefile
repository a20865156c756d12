# make run   : installs the missing Debian packages, builds the program alone, starts it (ARGS="a file" passes a path)
# make test  : installs, builds the program and the tests, runs them
# make bench : also installs the benchmarks' peers (scripts/bench-deps.sh), builds the benchmarks, runs each
# The three share one build tree: what one has built, the others do not build again.
BUILD ?= build
JOBS  ?= $(shell nproc)
ARGS  ?=
# Ninja where it is installed (scripts/deps.sh installs it): it starts a target's units as soon as
# their own inputs are ready, not once every library below is linked, and adds no make overhead.
# Only a new tree takes it: an existing one keeps the generator it was made with.
GENERATOR = $(if $(wildcard $(BUILD)/CMakeCache.txt),,$(if $(shell command -v ninja),-G Ninja))

.PHONY: deps bench-deps build run test bench clean

deps:
	@bash scripts/deps.sh

bench-deps:
	@bash scripts/bench-deps.sh

# The options a tree was configured with stay in its cache: the program's own build is the same
# whichever of them are on, so switching between run, test and bench rebuilds nothing of it.
build: deps
	@cmake $(GENERATOR) -S . -B $(BUILD) >/dev/null
	@cmake --build $(BUILD) -j $(JOBS) --target quavermoor qv_data

# The display is looked for before anything is installed or built: a build takes minutes, and
# its end would only bring the same message.
run:
	@if [ -z "$$DISPLAY" ] && [ -z "$$WAYLAND_DISPLAY" ] && [ -z "$$QT_QPA_PLATFORM" ]; then \
	  echo "No display found. Run Quavermoor from a desktop session, or without one as the README's \"Sound\" says:"; \
	  echo "  QUAVERMOOR_LANGUAGE=EN QUAVERMOOR_AUDIO_SINK=fakesink QUAVERMOOR_SYNTH_DRIVER=null xvfb-run -a make run ARGS=song.mid"; \
	  exit 1; fi
	@$(MAKE) --no-print-directory build
	@$(BUILD)/quavermoor $(ARGS)

test: deps
	@cmake $(GENERATOR) -S . -B $(BUILD) -DQV_TESTS=ON >/dev/null
	@cmake --build $(BUILD) -j $(JOBS)
	@cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

bench: deps bench-deps
	@cmake $(GENERATOR) -S . -B $(BUILD) -DQV_BENCH=ON >/dev/null
	@cmake --build $(BUILD) -j $(JOBS)
	@for b in $(BUILD)/bench/bench_*; do [ -x "$$b" ] && "$$b"; done; true

clean:
	rm -rf $(BUILD)
