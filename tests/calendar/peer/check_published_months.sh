#!/usr/bin/env bash
# Re-creates tests/calendar/data/published_months.tsv with the npm package
# lunar-javascript (installed into the folder given as the argument) and
# compares it with the committed copy, which the calendar tests check every
# day of the built-in calendar against. Exit status 77 (skipped) when node,
# npm or the npm registry is not available.
set -uo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
work="${1:?usage: check_published_months.sh WORK_FOLDER}"
version="1.7.7"

if ! command -v node >/dev/null || ! command -v npm >/dev/null; then
  echo "node or npm is not installed: skipped"
  exit 77
fi
mkdir -p "$work"
installed="$work/node_modules/lunar-javascript/package.json"
if ! grep -q "\"version\": \"$version\"" "$installed" 2>/dev/null; then
  if ! timeout 300 npm install --prefix "$work" --no-audit --no-fund --no-save --silent "lunar-javascript@$version"; then
    echo "npm could not install lunar-javascript@$version: skipped"
    exit 77
  fi
fi
if ! NODE_PATH="$work/node_modules" node "$here/published_months.js" >"$work/published_months.tsv"; then
  echo "published_months.js failed"
  exit 1
fi
if ! grep -v '^#' "$here/../data/published_months.tsv" | diff - "$work/published_months.tsv"; then
  echo "lunar-javascript $version no longer gives the committed month starts (lines above: < committed, > peer)"
  exit 1
fi
echo "lunar-javascript $version gives the same $(wc -l <"$work/published_months.tsv") month starts"
