#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: model, storage, windows, end to end.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install_deps.sh
bash scripts/build.sh
cd build
exec ctest --output-on-failure --timeout 600 -j2
