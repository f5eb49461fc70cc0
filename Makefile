# SPDX-FileCopyrightText: 2026 The Segmira developers
#
# SPDX-License-Identifier: MIT

# Two commands do everything on a fresh Debian 12 machine (make bench runs
# the benchmarks):
#   make run    installs what is missing, builds and starts Segmira
#   make test   installs what is missing, builds and runs every test
.PHONY: run test bench
run:
	scripts/run
test:
	scripts/test
bench:
	scripts/bench
