#!/bin/bash
# The server killed and started again while est1 closes a table's bill
# through the SAT's pause (its transaction open, idle on the server), and a
# client on est2's network, on the same account, given est1's old session id,
# in the middle of a sale of its own. est1's closing must fail whole (no
# payment, no sat_venda row, its coupon cancelled) without ending that
# client's session; est2 then closes the same bill once.
#   reinicio.sh SAIDA BANCO
# Runs after servidor.sh and rede.sh subir; the server is restarted with its
# general log on (SAIDA/general.log), where no KILL may appear.
saida="$1"; banco="$2"
aqui="$(cd "$(dirname "$0")" && pwd)"
bin="${BIN:-$aqui/../../build/bench/ensaio_estacao}"
PORTA="${PORTA:-33199}"; PASTA="${PASTA:-/tmp/ensaio_db}"
source "$aqui/../../scripts/common.sh"
export TZ=America/Sao_Paulo QT_QPA_PLATFORM=offscreen PDV_TEST_DB_USER=ensaio PDV_TEST_DB_PASSWORD=ensaio
mkdir -p "$saida/est1" "$saida/est2"
saida="$(cd "$saida" && pwd)"
export ENSAIO_COMUM="$saida"
agora() { date -u +%H:%M:%S.%3N; }
log() { echo "$(agora) $*" | tee -a "$saida/perturbacao.log"; }
sql() { mariadb --no-defaults --socket="$PASTA/mysqld.sock" -uroot "$banco" "$@"; }
# Client 2 runs as "nobody" on est2's address: while the server comes back,
# the stations' (root's) new connections are held back, so the client's
# come first and one of them gets est1's old id.
cliente() { ip netns exec est2 setpriv --reuid=65534 --regid=65534 --clear-groups \
    mariadb --no-defaults -h10.99.2.1 -P"$PORTA" -uensaio -pensaio "$banco" "$@"; }
segurar_estacoes() {
    for n in 1 2; do
        ip netns exec est$n nft -f - <<NFT
table inet ensaio_reinicio {
    chain saida { type filter hook output priority -30; policy accept;
        tcp dport $PORTA tcp flags & (syn | ack) == syn meta skuid 0 drop; }
}
NFT
    done
}
soltar_estacoes() { for n in 1 2; do ip netns exec est$n nft delete table inet ensaio_reinicio 2>/dev/null; done; }
trap soltar_estacoes EXIT

sql -e "create table if not exists venda_cliente2 (valor decimal(10,2))" || exit 1
# A server just started hands out low ids: client 2 reaches est1's within a
# second or two of the restart, well inside the SAT's pause.
reiniciar() {
    local pid; pid=$(cat "$PASTA/mysqld.pid")
    kill "$1" "$pid"; while kill -0 "$pid" 2>/dev/null; do sleep 0.1; done
    PDV_MARIADB_BIND=0.0.0.0 pdv_start_mariadb "$PASTA" "$PORTA" "$2" || exit 1
}
reiniciar -TERM ""
(cd "$saida/est1" && ENSAIO_SAT_ATRASO_MS="${ATRASO_MS:-30000}" ip netns exec est1 "$bin" mesa-corta caixa-1 10.99.1.1 "$PORTA" "$banco" 1 "$saida/est1" >stdout 2>stderr) &
p1=$!
(cd "$saida/est2" && ip netns exec est2 "$bin" mesa-depois caixa-2 10.99.2.1 "$PORTA" "$banco" 1 "$saida/est2" >stdout 2>stderr) &
p2=$!

# est1 in the SAT's pause: its transaction has written and stays idle.
velha=""
for _ in $(seq 600); do
    velha=$(sql -N -e "select p.id from information_schema.innodb_trx t join information_schema.processlist p
                       on p.id=t.trx_mysql_thread_id where p.host like '10.99.1.%' and p.command='Sleep'
                       and t.trx_rows_modified>0 and p.time>=1" 2>/dev/null | head -1)
    [ -n "$velha" ] && break
    sleep 0.2
done
[ -z "$velha" ] && { log "est1 não chegou ao SAT"; kill $p1 $p2; exit 1; }
log "est1 no SAT, sessão $velha"

segurar_estacoes
reiniciar -KILL "--general-log=1 --general-log-file=$saida/general.log"
log "servidor morto e de volta"

# Client 2 signs in until it is given est1's old id; the sessions it got
# before that stay open (their ids spent), the stations' held back.
guardados=()
dado=""
for _ in $(seq 200); do
    coproc CLI { cliente -N -n 2>&1; }
    echo "select connection_id();" >&"${CLI[1]}"
    read -r -t 10 dado <&"${CLI[0]}" || { log "cliente sem resposta"; break; }
    [ "$dado" -ge "$velha" ] 2>/dev/null && break
    exec {w}>&"${CLI[1]}" {r}<&"${CLI[0]}"
    guardados+=("$CLI_PID" "$w" "$r")
done 2>/dev/null
soltar_estacoes
log "cliente 2 na sessão $dado (a de est1 era $velha)"
echo "begin; insert into venda_cliente2 values (47.50); select 'escrito';" >&"${CLI[1]}"
read -r -t 10 dado <&"${CLI[0]}"; log "cliente 2: $dado"

# est1's closing told; est2 may close the bill once its checker had its go.
for _ in $(seq 900); do grep -q "FECHA1 " "$saida/est1/estacao.log" 2>/dev/null && break; sleep 0.2; done
log "est1: $(grep "FECHA1 " "$saida/est1/estacao.log" | cut -c1-400)"
sleep 3
echo "commit; select concat('commit ', count(*), ' ', coalesce(sum(valor), 0)) from venda_cliente2;" >&"${CLI[1]}"
read -r -t 10 dado <&"${CLI[0]}"; log "cliente 2: $dado"
echo "$(agora)" >"$saida/corte_1"
wait $p1; log "est1 rc=$?"
wait $p2; log "est2 rc=$?"
kill "$CLI_PID" 2>/dev/null
for ((i = 0; i < ${#guardados[@]}; i += 3)); do kill "${guardados[i]}" 2>/dev/null; done
log "mesa: $(sql -N -e "select concat('status=', status, ' total=', total, ' pagamentos=',
    (select count(*) from formapagto f where f.id_pedido=p.id_pedido), ' pagos=',
    (select coalesce(sum(valor), 0) from formapagto f where f.id_pedido=p.id_pedido),
    ' sat_venda=', (select count(*) from sat_venda s where s.pedido=p.id_pedido))
    from pedido p where obsfinal like 'ensaio mesa4 1%' or id_pedido=(select max(id_pedido) from pedido)" | head -1)"
log "KILL no log geral: $(grep -ci 'kill' "$saida/general.log")"
log "cupons de est1: $(ls "$saida/est1/cupons" 2>/dev/null | tr '\n' ' ')"
