#!/bin/bash
# Installs what is missing, starts MariaDB and RabbitMQ on loopback ports in a
# temporary folder, builds, runs every test, stops the servers and exits with
# the tests' status.
set -u
source "$(dirname "$0")/common.sh"

pdv_install_packages || exit 1

WORK="$(mktemp -d /tmp/pdv-test.XXXXXX)"
DB_PORT="$(pdv_free_port)"
AMQP_PORT="$(pdv_free_port)"
RABBIT_NODE="pdvtest$$@localhost"

cleanup() {
    pdv_stop_mariadb "$WORK/db"
    if [ -n "${RABBIT_STARTED:-}" ]; then
        rabbitmqctl -n "$RABBIT_NODE" stop >/dev/null 2>&1
        pkill -f "beam.*$RABBIT_NODE" 2>/dev/null
        # Only the port mapper of this run, on its own port: other Erlang
        # nodes of the machine keep theirs.
        epmd -port "$ERL_EPMD_PORT" -kill >/dev/null 2>&1
    fi
    rm -rf "$WORK"
}
trap cleanup EXIT

echo "== MariaDB em 127.0.0.1:$DB_PORT (${SECONDS} s)"
# A throw-away server: durability is not needed, speed of DDL is. It runs in
# UTC, another zone than the one tests/CMakeLists.txt gives the test programs
# (America/Sao_Paulo), as a store's server may: the program sets its sessions
# to the station's zone, and a date worked out in the server's zone fails.
TZ=UTC pdv_start_mariadb "$WORK/db" "$DB_PORT" \
    "--innodb-flush-method=nosync --innodb-flush-log-at-trx-commit=0 --innodb-doublewrite=0" || exit 1
mariadb --socket="$WORK/db/mysqld.sock" -uroot -e \
    "create user 'pdvtest'@'127.0.0.1' identified by 'pdvtest';
     grant all on *.* to 'pdvtest'@'127.0.0.1' with grant option;" || exit 1
export PDV_TEST_DB_HOST=127.0.0.1 PDV_TEST_DB_PORT="$DB_PORT"
export PDV_TEST_DB_USER=pdvtest PDV_TEST_DB_PASSWORD=pdvtest
export PDV_TEST_DB_SOCKET="$WORK/db/mysqld.sock"

echo "== RabbitMQ em 127.0.0.1:$AMQP_PORT (${SECONDS} s)"
mkdir -p "$WORK/rabbit/mnesia" "$WORK/rabbit/log"
echo '[].' >"$WORK/rabbit/enabled_plugins"
# As root, rabbitmq-server drops to the rabbitmq user: give it its folder.
chmod 755 "$WORK"
if [ "$(id -u)" = 0 ] && id rabbitmq >/dev/null 2>&1; then
    chown -R rabbitmq:rabbitmq "$WORK/rabbit"
fi
export RABBITMQ_MNESIA_BASE="$WORK/rabbit/mnesia" RABBITMQ_LOG_BASE="$WORK/rabbit/log"
export RABBITMQ_NODENAME="$RABBIT_NODE" RABBITMQ_NODE_IP_ADDRESS=127.0.0.1
export RABBITMQ_NODE_PORT="$AMQP_PORT" RABBITMQ_ENABLED_PLUGINS_FILE="$WORK/rabbit/enabled_plugins"
export RABBITMQ_FEATURE_FLAGS_FILE="$WORK/rabbit/feature_flags" ERL_EPMD_ADDRESS=127.0.0.1
export RABBITMQ_DIST_PORT="$(pdv_free_port)"
# A port mapper of this run's own, so stopping it touches no other RabbitMQ.
export ERL_EPMD_PORT="$(pdv_free_port)"
rabbitmq-server >"$WORK/rabbit/server.out" 2>&1 &
RABBIT_STARTED=1
RABBIT_OK=""
for _ in $(seq 90); do
    if rabbitmq-diagnostics -n "$RABBIT_NODE" -q check_port_connectivity >/dev/null 2>&1; then
        RABBIT_OK=1; break
    fi
    sleep 1
done
if [ -z "$RABBIT_OK" ]; then
    echo "RabbitMQ não respondeu:"; tail -30 "$WORK/rabbit/server.out"; exit 1
fi
export PDV_TEST_AMQP_HOST=127.0.0.1 PDV_TEST_AMQP_PORT="$AMQP_PORT"
export PDV_TEST_AMQP_USER=guest PDV_TEST_AMQP_PASSWORD=guest
export PDV_TEST_RABBIT_NODE="$RABBIT_NODE"

echo "== Compilando (${SECONDS} s)"
BUILD="${PDV_BUILD_DIR:-$PDV_ROOT/build}"
pdv_build "$BUILD" || exit 1

echo "== Testes (${SECONDS} s)"
cd "$BUILD" || exit 1
QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j"${PDV_TEST_JOBS:-$(nproc)}" --timeout 900
STATUS=$?
if [ "${PDV_BENCH_SMOKE:-1}" = 1 ] && [ -x "$PDV_ROOT/scripts/bench.sh" ] && [ "$STATUS" = 0 ]; then
    PDV_BENCH_SIZE=smoke "$PDV_ROOT/scripts/bench.sh" --no-install || STATUS=1
fi
echo "== Fim (${SECONDS} s)"
exit $STATUS
