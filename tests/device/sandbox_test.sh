#!/usr/bin/env bash
# Checks the device stand-ins: make-root, the command simulator (its answers,
# the radio and neighbour queries it answers from sim/, its file effects, and
# that nothing it is asked to do reaches the host) and the development web
# server (CGI environment, raw relay, DOWNLOAD, 502).
set -u

here=$(cd -- "$(dirname -- "${BASH_SOURCE[0]}")" && pwd)
repo=$(cd -- "$here/../.." && pwd)
python=/usr/bin/python3
work=$(mktemp -d)
root=$work/root
canary=/tmp/orvik-canary-$$-$RANDOM
server_pid=
sleeper_pid=

cleanup() {
  [[ -n $server_pid ]] && kill "$server_pid" 2>/dev/null
  [[ -n $sleeper_pid ]] && kill "$sleeper_pid" 2>/dev/null
  rm -rf -- "$work" "$canary" "$canary.d"
}
trap cleanup EXIT

passed=0
failed=0
ok() { passed=$((passed + 1)); }
fail() { failed=$((failed + 1)); echo "FAIL: $*"; }

# expect NAME EXPECTED ACTUAL
expect() {
  if [[ $2 == "$3" ]]; then ok; else fail "$1"$'\n  expected: '"$(printf %q "$2")"$'\n  actual:   '"$(printf %q "$3")"; fi
}

