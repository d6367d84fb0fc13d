#!/usr/bin/env bash
# Installs one module with the platform's command-line tool, then runs the
# agent twice so that the module's facts and settings take effect. In
# air-gapped mode the module comes from a local archive and its dependencies
# are not fetched. Stops at the first failing command.
set -euo pipefail

tolvane="${TOLVANE_BIN:-/opt/vennrick/bin/tolvane}"
module="${PT_module:?module is required}"

case "${PT_airgapped:-false}" in
  true)
    "$tolvane" module install "$module" --ignore-dependencies
    ;;
  false)
    "$tolvane" module install "$module"
    ;;
  *)
    echo "airgapped must be true or false, got: ${PT_airgapped}" >&2
    exit 1
    ;;
esac

"$tolvane" agent --onetime
"$tolvane" agent --onetime
