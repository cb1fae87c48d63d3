#!/usr/bin/env bash
# The emulated devices of `scripts/run --demo` (scripts/demo-devices.bash) with the talvex-emulator given
# as $1: while another program holds their address the start fails, says so and leaves nothing running;
# once the address is free they all serve and stop again.
set -euo pipefail
EMULATOR=$1
ROOT=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
holder=""
cleanup() {
  if [[ -n "$holder" ]]; then kill "$holder" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

# Another program holds 127.0.0.2 on a port the kernel chose.
"$EMULATOR" --tcp 127.0.0.2 --port 0 --ready "$work/holder" >/dev/null &
holder=$!
for _ in $(seq 300); do [[ -e "$work/holder" ]] && break; sleep 0.1; done
[[ -e "$work/holder" ]] || fail "the holding emulator did not start"
port=$(sed -n 's/^tcp 127\.0\.0\.2:\([0-9]*\) .*/\1/p' "$work/holder")
[[ -n "$port" ]] || fail "no port in $(cat "$work/holder")"
export TALVEX_DEVICE_PORT=$port
export TALVEX_PORTS=$work/ports
mkdir -p "$TALVEX_PORTS"

source "$ROOT/scripts/demo-devices.bash"
status=0
start_demo_devices "$EMULATOR" >"$work/out" 2>"$work/err" || status=$?
cat "$work/err" >&2
((status != 0)) || fail "the start succeeded although 127.0.0.2:$port is taken"
grep -q "Address already in use" "$work/err" || fail "the emulator's reason is not shown"
grep -q "^run: --demo: the emulated devices at 127.0.0.2 and 127.0.0.3 (TCP/IP, port $port) could not start" "$work/err" ||
  fail "the run does not say which devices failed"
((${#demo_pids[@]} == 0)) || fail "devices are left running: ${demo_pids[*]}"
[[ ! -e "$TALVEX_PORTS/COM1" ]] || fail "the USB device was left linked"

# With the address free again, every device serves.
kill "$holder"
wait "$holder" 2>/dev/null || true
holder=""
start_demo_devices "$EMULATOR" >"$work/out" 2>"$work/err" || fail "the start failed: $(cat "$work/err")"
((${#demo_pids[@]} == 2)) || fail "expected two emulators, got ${#demo_pids[@]}"
[[ -L "$TALVEX_PORTS/COM1" ]] || fail "COM1 is not linked"
grep -q "^tcp 127.0.0.3:$port " "$work/out" || fail "127.0.0.3 does not serve: $(cat "$work/out")"
pids=("${demo_pids[@]}")
stop_demo_devices
for pid in "${pids[@]}"; do
  [[ ! -e /proc/$pid ]] || fail "emulator $pid still runs after the stop"
done

# Addresses of the user's choice: the devices serve there, beside the one holding 127.0.0.2.
"$EMULATOR" --tcp 127.0.0.2 --port "$port" --ready "$work/holder2" >/dev/null &
holder=$!
for _ in $(seq 300); do [[ -e "$work/holder2" ]] && break; sleep 0.1; done
[[ -e "$work/holder2" ]] || fail "the holding emulator did not start again"
TALVEX_DEMO_ADDRESSES="127.0.0.4 127.0.0.6" start_demo_devices "$EMULATOR" >"$work/out" 2>"$work/err" ||
  fail "the start at chosen addresses failed: $(cat "$work/err")"
grep -q "^tcp 127.0.0.4:$port " "$work/out" || fail "127.0.0.4 does not serve: $(cat "$work/out")"
grep -q "^tcp 127.0.0.6:$port " "$work/out" || fail "127.0.0.6 does not serve: $(cat "$work/out")"
stop_demo_devices

# A value that does not name two addresses starts nothing and says why.
status=0
TALVEX_DEMO_ADDRESSES="127.0.0.4" start_demo_devices "$EMULATOR" >"$work/out" 2>"$work/err" || status=$?
((status != 0)) || fail "one address was taken for two"
grep -q "TALVEX_DEMO_ADDRESSES must name two addresses" "$work/err" || fail "no reason given: $(cat "$work/err")"
((${#demo_pids[@]} == 0)) || fail "devices started: ${demo_pids[*]}"
echo "ok"
