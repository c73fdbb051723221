#!/bin/bash
# Generates a large store database once (cached under a name made of size, seed
# and schema version) and runs the data-layer benchmark on it, printing a table.
#
#   PDV_BENCH_SIZE=full|tenth|smoke (default full)   PDV_BENCH_SEED (default 1)
#   PDV_BENCH_CASO: only the cases whose name contains this text
#   scripts/bench.sh [--no-install]
#
# The server is the one given by PDV_TEST_DB_* when set; otherwise a MariaDB of
# our own is started in the user's cache folder (its data stays there, so the
# generated database is reused by the next run) and stopped at the end.
set -u
source "$(dirname "$0")/common.sh"

SIZE="${PDV_BENCH_SIZE:-full}"
SEED="${PDV_BENCH_SEED:-1}"
case "$SIZE" in
    full|tenth|smoke) ;;
    *) echo "PDV_BENCH_SIZE deve ser full, tenth ou smoke"; exit 2 ;;
esac
case "$SEED" in ''|*[!0-9]*) echo "PDV_BENCH_SEED deve ser um número"; exit 2 ;; esac
INSTALL=1
[ "${1:-}" = "--no-install" ] && INSTALL=0

[ "$INSTALL" = 1 ] && { pdv_install_packages || exit 1; }

BUILD="${PDV_BUILD_DIR:-$PDV_ROOT/build}"
echo "== Compilando"
pdv_build "$BUILD" pdv_bench_gerar >/dev/null || exit 1
cmake --build "$BUILD" -j"${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}" --target pdv_bench >/dev/null || exit 1

if [ -z "${PDV_TEST_DB_PORT:-}" ]; then
    DBDIR="${XDG_CACHE_HOME:-$HOME/.cache}/pdv/bench-mariadb"
    PORT="$(pdv_free_port)"
    echo "== MariaDB em 127.0.0.1:$PORT ($DBDIR)"
    pdv_start_mariadb "$DBDIR" "$PORT" || exit 1
    trap 'pdv_stop_mariadb "$DBDIR"' EXIT
    umask 077
    [ -s "$DBDIR/senha" ] || head -c 18 /dev/urandom | base64 | tr -d '/+=' >"$DBDIR/senha"
    mariadb --no-defaults --socket="$DBDIR/mysqld.sock" -uroot -e \
        "create user if not exists 'pdvbench'@'127.0.0.1' identified by '$(cat "$DBDIR/senha")';
         grant all on *.* to 'pdvbench'@'127.0.0.1';" || exit 1
    export PDV_TEST_DB_HOST=127.0.0.1 PDV_TEST_DB_PORT="$PORT"
    export PDV_TEST_DB_USER=pdvbench PDV_TEST_DB_PASSWORD="$(cat "$DBDIR/senha")"
fi

sql() {
    MYSQL_PWD="${PDV_TEST_DB_PASSWORD:-}" mariadb --no-defaults -h "${PDV_TEST_DB_HOST:-127.0.0.1}" \
        -P "$PDV_TEST_DB_PORT" -u "${PDV_TEST_DB_USER:-root}" -N -B -e "$1"
}

# A new schema or generator gives a new database; older ones of this size and seed go.
VERSAO="$(cat "$PDV_ROOT/src/data/schema/base.sql" "$PDV_ROOT/src/data/atualizacao_lista.cpp" \
    "$PDV_ROOT/bench/gerador.cpp" "$PDV_ROOT/bench/comum.cpp" | sha1sum | cut -c1-10)"
PREFIXO="pdvbench_${SIZE}_s${SEED}_"
BANCO="${PREFIXO}${VERSAO}"

PRONTO="$(sql "select count(*) from information_schema.tables
               where table_schema='$BANCO' and table_name='bench_gerado'")" || exit 1
if [ "$PRONTO" != 1 ]; then
    for velho in $(sql "select schema_name from information_schema.schemata
                        where schema_name like '${PREFIXO//_/\\_}%' and schema_name<>'$BANCO'"); do
        echo "== Removendo $velho"
        sql "drop database \`$velho\`" || exit 1
    done
    echo "== Gerando $BANCO"
    "$BUILD/bench/pdv_bench_gerar" "$BANCO" "$SIZE" "$SEED" || exit 1
else
    echo "== Usando $BANCO"
fi

echo "== Benchmark ($(nproc) núcleos, $(free -g | awk '/^Mem:/{print $2}') GB, $(date -u '+%Y-%m-%d %H:%M UTC'))"
"$BUILD/bench/pdv_bench" "$BANCO" ${PDV_BENCH_CASO:+0 "$PDV_BENCH_CASO"} || exit 1

# The consumption log as a store meets it: on a database generated for this
# run alone (no log, nothing deleted before), dropped afterwards.
case "consumo do dia|consumo, primeira passagem" in
    *"$(echo "${PDV_BENCH_CASO:-}" | tr '[:upper:]' '[:lower:]')"*)
        NOVO="${BANCO}_novo"
        sql "drop database if exists \`$NOVO\`" || exit 1
        echo "== Gerando $NOVO (consumo)"
        "$BUILD/bench/pdv_bench_gerar" "$NOVO" "$SIZE" "$SEED" >/dev/null || exit 1
        PDV_BENCH_BANCO_NOVO=1 "$BUILD/bench/pdv_bench" "$NOVO"
        STATUS=$?
        sql "drop database \`$NOVO\`"
        exit "$STATUS"
        ;;
esac
