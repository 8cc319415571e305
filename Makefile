# Kickmora: `make run` starts the app, `make test` runs the tests.
# Each installs what is missing and builds first.
BUILD ?= build
ASAN_BUILD ?= build-asan
FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 60
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=

.PHONY: run test test-asan fuzz build deps bench clean

deps:
	@scripts/install-deps

$(BUILD)/build.ninja: | deps
	cmake -S . -B $(BUILD) -G Ninja $(CMAKE_FLAGS)

build: deps $(BUILD)/build.ninja
	cmake --build $(BUILD) -j $(JOBS)

run: build
	scripts/run-app $(BUILD)

# Every test runs once: a test that fails only now and then is a fault to find.
test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS) --timeout 300

test-asan: deps
	cmake -S . -B $(ASAN_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DKICKMORA_SANITIZE=ON $(CMAKE_FLAGS)
	cmake --build $(ASAN_BUILD) -j $(JOBS)
	cd $(ASAN_BUILD) && ASAN_OPTIONS=detect_leaks=0 ctest --output-on-failure -j $(JOBS) --timeout 600

# Each fuzz target for FUZZ_SECONDS over its seed corpus (new finds go to
# $(FUZZ_BUILD)/corpus, crashes to $(FUZZ_BUILD)/crashes).
fuzz: deps
	cmake -S . -B $(FUZZ_BUILD) -G Ninja -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DKICKMORA_FUZZ=ON $(CMAKE_FLAGS)
	cmake --build $(FUZZ_BUILD) -j $(JOBS) --target fuzz_targets
	@mkdir -p $(FUZZ_BUILD)/crashes
	@for seeds in fuzz/corpus/*/; do \
		name=$$(basename $$seeds); mkdir -p $(FUZZ_BUILD)/corpus/$$name; \
		echo "fuzz: $$name for $(FUZZ_SECONDS) s"; \
		$(FUZZ_BUILD)/fuzz/fuzz_$$name -max_total_time=$(FUZZ_SECONDS) -max_len=1048576 -rss_limit_mb=4096 \
			-artifact_prefix=$(FUZZ_BUILD)/crashes/$$name- $(FUZZ_BUILD)/corpus/$$name $$seeds 2>$(FUZZ_BUILD)/fuzz-$$name.log \
			|| { tail -30 $(FUZZ_BUILD)/fuzz-$$name.log; exit 1; }; \
	done

# Every bench program runs; make fails when any of them failed (a failed run or a wrong output).
bench: build
	@failed=""; for b in $(BUILD)/bench/*/bench_*; do [ -x "$$b" ] || continue; \
		echo "== $$(basename $$b)"; "$$b" || failed="$$failed $$(basename $$b)"; done; \
	if [ -n "$$failed" ]; then echo "failed:$$failed"; exit 1; fi

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(FUZZ_BUILD)
