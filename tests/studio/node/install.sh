#!/usr/bin/env bash
# Installs the page's outside judges (axe-core, ESLint, Prettier) into node_modules/ here, exactly
# as package-lock.json pins them: from npm's cache when it holds them all, else from the npm
# registry (the first run). Does nothing when they are in place already.
set -euo pipefail
cd "$(dirname "$0")"
# Debian's own Node and npm (packages nodejs and npm), not whatever else PATH finds first: the
# versions pinned here are the ones whose engines accept Debian 12's Node 18.
export PATH="/usr/bin:/bin:$PATH"
if [ ! -x /usr/bin/node ] || [ ! -x /usr/bin/npm ]; then
  echo "tests/studio/node: /usr/bin/node or /usr/bin/npm is missing: as root, apt-get install nodejs npm" >&2
  exit 1
fi
# The lowest Node the pinned packages accept is package.json's "engines".
if ! /usr/bin/node -e '
  const want = require("./package.json").engines.node.replace(/^>=/, "").split(".").map(Number);
  const have = process.versions.node.split(".").map(Number);
  for (let i = 0; i < 3; ++i) if (have[i] !== want[i]) process.exit(have[i] > want[i] ? 0 : 1);
'; then
  echo "tests/studio/node: /usr/bin/node is $(/usr/bin/node --version), older than the" \
    "$(/usr/bin/node -p 'require("./package.json").engines.node') that the page's checks need:" \
    "as root, apt-get install nodejs npm (Debian 12's Node 18 is new enough)" >&2
  exit 1
fi
# npm writes its own copy of the lock into node_modules/ on every install: one newer than the
# lock means the packages are the lock's.
if [ node_modules/.package-lock.json -nt package-lock.json ]; then exit 0; fi
flags=(--engine-strict --no-audit --no-fund)
npm ci --offline "${flags[@]}" >/dev/null 2>&1 || npm ci "${flags[@]}" >/dev/null
