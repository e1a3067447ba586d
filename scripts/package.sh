#!/usr/bin/env bash
# Builds the program and makes its Debian package in build/ (payslip_<version>-1_amd64.deb).
# Install it with `sudo apt install ./build/payslip_<version>-1_amd64.deb`: apt brings in the
# Qt libraries, libcups, the Japanese fonts and the toolkit's Japanese texts it needs.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install_deps.sh
bash scripts/build.sh
(cd build && cpack -G DEB) | sed -n 's/^CPack: - package: \(.*\) generated\./\1/p'