# sim WAY ARG...: runs the simulator as the program does; sets out, err, st.
sim() {
  out=$(cd "$root" && ORVIK_ROOT=$root ./sim/device "$@" 2>"$work/err"; echo "~$?")
  st=${out##*~}
  out=${out%~*}
  err=$(<"$work/err")
}

content() { if [[ -e $1 ]]; then cat -- "$1"; echo "|"; else echo "<missing>"; fi; }

# ------------------------------------------------------------------ make-root

"$repo/device/make-root" "$root" || { echo "make-root failed"; exit 1; }

[[ -x $root/sim/device && -d $root/www && -f $root/etc/config/defaults ]] && ok ||
  fail "make-root: the root lacks sim/device, www/ or the defaults"
expect "make-root: tmp/ holds only the USB disk's mount folders" "mnt" "$(ls -A "$root/tmp")"
expect "make-root: /mnt leads to tmp/mnt inside the root" "$root/tmp/mnt/sda1" "$(realpath "$root/mnt/sda1")"
expect "make-root: no .keep files copied" "" "$(find "$root" -name .keep)"
expect "make-root: empty journal" "0" "$(stat -c %s "$root/sim/commands.log")"
for row in "mtd8 4194304" "mtd10 2621440" "mtd12 524288"; do
  read -r mtd size <<< "$row"
  expect "make-root: $mtd size" "$size" "$(stat -c %s "$root/dev/$mtd")"
  expect "make-root: $mtd erased (all 0xff)" "0" "$(tr -d '\377' < "$root/dev/$mtd" | wc -c)"
done
bad_lines=$(grep -cvE '^[A-Za-z0-9_]+=' "$root/etc/config/defaults")
expect "defaults: every line is key=value" "0" "$bad_lines"
keys=$(cut -d= -f1 "$root/etc/config/defaults")
expect "defaults: keys sorted and unique" "$(LC_ALL=C sort -u <<< "$keys")" "$keys"

mkdir -p "$work/notaroot" && touch "$work/notaroot/precious"
"$repo/device/make-root" "$work/notaroot" 2>/dev/null && fail "make-root wiped a directory without sim/" || ok
[[ -e $work/notaroot/precious ]] && ok || fail "make-root: precious file gone"
"$repo/device/make-root" / 2>/dev/null && fail "make-root accepted /" || ok
"$repo/device/make-root" "$root" && ok || fail "make-root: remaking a root failed"

# ------------------------------------------------------------------ boardinfo

for way in read shell; do
  sim "$way" "boardinfo -r sn"
  expect "boardinfo sn ($way)" $'0:sn: 7RV2311A00042\n' "$st:$out"
done
sim argv /usr/sbin/boardinfo -r board_model_id
expect "boardinfo model (argv)" $'0:board_model_id: ZT640\n' "$st:$out"
sim read "boardinfo -r no_such_key"
expect "boardinfo unknown key" "1:" "$st:$out"

# ------------------------------------------------------------------ radio and neighbours
# The shipped fixtures: both radios on (channels 6 and 36), one station, the
# LAN client's two IPv6 neighbour entries. Each row: the way, the line, the
# expected "status:output", and a root file with its content afterwards.
stations=$'###2.4G###\n02:11:22:33:44:55\t144Mbps\t12\t-42\n###2.4G Guest###\n###5G###\n###5G Guest###\n'
neighbours=$'fe80::11:22ff:fe33:4455 dev br0 lladdr 02:11:22:33:44:55 REACHABLE\n2001:db8:1::2 dev br0 lladdr 02:11:22:33:44:55 STALE\n'
query_cases=(
  read  "wlan radio 11g --status"                     $'0:ON\n'       "" ""
  read  "wlan radio 11a --status"                     $'0:ON\n'       "" ""
  read  "wlan radio 11g --channel"                    $'0:6\n'        "" ""
  read  "wlan radio 11a --channel"                    $'0:36(p) 40 44 48\n' "" ""
  shell "wlan radio 11g --status >/tmp/wlg_status"    "0:"            tmp/wlg_status $'ON\n|'
  shell "wlan radio 11a --status >/tmp/wla_status"    "0:"            tmp/wla_status $'ON\n|'
  shell "wlan radio 11g --channel >/tmp/wlg_channel"  "0:"            tmp/wlg_channel $'6\n|'
  shell "wlan radio 11a --channel >/tmp/wla_channel"  "0:"            tmp/wla_channel $'36(p) 40 44 48\n|'
  read  "wlan stainfo"                                "0:$stations"   "" ""
  shell "wlan stainfo > /tmp/att_dev"                 "0:"            tmp/att_dev "$stations|"
  read  "ip -6 neigh show"                            "0:$neighbours" "" ""
  shell "ip -6 neigh show > /tmp/ipv6_ip_mac"         "0:"            tmp/ipv6_ip_mac "$neighbours|"
  argv  "/usr/sbin/wlan radio 11a --status"           $'0:ON\n'       "" ""
  argv  "/bin/df"                                     "0:$(cat "$root/sim/df")"$'\n' "" ""
  argv  "/usr/sbin/parted -s /dev/sda print noshare"  "0:"            "" ""
  argv  "/usr/sbin/vol_id -L /dev/sda1"               $'0:ORVIK_USB\n' "" ""
  argv  "/usr/sbin/vol_id -L /dev/sda2"               $'0:\n'         "" ""
  argv  "/usr/sbin/vol_id -t /dev/sda2"               $'0:ext4\n'     "" ""
  argv  "/usr/sbin/vol_id -L /dev/sdb1"               "0:"            "" ""
  shell "vol_id -t /dev/sda1 > /tmp/vol_type"         "0:"            tmp/vol_type $'vfat\n|'
  shell "df > /tmp/df_answer"                         "0:"            tmp/df_answer "$(cat "$root/sim/df")"$'\n|'
)
for ((i = 0; i < ${#query_cases[@]}; i += 5)); do
  way=${query_cases[i]} line=${query_cases[i + 1]}
  if [[ $way == argv ]]; then read -ra words <<< "$line"; sim argv "${words[@]}"; else sim "$way" "$line"; fi
  expect "query ($way): $line" "${query_cases[i + 2]}" "$st:$out"
  [[ -n ${query_cases[i + 3]} ]] &&
    expect "query ($way): $line: file" "${query_cases[i + 4]}" "$(content "$root/${query_cases[i + 3]}")"
done

# Without its file: a radio that is off, no channel, no stations, no neighbours.
mkdir "$work/sim-saved"
mv "$root"/sim/{radio-*,stainfo,ipv6-neigh} "$work/sim-saved/"
for row in "wlan radio 11g --status|0:OFF"$'\n' "wlan radio 11a --status|0:OFF"$'\n' \
           "wlan radio 11a --channel|0:" "wlan stainfo|0:" "ip -6 neigh show|0:"; do
  sim read "${row%%|*}"
  expect "query without its file: ${row%%|*}" "${row#*|}" "$st:$out"
done
mv "$work/sim-saved"/* "$root/sim/"

# Other radio and ip commands are recorded only: their targets stay as seeded.
for line in "wlan radio 11g --channel 6 > /tmp/wlan_out" "wlan radio 11b --status > /tmp/wlan_out" \
            "wlan stainfo -v > /tmp/wlan_out" "ip -6 neigh show dev br0 > /tmp/wlan_out" \
            "ip neigh show > /tmp/wlan_out" "ip -6 neigh flush all > /tmp/wlan_out" \
            "wlan stainfo | grep 02:11 > /tmp/wlan_out" "vol_id -L /dev/../sim/df > /tmp/wlan_out" \
            "vol_id -L '/dev/sda1;reboot' > /tmp/wlan_out" "parted -s /dev/sda print | grep Table > /tmp/wlan_out" \
            "parted -s /dev/sda print free > /tmp/wlan_out" "df -h > /tmp/wlan_out"; do
  printf 'seeded' > "$root/tmp/wlan_out"
  sim shell "$line"
  expect "record only: $line" "0::seeded" "$st:$out:$(cat "$root/tmp/wlan_out")"
done

# ------------------------------------------------------------------ file lines
# Each row: the shell line, a root file, its content afterwards ("|" marks the
# end, "<missing>" an absent file). Rows run in order on the same root.
file_cases=(
  "echo '1' > /tmp/a"                              tmp/a   $'1\n|'
  "echo hello >>/tmp/a"                            tmp/a   $'1\nhello\n|'
  "echo \"x  y\" >> /tmp/a 2>/dev/null &"          tmp/a   $'1\nhello\nx  y\n|'
  "sed -i '2d' /tmp/a"                             tmp/a   $'1\nx  y\n|'
  "sed -i 's/x/Z/g; s/^1\$/one/' /tmp/a"           tmp/a   $'one\nZ  y\n|'
  "sed -i '/^one\$/d' /tmp/a"                      tmp/a   $'Z  y\n|'
  "mkdir -p /tmp/d/e && cp /tmp/a /tmp/d/e/ && mv /tmp/d/e/a /tmp/d/b"
                                                   tmp/d/b $'Z  y\n|'
  "rm -rf /tmp/d; rm -f /tmp/nothing"              tmp/d   "<missing>"
  "false && echo no > /tmp/c; false || echo yes > /tmp/c"
                                                   tmp/c   $'yes\n|'
  "rm /tmp/c"                                      tmp/c   "<missing>"
  "echo GUI Reboot > /dev/console"                 dev/console "|"
  "cp /sbin/reboot /tmp/ && md5sum /tmp/reboot > /tmp/md5"
                                                   tmp/md5 "$(md5sum < "$root/sbin/reboot" | cut -d' ' -f1)  /tmp/reboot"$'\n|'
)
for ((i = 0; i < ${#file_cases[@]}; i += 3)); do
  line=${file_cases[i]}
  sim shell "$line"
  expect "shell line: $line" "$(printf '%s' "${file_cases[i + 2]}")" "$(content "$root/${file_cases[i + 1]}")"
done

# tar extracts regular files into /tmp only; members that would escape are refused.
"$python" - "$root/tmp/lang.tgz" <<'EOF'
import io, sys, tarfile
with tarfile.open(sys.argv[1], "w:gz") as t:
    for name, kind, data in [("multi_lang/language_region", tarfile.REGTYPE, b"German\n"),
                             ("../escaped", tarfile.REGTYPE, b"bad"),
                             ("/tmp/absolute", tarfile.REGTYPE, b"bad"),
                             ("multi_lang/link", tarfile.SYMTYPE, b"")]:
        info = tarfile.TarInfo(name)
        info.type, info.size, info.linkname = kind, len(data), "/etc/passwd"
        t.addfile(info, io.BytesIO(data))
EOF
sim shell "tar -zxf lang.tgz > /dev/console"
expect "tar: good member extracted, status 1 for refused ones" $'1:German\n|' "$st:$(content "$root/tmp/multi_lang/language_region")"
expect "tar: escaping members refused" "<missing>:<missing>:<missing>" \
  "$(content "$root/escaped"):$(content "$root/tmp/absolute"):$(content "$root/tmp/multi_lang/link")"
sim shell "tar -xzf /tmp/lang.tgz -C /etc"
expect "tar: refuses a directory outside /tmp" "1:<missing>" "$st:$(content "$root/etc/multi_lang/language_region")"

# A language table's archive holds a member of its own name: extracting it
# replaces the archive only after the archive was read to its end.
"$python" - "$root/tmp/language_table.tar.gz" <<'EOF'
import io, sys, tarfile
inner = io.BytesIO()
with tarfile.open(fileobj=inner, mode="w:gz") as t:
    for name, data in [("multi_lang/language_region", b"Dutch\n"),
                       ("multi_lang/filler", bytes(range(256)) * 64)]:
        info = tarfile.TarInfo(name)
        info.size = len(data)
        t.addfile(info, io.BytesIO(data))
with tarfile.open(sys.argv[1], "w") as t:
    info = tarfile.TarInfo("language_table.tar.gz")
    info.size = len(inner.getvalue())
    t.addfile(info, io.BytesIO(inner.getvalue()))
EOF
rm -rf "$root/tmp/multi_lang"
sim shell "tar -xf language_table.tar.gz > /dev/console"
outer_status=$st
sim shell "tar -zxf language_table.tar.gz > /dev/console"
expect "tar: a table's archive replaced by its own member, then unpacked" $'0:0:Dutch\n|:0' \
  "$outer_status:$st:$(content "$root/tmp/multi_lang/language_region"):$(ls -A "$root/tmp" | grep -c '^\.tar-stage-')"

# Flash tools: the language slot round trip through nandwrite and nanddump.
printf 'Eng-table' > "$root/tmp/slot"
sim shell "nandwrite -m -p /dev/mtd10 /tmp/slot"
sim shell "[ ! -f /tmp/lang_file ] && nanddump /dev/mtd10 -f /tmp/lang_file 2>/dev/null"
expect "nandwrite then nanddump" "0:2621440:Eng-table" \
  "$st:$(stat -c %s "$root/tmp/lang_file"):$(head -c 9 "$root/tmp/lang_file")"

# Commands the simulator does not know are recorded only: no output, status
# 0, and not even their redirection target is touched (tests seed it).
printf 'seeded' > "$root/tmp/df_out"
for line in "killall -9 crond" "/sbin/reboot" "du -s /tmp > /tmp/df_out" "cat /proc/net/arp | grep br0" \
            "/bin/echo \$(date) > /tmp/df_out"; do
  sim shell "$line"
  expect "record only: $line" "0::seeded" "$st:$out:$(cat "$root/tmp/df_out")"
done
sim reboot /sbin/reboot
expect "reboot way" "0:" "$st:$out"

# ------------------------------------------------------------------ host safety

printf 'host' > "$canary"
mkdir -p "$canary.d" && printf 'host' > "$canary.d/keep"
printf 'root copy' > "$root$canary"
sim shell "rm -rf $canary"
expect "rm of a /tmp path removes the root's copy only" "<missing>:host" "$(content "$root$canary"):$(cat "$canary")"

escape_cases=(
  "rm -rf /../../etc"
  "rm -rf /..$canary"
  "echo x > /../..$canary"
  "cp /etc/config/defaults /../..$canary"
  "echo x > /tmp/out/new"
  "rm -rf /tmp/out/keep"
  "sed -i 's/host/root/' /tmp/out/keep"
  "tar -xf /tmp/lang.tgz -C /tmp/out"
)
ln -s "$canary.d" "$root/tmp/out"
for line in "${escape_cases[@]}"; do
  sim shell "$line"
  [[ $st == 1 && $err == *outside* || $st == 1 && $line == tar* ]] && ok ||
    fail "escape not refused: $line (status $st, stderr: $err)"
done
mv "$root/sim/stainfo" "$work/stainfo"
ln -s "$canary" "$root/sim/stainfo"
sim read "wlan stainfo"
[[ $st == 1 && -z $out && $err == *outside* ]] && ok ||
  fail "a fixture linked out of the root was read (status $st, output $out, stderr: $err)"
rm "$root/sim/stainfo" && mv "$work/stainfo" "$root/sim/stainfo"
expect "escapes left the host files alone" "host:host:" \
  "$(cat "$canary"):$(cat "$canary.d/keep"):$(ls "$canary.d" | grep -v '^keep$')"
sim shell "rm -rf /tmp/out"
expect "rm of a link removes the link, not its target" "<missing>:host" \
  "$(content "$root/tmp/out"):$(cat "$canary.d/keep")"

sleep 300 & sleeper_pid=$!
sim shell "killall -9 sleep; kill -9 $sleeper_pid"
sim argv /usr/bin/killall -9 sleep
kill -0 "$sleeper_pid" 2>/dev/null && ok || fail "a host process was signalled"

# ------------------------------------------------------------------ web server

fake_cgi=$work/fake-cgi
cat > "$fake_cgi" <<'EOF'
#!/bin/bash
case $SCRIPT_FILENAME in
  /www/silent) exit 0 ;;
  /www/download) printf 'DOWNLOAD:/tmp/file.bin;HTTP/1.0 200 OK\r\nContent-Length: 5\r\n\r\n'; exit 0 ;;
  /www/escape) printf 'DOWNLOAD:/../../etc/passwd;HTTP/1.0 200 OK\r\n\r\n'; exit 0 ;;
esac
printf 'HTTP/1.0 200 OK\r\nX-Fake: 1\r\n\r\n'
for v in SCRIPT_FILENAME QUERY_STRING REQUEST_METHOD CONTENT_LENGTH SOAP_ACTION HTTP_COOKIE \
         HTTP_AUTHORIZATION REMOTE_ADDR ORVIK_ROOT; do
  if [[ -v $v ]]; then printf '%s=%s\n' "$v" "${!v}"; else printf '%s unset\n' "$v"; fi
done
printf 'cwd=%s\nbody=' "$PWD"
cat
EOF
chmod +x "$fake_cgi"
printf 'ABCDE' > "$root/tmp/file.bin"

"$python" "$repo/device/httpd/server.py" --root "$root" --port 0 --cgi "$fake_cgi" 2>"$work/httpd.log" &
server_pid=$!
port=
for _ in $(seq 100); do
  port=$(sed -n 's|.*listening on http://127.0.0.1:\([0-9]*\)/.*|\1|p' "$work/httpd.log")
  [[ -n $port ]] && break
  sleep 0.1
done
[[ -n $port ]] || { fail "server did not start: $(cat "$work/httpd.log")"; port=1; }

# http REQUEST: sends the raw request, prints the raw response.
http() {
  printf '%b' "$1" | "$python" -c '
import socket, sys
s = socket.create_connection(("127.0.0.1", int(sys.argv[1])))
s.sendall(sys.stdin.buffer.read())
data = b""
while True:
    chunk = s.recv(65536)
    if not chunk:
        break
    data += chunk
sys.stdout.buffer.write(data)' "$port"
}

env_block() {  # the fake program's answer for the given variables
  printf 'HTTP/1.0 200 OK\r\nX-Fake: 1\r\n\r\n%s\ncwd=%s\nbody=%s' "$1" "$root/www" "$2"
}
unset_rest=$'CONTENT_LENGTH unset\nSOAP_ACTION unset\nHTTP_COOKIE unset\nHTTP_AUTHORIZATION unset\nREMOTE_ADDR=127.0.0.1\nORVIK_ROOT='"$root"

expect "server: GET relayed unchanged, path decoded, query raw" \
  "$(env_block $'SCRIPT_FILENAME=/www/a b.htm\nQUERY_STRING=x=%41&y\nREQUEST_METHOD=GET\n'"$unset_rest" "")" \
  "$(http 'GET /a%20b.htm?x=%41&y HTTP/1.0\r\n\r\n')"
expect "server: no '?' leaves QUERY_STRING unset" "QUERY_STRING unset" \
  "$(http 'GET /start.htm HTTP/1.0\r\n\r\n' | grep QUERY_STRING)"
expect "server: a bare '?' gives an empty QUERY_STRING" "QUERY_STRING=" \
  "$(http 'GET /start.htm? HTTP/1.0\r\n\r\n' | grep QUERY_STRING)"
expect "server: POST body and SOAP, cookie, authorization headers" \
  "$(env_block $'SCRIPT_FILENAME=/www/soap\nQUERY_STRING unset\nREQUEST_METHOD=POST\nCONTENT_LENGTH=5\nSOAP_ACTION="urn:TARVONE-ROUTER:service:DeviceInfo:1#GetInfo"\nHTTP_COOKIE=jwt_local=abc\nHTTP_AUTHORIZATION=Basic YWRtaW46cGFzc3dvcmQ=\nREMOTE_ADDR=127.0.0.1\nORVIK_ROOT='"$root" "hello")" \
  "$(http 'POST /soap HTTP/1.0\r\nContent-Length: 5\r\nSOAPAction: "urn:TARVONE-ROUTER:service:DeviceInfo:1#GetInfo"\r\nCookie: jwt_local=abc\r\nAuthorization: Basic YWRtaW46cGFzc3dvcmQ=\r\n\r\nhello')"
expect "server: share paths are passed without /www and still %-escaped" \
  "SCRIPT_FILENAME=/shares/My%20Music/a%25b.mp3" \
  "$(http 'GET /shares/My%20Music/a%25b.mp3?x HTTP/1.0\r\n\r\n' | grep SCRIPT_FILENAME)"
for method in HEAD PUT DELETE FOO; do
  expect "server: $method reaches the program" "REQUEST_METHOD=$method" \
    "$(http "$method /x.htm HTTP/1.0\r\n\r\n" | grep REQUEST_METHOD)"
done
expect "server: DOWNLOAD sends the header block, then the file" \
  $'HTTP/1.0 200 OK\r\nContent-Length: 5\r\n\r\nABCDE' "$(http 'GET /download HTTP/1.0\r\n\r\n')"
expect "server: DOWNLOAD outside the root is refused" "HTTP/1.0 404 Not Found" \
  "$(http 'GET /escape HTTP/1.0\r\n\r\n' | head -1 | tr -d '\r')"
expect "server: no output gives 502" "HTTP/1.0 502 Bad Gateway" \
  "$(http 'GET /silent HTTP/1.0\r\n\r\n' | head -1 | tr -d '\r')"
grep -q '"GET /a%20b.htm?x=%41&y" 200' "$work/httpd.log" && ok || fail "server: no log line for the request"

echo "$passed passed, $failed failed"
[[ $failed -eq 0 ]]
