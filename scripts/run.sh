#!/usr/bin/env bash
# Installs what is missing, builds, and starts the program from its folder build/app.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install_deps.sh
bash scripts/build.sh
exec build/app/payslip
