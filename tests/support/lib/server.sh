# Private MariaDB servers for tests and the demo: a data directory of our
# own, our own my.cnf (/etc/mysql is never read), the socket at the first
# path the programs search, and a pid we started and stop ourselves.
# Sourced by tests/support/testdb, tests/support/private-server and
# scripts/demo. Functions print their own error and return non-zero.

# The programs look for the socket only at fixed paths; Debian's own
# service never uses this one.
KRX_SOCKET=/var/lib/mysql/mysql.sock

krx_srv_die() {
  echo "$*" >&2
  return 1
}

# A password of letters and digits: safe in an option file and in SQL quotes.
krx_srv_password() {
  local chars
  # 300 random bytes hold about 70 of these characters: plenty for 24.
  chars=$(head -c 300 /dev/urandom | tr -dc 'A-Za-z0-9')
  echo "${chars:0:24}"
}

# krx_srv_alive <pid>: the process exists and is not a zombie (kill -0
# succeeds on a zombie that nobody has reaped yet).
krx_srv_alive() {
  local pid=$1 stat
  [ -n "$pid" ] || return 1
  # Builtins only: this runs in tight polling loops.
  { read -r stat <"/proc/$pid/stat"; } 2>/dev/null || return 1
  stat=${stat##*) }
  [ "${stat:0:1}" != Z ]
}

# krx_srv_ours <state dir> <pid>: that pid is alive and is the server of
# this state directory, not another process that got its number since.
krx_srv_ours() {
  local state=$1 pid=$2 cmdline
  krx_srv_alive "$pid" || return 1
  cmdline=$(tr '\0' ' ' <"/proc/$pid/cmdline" 2>/dev/null) || return 1
  [[ $cmdline == *"--defaults-file=$state/my.cnf"* ]]
}

# krx_srv_answers <socket>: some server answers there. mariadb-admin ping
# succeeds even when the login is refused, so no account is needed.
krx_srv_answers() {
  [ -S "$1" ] && mariadb-admin --no-defaults --socket="$1" --user=nobody \
    --connect-timeout=2 ping >/dev/null 2>&1
}

# krx_srv_write_cnf <state dir> <data dir> <socket> [throwaway]
# "throwaway" data is never synced to disk: a test server's data dies with
# it anyway, and the fsyncs of 23 CREATE TABLEs would double the cost of
# every per-test database.
krx_srv_write_cnf() {
  local state=$1 data=$2 socket=$3 throwaway=${4:-}
  # Temporary tables are named after the server's pid, and servers in pid
  # namespaces of their own share pids: a shared /tmp makes them collide.
  mkdir -p "$state/tmp" || return 1
  cat >"$state/my.cnf" <<EOF
# Written by the test harness; the server reads nothing else.
[mariadbd]
user=root
datadir=$data
socket=$socket
tmpdir=$state/tmp
pid-file=$state/server.pid
log-error=$state/error.log
skip-networking
skip-name-resolve
# Debian's stock server settings: code that forgets to set the connection's
# character set or sql_mode fails here as it would in production.
character-set-server=utf8mb4
collation-server=utf8mb4_general_ci
# Small and fast: throwaway data.
innodb-buffer-pool-size=16M
innodb-log-file-size=8M
innodb-log-buffer-size=2M
innodb-temp-data-file-path=ibtmp1:1M:autoextend
innodb-flush-log-at-trx-commit=0
innodb-buffer-pool-load-at-startup=0
innodb-buffer-pool-dump-at-shutdown=0
key-buffer-size=1M
EOF
  if [ "$throwaway" = throwaway ]; then
    echo "innodb-flush-method=nosync" >>"$state/my.cnf"
  fi
}

# krx_srv_write_client_cnf <file> <user> <password> <socket>
# Clients get passwords only from 0600 option files, never as arguments.
krx_srv_write_client_cnf() {
  local file=$1 user=$2 password=$3 socket=$4
  (umask 077 && cat >"$file" <<EOF
[client]
user=$user
password=$password
socket=$socket
EOF
  )
}

# krx_srv_launch <state dir>: starts mariadbd on <state dir>/my.cnf in the
# background, records its pid in <state dir>/mariadbd.pid and waits until it
# answers: every 50 ms for up to 60 s, giving up at once with the error
# log's tail when the process dies.
krx_srv_launch() {
  local state=$1 socket pid
  socket=$(sed -n 's/^socket=//p' "$state/my.cnf")
  mkdir -p "$(dirname "$socket")"
  : >"$state/error.log"
  # Its own session and no inherited descriptors: the server outlives the
  # command that started it, and ctest does not wait for it to close a pipe.
  setsid mariadbd --defaults-file="$state/my.cnf" </dev/null >>"$state/error.log" 2>&1 &
  pid=$!
  echo "$pid" >"$state/mariadbd.pid"
  local deadline=$((SECONDS + 60))
  while ((SECONDS < deadline)); do
    if ! krx_srv_alive "$pid"; then
      wait "$pid" 2>/dev/null
      rm -f "$state/mariadbd.pid"
      krx_srv_die "mariadbd died while starting; the end of $state/error.log:
$(tail -n 20 "$state/error.log")"
      return 1
    fi
    # The socket appears when the server is about ready; only then is a
    # client worth starting.
    if [ -S "$socket" ] &&
        mariadb-admin --defaults-file="$state/root.cnf" --connect-timeout=2 ping >/dev/null 2>&1; then
      return 0
    fi
    sleep 0.05
  done
  krx_srv_stop "$state"
  krx_srv_die "mariadbd did not answer within 60 s; the end of $state/error.log:
$(tail -n 20 "$state/error.log")"
}

# krx_srv_stop <state dir>: SIGTERM to the recorded pid, SIGKILL after 30 s.
krx_srv_stop() {
  local state=$1 pid i
  pid=$(cat "$state/mariadbd.pid" 2>/dev/null) || return 0
  if krx_srv_ours "$state" "$pid"; then
    kill -TERM "$pid" 2>/dev/null
    local deadline=$((SECONDS + 30))
    while ((SECONDS < deadline)) && krx_srv_alive "$pid"; do
      sleep 0.01
    done
    if krx_srv_alive "$pid"; then
      echo "mariadbd $pid did not stop in 30 s; killing it" >&2
      kill -KILL "$pid" 2>/dev/null
      for ((i = 0; i < 100; i++)); do
        krx_srv_alive "$pid" || break
        sleep 0.05
      done
    fi
  fi
  wait "$pid" 2>/dev/null
  rm -f "$state/mariadbd.pid"
}

# krx_srv_claim_socket <socket>: refuses when a server answers there;
# clears a socket and lock file left by a dead one.
krx_srv_claim_socket() {
  local socket=$1
  if krx_srv_answers "$socket"; then
    krx_srv_die "another server answers on $socket; not touching it.
Run under tests/support/private-server to get a socket of your own."
    return 1
  fi
  rm -f "$socket" "$socket.lock"
}

# krx_srv_install <state dir> <data dir> <install log> [socket]: a new data
# directory with root@localhost only, by password (unix_socket off); with
# "socket", root logs in through the socket only, as on a Debian machine.
krx_srv_install() {
  local state=$1 data=$2 log=$3 root_auth=${4:-normal}
  # --force: without it the install fails where the host name does not resolve.
  if ! mariadb-install-db --defaults-file="$state/my.cnf" --datadir="$data" \
      --skip-test-db --force --auth-root-authentication-method="$root_auth" >"$log" 2>&1; then
    krx_srv_die "mariadb-install-db failed:
$(cat "$log")
The end of $state/error.log:
$(tail -n 20 "$state/error.log" 2>/dev/null)"
    return 1
  fi
}

# krx_srv_accounts_sql <root pw> <admin user> <admin pw> <app user> <app pw> <company db pattern>
# Root by password only; the administrator with every right; the
# application account with what krx-mg needs on krx and all rights on the
# company databases.
krx_srv_accounts_sql() {
  cat <<EOF
DELETE FROM mysql.global_priv WHERE NOT (User='root' AND Host='localhost');
DELETE FROM mysql.proxies_priv WHERE NOT (User='root' AND Host='localhost');
FLUSH PRIVILEGES;
ALTER USER 'root'@'localhost' IDENTIFIED VIA mysql_native_password USING PASSWORD('$1');
CREATE USER '$2'@'localhost' IDENTIFIED BY '$3';
GRANT ALL ON *.* TO '$2'@'localhost' WITH GRANT OPTION;
CREATE USER '$4'@'localhost' IDENTIFIED BY '$5';
GRANT SELECT, LOCK TABLES ON \`krx\`.* TO '$4'@'localhost';
GRANT ALL ON \`$6\`.* TO '$4'@'localhost';
CREATE DATABASE krx;
EOF
}

# krx_srv_sql <option file> [database] < statements
# The mariadb client as the fixtures call it: latin1, so code page 852
# bytes go through unchanged.
krx_srv_sql() {
  local cnf=$1
  shift
  mariadb --defaults-file="$cnf" --default-character-set=latin1 --batch "$@"
}

# krx_home_write <home> <client option file> <creation script>
# A HOME as the programs expect it: .my.cnf, bin/krx-mg.cfg, res/, tmp/.
krx_home_write() {
  local home=$1 cnf=$2 script=$3 user password
  user=$(sed -n 's/^user=//p' "$cnf")
  password=$(sed -n 's/^password=//p' "$cnf")
  mkdir -p "$home/bin" "$home/res" "$home/tmp"
  # Values unquoted: the programs' INI reader keeps quotes. localhost means
  # the socket; 127.0.0.1 would mean TCP, which the servers do not open.
  (umask 077 && printf '[client]\nuser=%s\npassword=%s\nhost=localhost\n' \
    "$user" "$password" >"$home/.my.cnf")
  chmod 600 "$home/.my.cnf"
  if [ ! -e "$home/bin/krx-mg.cfg" ]; then
    printf '[FAVAT]\npmode=0\n[WZ]\npmode=0\n[KP]\npmode=0\n[MM]\npmode=0\n[PZ]\npmode=0\n[KW]\npmode=0\n[DEFPRN]\nselect=1\n[FISKALNA]\nselect=0\n' \
      >"$home/bin/krx-mg.cfg"
  fi
  cp "$script" "$home/res/mysql_krx_mg.txt"
}
