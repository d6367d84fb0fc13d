#!/usr/bin/env bash
# Downloads PT_source into a new temporary file and prints the file's path,
# without a line break. Redirects are followed (to HTTPS only); HTTP errors
# fail the download. Only http and https sources are fetched.
set -u

tmp="$(mktemp)" || exit 1

if curl --location --silent --fail --proto '=http,https' --proto-redir '=https' \
    --output "$tmp" -- "${PT_source:?source is required}"; then
  printf '%s' "$tmp"
  exit 0
fi

echo "Error: Curl has failed to download the file"
echo "Removing temporary file $tmp"
rm -f -- "$tmp"
exit 1
