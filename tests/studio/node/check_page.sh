#!/usr/bin/env bash
# ESLint and Prettier over the studio's page (web/), with the versions pinned here, run from this
# folder's own node_modules: no network once installed. Exit 0 when both pass.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
"$here/install.sh" || exit 1
# The judges run on Debian's Node, as install.sh checked it.
export PATH="/usr/bin:/bin:$PATH"
cd "$here/../../.."
status=0
"$here/node_modules/.bin/eslint" --config "$here/eslint.config.js" --max-warnings 0 web || status=1
"$here/node_modules/.bin/prettier" --config "$here/.prettierrc.json" --check web || status=1
exit $status
