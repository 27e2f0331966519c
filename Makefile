# Thin wrapper over CMake. `make run` and `make test` install what they need.
JOBS ?= 2
BUILD := build
ASAN := build-asan
FUZZ := build-fuzz
FUZZ_SECONDS ?= 15
PORT ?= 8080

.PHONY: all build run test test-fast test-asan fuzz bench reset clean

all: build

build:
	@scripts/install-deps build
	@[ -f $(BUILD)/CMakeCache.txt ] || cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release -DORVIK_TESTS=OFF
	@cmake --build $(BUILD) -j$(JOBS)

run: build
	@# A new root has its WAN cable plugged in (tmp/port_status), as a router
	@# on a desk would; remove the file to see the pages without a link.
	@# It also shares three folders of the plugged-in USB disk (browse them at
	@# /shares; Documents asks for the login).
	@[ -d $(BUILD)/device/sim ] || { device/make-root $(BUILD)/device && echo 1 > $(BUILD)/device/tmp/port_status && \
	  n=0 && for share in 'Music*/Music*0*0' 'Photos*/Photos*0*0' 'Documents*/Documents*1*0'; do \
	    printf '%s*ORVIK_USB*Orvik    Flash Disk*07A1B2C3D4E5F601*1\n' "$$share" | \
	      ORVIK_ROOT=$(BUILD)/device $(BUILD)/bin/orvik-config set shared_usb_folder$$n - && n=$$((n + 1)); \
	  done && ORVIK_ROOT=$(BUILD)/device $(BUILD)/bin/orvik-config commit; }
	@# The firmware's region, which the device writes at boot: wireless
	@# settings are offered only for a known region.
	@[ -f $(BUILD)/device/tmp/firmware_region ] || echo WW > $(BUILD)/device/tmp/firmware_region
	@# The settings of a kept root stay; its web pages are made anew from www/.
	@rm -rf $(BUILD)/device/www.new && python3 www/assemble.py www $(BUILD)/device/www.new && \
	  rm -rf $(BUILD)/device/www && mv $(BUILD)/device/www.new $(BUILD)/device/www
	@# Two extra languages to upload on the language page.
	@mkdir -p $(BUILD)/language-tables && \
	  device/tools/make-language-table $(BUILD)/language-tables/ZT640-V1.0.0.3NL-Language.bin --language Dutch && \
	  device/tools/make-language-table $(BUILD)/language-tables/ZT640-V1.0.0.3PL-Language.bin --language Polish
	@echo "Language tables to upload on Administration > Language: $(BUILD)/language-tables/"
	@echo "Orvik router back end: http://127.0.0.1:$(PORT)/  (login: admin / password)"
	@$(BUILD)/bin/orvik-httpd --root $(BUILD)/device --port $(PORT) --client-addr 192.168.1.2 --router-port 80

reset:
	rm -rf $(BUILD)/device

# Everything this machine can run: the suite, the suite again under
# AddressSanitizer and UndefinedBehaviorSanitizer, and a short fuzz pass.
test:
	@scripts/install-deps test
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release -DORVIK_TESTS=ON >/dev/null
	@cmake --build $(BUILD) -j$(JOBS)
	@cd $(BUILD) && ctest --output-on-failure -j$(JOBS)
	@$(MAKE) --no-print-directory test-asan fuzz

test-asan:
	@[ -f $(ASAN)/CMakeCache.txt ] || cmake -S . -B $(ASAN) -DCMAKE_BUILD_TYPE=Debug -DORVIK_SANITIZE=ON >/dev/null
	@cmake --build $(ASAN) -j$(JOBS)
	@cd $(ASAN) && ctest --output-on-failure -j$(JOBS)

fuzz:
	@[ -f $(FUZZ)/CMakeCache.txt ] || CC=clang CXX=clang++ cmake -S . -B $(FUZZ) -DCMAKE_BUILD_TYPE=Debug -DORVIK_FUZZ=ON >/dev/null
	@cmake --build $(FUZZ) -j$(JOBS)
	@for f in $(FUZZ)/bin/*_fuzz; do \
	  name=$$(basename $$f); mkdir -p $(FUZZ)/corpus/$$name; \
	  echo "fuzzing $$name for $(FUZZ_SECONDS)s"; \
	  seeds=; [ -d fuzz/corpus/$$name ] && seeds=fuzz/corpus/$$name; \
	  $$f -max_total_time=$(FUZZ_SECONDS) $(FUZZ)/corpus/$$name $$seeds 2>$(FUZZ)/$$name.log \
	    || { tail -50 $(FUZZ)/$$name.log; exit 1; }; \
	done; echo "fuzz pass: no crash"

bench:
	@scripts/install-deps bench
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release -DORVIK_BENCH=ON >/dev/null
	@cmake --build $(BUILD) -j$(JOBS)
	@bench/run $(BUILD)

clean:
	rm -rf $(BUILD) $(ASAN) $(FUZZ)
