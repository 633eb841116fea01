# The two commands of the project: `make run` and `make test`. Everything they
# need is installed by `make deps`.

BUILD      ?= build
BUILD_SAN  ?= build-san
BUILD_FUZZ ?= build-fuzz
RUN_DIR    ?= build/run
FUZZ_SECONDS ?= 60
JOBS       ?= $(shell nproc)

PACKAGES := build-essential cmake ninja-build pkg-config ccache \
	libsdl2-dev libx11-dev libx11-xcb-dev libxext-dev libxrandr-dev libfreetype-dev libpng-dev libjpeg62-turbo-dev libgif-dev \
	libavformat-dev libavcodec-dev libavutil-dev libswscale-dev libswresample-dev \
	libfluidsynth-dev timgm6mb-soundfont libsqlcipher-dev libglib2.0-dev \
	libgtest-dev libgmock-dev libbenchmark-dev \
	fonts-wqy-microhei fonts-dejavu-core fonts-dejavu-extra \
	espeak-ng lame python3 python3-pil ffmpeg \
	xvfb xauth time xdg-utils clang libclang-rt-14-dev

SUDO := $(shell [ "$$(id -u)" = 0 ] || echo sudo)

.PHONY: deps configure build program run prompt-demo road test test-sanitize bench fuzz clean

deps:
	@missing=$$(for p in $(PACKAGES); do \
	    dpkg-query -W -f='$${Status}\n' $$p 2>/dev/null | grep -q 'install ok installed' || echo $$p; done); \
	if [ -n "$$missing" ]; then \
	    echo "Installing:" $$missing; \
	    $(SUDO) apt-get update -qq && \
	    DEBIAN_FRONTEND=noninteractive $(SUDO) apt-get install -y -qq --no-install-recommends $$missing >/dev/null; \
	fi

$(BUILD)/build.ninja:
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQM_WERROR=ON

# A build folder configured before warnings became errors turns them on too.
configure: deps $(BUILD)/build.ninja
	@grep -q '^QM_WERROR:BOOL=ON' $(BUILD)/CMakeCache.txt || cmake -S . -B $(BUILD) -DQM_WERROR=ON >/dev/null

build: configure
	cmake --build $(BUILD) -j $(JOBS)

program: build
	cmake --build $(BUILD) --target program_folder

run: program
	@./tools/run-program.sh $(BUILD) $(RUN_DIR)

# Every prompt screen of the demo folder as the program shows it, on one sheet.
prompt-demo: build
	cmake --build $(BUILD) --target prompt_sheet

# The learner's day from sign-up to the next start, every screen of it in
# order on one sheet: build/road-contact-sheet.png.
road: build
	cmake --build $(BUILD) --target road_sheet

test: build program
	ctest --test-dir $(BUILD) -j $(JOBS) --output-on-failure

test-sanitize: deps
	@[ -f $(BUILD_SAN)/build.ninja ] || cmake -S . -B $(BUILD_SAN) -G Ninja \
	    -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g" -DQM_SANITIZE=ON -DQM_BENCH=OFF -DQM_WERROR=ON
	@grep -q '^QM_WERROR:BOOL=ON' $(BUILD_SAN)/CMakeCache.txt || cmake -S . -B $(BUILD_SAN) -DQM_WERROR=ON >/dev/null
	cmake --build $(BUILD_SAN) -j $(JOBS)
	cmake --build $(BUILD_SAN) --target program_folder
	ctest --test-dir $(BUILD_SAN) -j $(JOBS) --output-on-failure

bench: build
	@for b in $$(cat $(BUILD)/benchmarks.txt 2>/dev/null); do echo "== $$b"; $$b || exit 1; done

# Every fuzz target at once, one a core, each from the seeds the demo folder
# gives it; FUZZ_RUNS=N runs N inputs a target instead of FUZZ_SECONDS.
fuzz: program
	@[ -f $(BUILD_FUZZ)/build.ninja ] || CC=clang CXX=clang++ cmake -S . -B $(BUILD_FUZZ) -G Ninja \
	    -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQM_FUZZ=ON -DQM_BENCH=OFF
	cmake --build $(BUILD_FUZZ) -j $(JOBS)
	rm -rf $(BUILD_FUZZ)/seeds && python3 tools/fuzz/make_seeds.py $(BUILD)/program $(BUILD_FUZZ)/seeds
	tools/fuzz/run_all.sh $(BUILD_FUZZ) $(JOBS) \
	    $(if $(FUZZ_RUNS),-runs=$(FUZZ_RUNS),-max_total_time=$(FUZZ_SECONDS))

clean:
	rm -rf $(BUILD) $(BUILD_SAN) $(BUILD_FUZZ)
