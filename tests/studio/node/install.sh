#!/usr/bin/env bash
# Installs the page's outside judges (axe-core, ESLint, Prettier) into node_modules/ here, exactly
# as package-lock.json pins them: from npm's cache when it holds them all, else from the registry.
# Does nothing when they are in place already.
set -euo pipefail
cd "$(dirname "$0")"
if ! command -v npm >/dev/null; then
  echo "npm is missing: install Node.js 20.19 or later with npm" >&2
  exit 1
fi
# npm writes its own copy of the lock into node_modules/ on every install: one newer than the
# lock means the packages are the lock's.
if [ node_modules/.package-lock.json -nt package-lock.json ]; then exit 0; fi
npm ci --offline --no-audit --no-fund >/dev/null 2>&1 || npm ci --no-audit --no-fund >/dev/null
