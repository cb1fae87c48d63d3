#!/usr/bin/env bash
# The emulated devices of `scripts/run --demo` (scripts/demo-devices.bash) with the talvex-emulator given
# as $1: while another program holds their address the start fails, says so and leaves nothing running;
# once the address is free they all serve and stop again; a TALVEX_DEMO_ADDRESSES that does not name two
# IPv4 addresses starts nothing and says why.
#
# The devices take addresses of this run's own (127.N.M.x, from the process number), which no other test
# binds: the port the holder frees is taken again here, and no test running beside this one, nor a second
# run of it, can take it in between.
set -euo pipefail
EMULATOR=$1
ROOT=$(cd "$(dirname "$0")/../.." && pwd)
net="127.$((100 + ($$ >> 8) % 100)).$(($$ & 255))"
work=$(mktemp -d)
holder=""
cleanup() {
  if [[ -n "$holder" ]]; then kill "$holder" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

# Another program holds $net.2 on a port the kernel chose.
"$EMULATOR" --tcp "$net.2" --port 0 --ready "$work/holder" >/dev/null &
holder=$!
for _ in $(seq 300); do [[ -e "$work/holder" ]] && break; sleep 0.1; done
[[ -e "$work/holder" ]] || fail "the holding emulator did not start"
port=$(sed -n "s/^tcp ${net//./\\.}\\.2:\\([0-9]*\\) .*/\\1/p" "$work/holder")
[[ -n "$port" ]] || fail "no port in $(cat "$work/holder")"
export TALVEX_DEVICE_PORT=$port
export TALVEX_PORTS=$work/ports
export TALVEX_DEMO_ADDRESSES="$net.2 $net.3"
mkdir -p "$TALVEX_PORTS"

source "$ROOT/scripts/demo-devices.bash"
status=0
start_demo_devices "$EMULATOR" >"$work/out" 2>"$work/err" || status=$?
cat "$work/err" >&2
((status != 0)) || fail "the start succeeded although $net.2:$port is taken"
grep -q "Address already in use" "$work/err" || fail "the emulator's reason is not shown"
grep -qF "run: --demo: the emulated devices at $net.2 and $net.3 (TCP/IP, port $port) could not start" "$work/err" ||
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
grep -qF "tcp $net.2:$port " "$work/out" || fail "$net.2 does not serve: $(cat "$work/out")"
grep -qF "tcp $net.3:$port " "$work/out" || fail "$net.3 does not serve: $(cat "$work/out")"
pids=("${demo_pids[@]}")
stop_demo_devices
for pid in "${pids[@]}"; do
  [[ ! -e /proc/$pid ]] || fail "emulator $pid still runs after the stop"
done

# Other addresses of the user's choice: the devices serve there, beside the one holding $net.2.
"$EMULATOR" --tcp "$net.2" --port "$port" --ready "$work/holder2" >/dev/null &
holder=$!
for _ in $(seq 300); do [[ -e "$work/holder2" ]] && break; sleep 0.1; done
[[ -e "$work/holder2" ]] || fail "the holding emulator did not start again"
TALVEX_DEMO_ADDRESSES="$net.4 $net.6" start_demo_devices "$EMULATOR" >"$work/out" 2>"$work/err" ||
  fail "the start at chosen addresses failed: $(cat "$work/err")"
grep -qF "tcp $net.4:$port " "$work/out" || fail "$net.4 does not serve: $(cat "$work/out")"
grep -qF "tcp $net.6:$port " "$work/out" || fail "$net.6 does not serve: $(cat "$work/out")"
stop_demo_devices

# Without TALVEX_DEMO_ADDRESSES the devices take 127.0.0.2 and 127.0.0.3.
[[ "$(unset TALVEX_DEMO_ADDRESSES; demo_addresses)" == $'127.0.0.2\n127.0.0.3' ]] ||
  fail "the default addresses are not 127.0.0.2 and 127.0.0.3"

# A value that does not name two IPv4 addresses starts nothing and says why.
bad=("$net.4"                      # one address
     "$net.4 $net.5 $net.6"        # three
     "$net.4 127.0.0.256"          # a number past 255
     "$net.4 127.0.0"              # three numbers
     "$net.4 127.0.0.4.5"          # five
     "localhost $net.4"            # a name
     "$net.4 127.0.0.04"           # a leading zero
     "$net.4 127.0.0.-4"           # a sign
     "$net.4; $net.5")             # a stray character
for value in "${bad[@]}"; do
  status=0
  TALVEX_DEMO_ADDRESSES="$value" start_demo_devices "$EMULATOR" >"$work/out" 2>"$work/err" || status=$?
  ((status != 0)) || fail "\"$value\" was taken for two addresses"
  grep -q "TALVEX_DEMO_ADDRESSES must name two IPv4 addresses" "$work/err" ||
    fail "\"$value\": no reason given: $(cat "$work/err")"
  ((${#demo_pids[@]} == 0)) || fail "\"$value\": devices started: ${demo_pids[*]}"
  [[ ! -s "$work/out" && ! -e "$TALVEX_PORTS/COM1" ]] || fail "\"$value\": a device started"
done
echo "ok"
