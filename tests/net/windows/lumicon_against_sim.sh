#!/usr/bin/env bash
# Lumicon.exe under Wine against three cameras of the Linux dozusim on
# loopback: a search finds all three, one address finds one, a TCP request is
# answered, a dead address ends quietly with no reply, and the 8-bit text of a
# reply reaches a pipe as it is, in lines ending with CR LF.
# usage: lumicon_against_sim.sh WINE_RUNNER LUMICON_EXE DOZUSIM
set -u
runner=$1 lumicon=$2 dozusim=$3
if [ ! -x "$dozusim" ]; then
  echo "skipped: the Linux dozusim $dozusim is missing (scripts/build makes it)"
  exit 77
fi
log=$(mktemp)
# Port 0: dozusim takes free ports and says which before "ready".
"$dozusim" --cameras 3 --run-for 120 --udp-port 0 --tcp-port 0 --http-port 0 \
  --camera "1:description=Cam$(printf '\xc3\xa9')ra" > "$log" 2>&1 &
sim=$!
trap 'kill $sim 2>/dev/null; wait $sim 2>/dev/null; rm -f "$log"' EXIT
for _ in $(seq 100); do grep -q ' ready$' "$log" && break; sleep 0.1; done
ports=$(grep -m1 -o 'ports: udp=[0-9]* tcp=[0-9]* http=[0-9]*$' "$log")
if ! grep -q ' ready$' "$log" || [ -z "$ports" ]; then
  echo "FAILED: dozusim did not start:"
  cat "$log"
  exit 1
fi
read -r udp tcp http < <(sed 's/ports: udp=\([0-9]*\) tcp=\([0-9]*\) http=\([0-9]*\)/\1 \2 \3/' <<<"$ports")
export ZUDIRIR_UDP_PORT=$udp ZUDIRIR_TCP_PORT=$tcp ZUDIRIR_HTTP_PORT=$http
export ZUDIRIR_BROADCAST=127.255.255.255
# Wine's own processes start with the first program; let them start here,
# not inside a command substitution whose pipe they would keep open.
"$runner" wineboot > /dev/null 2>&1 < /dev/null
failures=0
fail() {
  echo "FAILED: $1"
  failures=$((failures + 1))
}
count() { grep -c -a -- "$2" <<<"$1" || true; }

out=$("$runner" "$lumicon" 2>&1)
[ "$(count "$out" '^12000; SERIAL_NUMBER; 21000[123]')" = 3 ] || fail "a search lists the 3 cameras: $out"
grep -q -a $'^12010; DESCRIPTION; Cam\xe9ra\r$' <<<"$out" || fail "8-bit text unchanged into a pipe, CR LF line ends: $out"

out=$("$runner" "$lumicon" -ip:127.0.0.12 2>&1)
[ "$(count "$out" '^12000; SERIAL_NUMBER; ')" = 1 ] && grep -q -a '^12000; SERIAL_NUMBER; 210002' <<<"$out" ||
  fail "one address finds its camera: $out"

out=$("$runner" "$lumicon" -tcp:26011 -ip:127.0.0.11 2>&1)
grep -q -a '^12026; TIME; ' <<<"$out" || fail "a TCP request is answered: $out"

# Nothing listens at 127.0.0.99: the request draws a port-unreachable, which
# must end the exchange as "no reply", not as a socket error.
out=$("$runner" "$lumicon" -ip:127.0.0.99 2>&1)
status=$?
[ $status = 0 ] && [ -z "$out" ] || fail "a dead address ends quietly (exit $status): $out"

echo "Lumicon.exe against the Linux dozusim: $failures failed"
[ $failures = 0 ]
