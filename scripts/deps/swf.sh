#!/usr/bin/env bash
# Node packages of the real-player rig (tests/conformance), installed from its lockfile with
# npm ci. Browsers are never downloaded: the rig drives Debian's chromium. Quick when the
# installed packages already match the lockfile.
set -euo pipefail
rig="$(cd "$(dirname "$0")/../../tests/conformance" && pwd)"
lock="$rig/package-lock.json"
mark="$rig/node_modules/.installed-lock.sha256"
want="$(sha256sum "$lock" | cut -d' ' -f1)"
if [[ -f "$mark" && "$(cat "$mark")" == "$want" ]]; then
  echo "swf.sh: rig packages up to date"
  exit 0
fi
if ! command -v npm >/dev/null 2>&1; then
  echo "swf.sh: npm is missing (install Node.js)" >&2
  exit 1
fi
cd "$rig"
PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1 npm ci --no-audit --no-fund --loglevel=error
echo "$want" > "$mark"
