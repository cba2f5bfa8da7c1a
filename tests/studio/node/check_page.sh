#!/usr/bin/env bash
# ESLint and Prettier over the studio's page (web/), with the versions pinned here, run from this
# folder's own node_modules: no network once installed; and no circle among the page's imports
# (import_cycles.js, after its own test). Exit 0 when all pass.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
"$here/install.sh" || exit 1
# The judges run on Debian's Node, as install.sh checked it.
export PATH="/usr/bin:/bin:$PATH"
cd "$here/../../.."
status=0
"$here/node_modules/.bin/eslint" --config "$here/eslint.config.js" --max-warnings 0 web || status=1
"$here/node_modules/.bin/prettier" --config "$here/.prettierrc.json" --check web || status=1
# The check's own test, its report shown only when it fails.
if ! report=$(node --test "$here/import_cycles_test.js" 2>&1); then
  grep -E '^not ok|AssertionError|expected|actual' <<<"$report" | head -n 20 >&2
  status=1
fi
# faults.js is the build's, from the catalogue of faults (tools/faults_js.cc), and imports nothing.
node "$here/import_cycles.js" web faults.js || status=1
exit $status
