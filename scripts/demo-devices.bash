# The emulated devices of `scripts/run --demo`, sourced by scripts/run and by its test:
#   start_demo_devices EMULATOR   starts two TCP/IP devices at the two addresses $TALVEX_DEMO_ADDRESSES
#                                 names (default "127.0.0.2 127.0.0.3"; port $TALVEX_DEVICE_PORT, else 1001)
#                                 and a USB one linked as $TALVEX_PORTS/COM1, and returns 0 once every one
#                                 serves. When one ends without serving (its address is in use, say) or does
#                                 not serve within 30 s, it says so, stops the others and returns 1; so it
#                                 does, starting nothing, when TALVEX_DEMO_ADDRESSES does not name two IPv4
#                                 addresses.
#   demo_addresses                the two addresses, one a line (1, and why, when they are not two IPv4
#                                 addresses).
#   stop_demo_devices             stops the devices started.

demo_pids=()
demo_ready=""

stop_demo_devices() {
  local pid
  for pid in "${demo_pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${demo_pids[@]}"; do wait "$pid" 2>/dev/null || true; done
  demo_pids=()
  if [[ -n "$demo_ready" ]]; then rm -rf "$demo_ready"; fi
  demo_ready=""
}

# Whether the process is still there: one that has ended, reaped or not, is not.
demo_alive() {
  local stat
  stat=$(cat "/proc/$1/stat" 2>/dev/null) || return 1
  stat=${stat##*) }  # the fields after the program's name: the state comes first
  [[ -n "$stat" && "${stat:0:1}" != Z ]]
}

# Whether $1 is a dotted IPv4 address: four numbers 0..255, written without leading zeros (which some
# readers take for octal).
demo_is_ipv4() {
  local part='(0|[1-9][0-9]{0,2})' i
  [[ $1 =~ ^$part\.$part\.$part\.$part$ ]] || return 1
  for i in 1 2 3 4; do ((BASH_REMATCH[i] <= 255)) || return 1; done
}

demo_addresses() {
  local -a given
  local a
  read -r -a given <<<"${TALVEX_DEMO_ADDRESSES:-127.0.0.2 127.0.0.3}"
  if ((${#given[@]} != 2)); then
    echo "run: --demo: TALVEX_DEMO_ADDRESSES must name two IPv4 addresses, as \"127.0.0.2 127.0.0.3\"." >&2
    return 1
  fi
  for a in "${given[@]}"; do
    if ! demo_is_ipv4 "$a"; then
      echo "run: --demo: TALVEX_DEMO_ADDRESSES must name two IPv4 addresses, as \"127.0.0.2 127.0.0.3\":" \
        "\"$a\" is not one (four numbers 0..255 without leading zeros, joined by dots)." >&2
      return 1
    fi
  done
  printf '%s\n' "${given[@]}"
}

start_demo_devices() {
  local emulator=$1 addresses
  addresses=$(demo_addresses) || return 1
  local first=${addresses%%$'\n'*} second=${addresses##*$'\n'}
  demo_ready=$(mktemp -d)
  # Each emulator writes its ready file once it serves (talvex-emulator --ready).
  "$emulator" --tcp "$first" --tcp "$second" --model 0 --id 1 --animate --ready "$demo_ready/tcp" &
  demo_pids+=($!)
  "$emulator" --pty --com 1 --model 3 --id 10 --animate --ready "$demo_ready/usb" &
  demo_pids+=($!)
  local names=("at $first and $second (TCP/IP, port ${TALVEX_DEVICE_PORT:-1001})" "on COM1 (USB)")
  local files=(tcp usb)
  local deadline=$((SECONDS + 30)) i
  for i in 0 1; do
    while [[ ! -e "$demo_ready/${files[i]}" ]]; do
      if ! demo_alive "${demo_pids[i]}"; then
        echo "run: --demo: the emulated devices ${names[i]} could not start (the emulator's message is above)." >&2
        stop_demo_devices
        return 1
      fi
      if ((SECONDS >= deadline)); then
        echo "run: --demo: the emulated devices ${names[i]} did not start within 30 seconds." >&2
        stop_demo_devices
        return 1
      fi
      sleep 0.1
    done
  done
  return 0
}
