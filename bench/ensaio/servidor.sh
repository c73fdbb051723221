#!/bin/bash
# The trial's own MariaDB server on every address of the machine, port
# ${PORTA:-33199}, data in ${PASTA:-/tmp/ensaio_db}, with user "ensaio" that
# may connect from the stations' networks (10.99.0.0/16) and from loopback.
PASTA="${PASTA:-/tmp/ensaio_db}"; PORTA="${PORTA:-33199}"
source "$(dirname "$0")/../../scripts/common.sh"
export TZ=America/Sao_Paulo
PDV_MARIADB_BIND=0.0.0.0 pdv_start_mariadb "$PASTA" "$PORTA" || exit 1
mariadb --no-defaults --socket="$PASTA/mysqld.sock" -uroot <<'SQL'
create user if not exists 'ensaio'@'10.99.%' identified by 'ensaio';
create user if not exists 'ensaio'@'127.0.0.1' identified by 'ensaio';
grant all on *.* to 'ensaio'@'10.99.%';
grant all on *.* to 'ensaio'@'127.0.0.1';
SQL
echo "servidor em $PASTA porta $PORTA (pid $(cat "$PASTA/mysqld.pid"))"
