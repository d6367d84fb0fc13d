#!/usr/bin/env bash
# Runs one action ("start", "stop", "restart", "status") on one system service.
set -euo pipefail
case "${PT_action:?}" in
  start|stop|restart|status) exec systemctl "$PT_action" -- "${PT_name:?}" ;;
  *) echo "unknown action: $PT_action" >&2; exit 1 ;;
esac
