#!/bin/bash
# est1 closes a table's bill while another session (standing in for a
# station's closing) holds that bill for SEGURA_MS (2500); once est1's locking
# read waits on it, that one connection of est1's loses its flow both ways
# (nftables on its address and port; est1's other connections, its checker's
# too, pass): the read gets the lock on the server, its answer never comes.
# est1 must give up, end its own session, and est2 then close the bill at
# its first try.
#   espera.sh SAIDA BANCO
# Runs after servidor.sh and rede.sh subir; the general log is switched on
# for the run (SAIDA/general.log).
saida="$1"; banco="$2"
aqui="$(cd "$(dirname "$0")" && pwd)"
bin="${BIN:-$aqui/../../build/bench/ensaio_estacao}"
PORTA="${PORTA:-33199}"; PASTA="${PASTA:-/tmp/ensaio_db}"
export TZ=America/Sao_Paulo QT_QPA_PLATFORM=offscreen PDV_TEST_DB_USER=ensaio PDV_TEST_DB_PASSWORD=ensaio
mkdir -p "$saida/est1" "$saida/est2"
saida="$(cd "$saida" && pwd)"
export ENSAIO_COMUM="$saida"
agora() { date -u +%H:%M:%S.%3N; }
log() { echo "$(agora) $*" | tee -a "$saida/perturbacao.log"; }
sql() { mariadb --no-defaults --socket="$PASTA/mysqld.sock" -uroot "$banco" "$@"; }
sql -e "set global general_log_file='$saida/general.log'; set global general_log=1" || exit 1

(cd "$saida/est1" && ENSAIO_FECHA1_MS=4000 ip netns exec est1 "$bin" mesa-corta caixa-1 10.99.1.1 "$PORTA" "$banco" 1 "$saida/est1" >stdout 2>stderr) &
p1=$!
(cd "$saida/est2" && ip netns exec est2 "$bin" mesa-depois caixa-2 10.99.2.1 "$PORTA" "$banco" 1 "$saida/est2" >stdout 2>stderr) &
p2=$!

# The bill est2 opened, then held by the stand-in of a station's closing.
pedido=""
for _ in $(seq 300); do
    pedido=$(sql -N -e "select p.id_pedido from pedido p join mesa m on m.id_mesa=p.id_mesa
                        where p.status=1 order by p.id_pedido desc limit 1" 2>/dev/null)
    [ -n "$pedido" ] && break
    sleep 0.2
done
log "pedido $pedido"
coproc TRAVA { mariadb --no-defaults --socket="$PASTA/mysqld.sock" -uroot -N -n "$banco" 2>&1; }
echo "begin; select id_pedido from pedido where id_pedido=$pedido for update;" >&"${TRAVA[1]}"
read -r -t 10 dado <&"${TRAVA[0]}"; log "conta segura ($dado)"

# est1's read waiting on it (SEGURA_MS from then on): its connection's flow
# lost from then on.
hostporta=""
for _ in $(seq 600); do
    hostporta=$(sql -N -e "select concat(p.id, ' ', p.host) from information_schema.innodb_trx t
                           join information_schema.processlist p on p.id=t.trx_mysql_thread_id
                           where p.host like '10.99.1.%' and t.trx_state='LOCK WAIT'" 2>/dev/null | head -1)
    [ -n "$hostporta" ] && break
    # InnoDB refreshes what innodb_trx shows only when nobody read it for
    # 100 ms: reads closer than that keep showing the same old rows.
    sleep 0.15
done
inicio=$(date +%s%N)
[ -z "$hostporta" ] && { log "est1 não esperou pela conta"; kill $p1 $p2 "$TRAVA_PID"; exit 1; }
sessao=${hostporta%% *}; porta=${hostporta##*:}
nft -f - <<NFT
table inet ensaio_fluxo {
    chain entrada { type filter hook input priority -30; policy accept;
        ip saddr 10.99.1.2 tcp sport $porta counter drop; }
    chain saida { type filter hook output priority -30; policy accept;
        ip daddr 10.99.1.2 tcp dport $porta counter drop; }
}
NFT
log "est1 sessão $sessao (porta $porta) espera pela conta; seu fluxo cortado"
resto=$(( ${SEGURA_MS:-2500} - ( $(date +%s%N) - inicio ) / 1000000 ))
[ "$resto" -gt 0 ] && sleep "$(printf '%d.%03d' $((resto / 1000)) $((resto % 1000)))"
echo "rollback; select 'solta';" >&"${TRAVA[1]}"
read -r -t 10 dado <&"${TRAVA[0]}"; log "conta solta ($dado)"

for _ in $(seq 600); do grep -q "FECHA1 " "$saida/est1/estacao.log" 2>/dev/null && break; sleep 0.1; done
log "est1: $(grep "FECHA1 " "$saida/est1/estacao.log" | cut -c1-400)"
log "sessão $sessao no servidor: $(sql -N -e "select count(*) from information_schema.processlist where id=$sessao")"
echo "$(agora)" >"$saida/corte_1"
wait $p1; log "est1 rc=$?"
wait $p2; log "est2 rc=$?"
kill "$TRAVA_PID" 2>/dev/null
nft delete table inet ensaio_fluxo
sql -e "set global general_log=0"
log "est2: $(grep "MESA4 1 segunda" "$saida/est2/estacao.log" | cut -c14-200)"
log "mesa: $(sql -N -e "select concat('status=', status, ' total=', total, ' pagamentos=',
    (select count(*) from formapagto f where f.id_pedido=p.id_pedido), ' pagos=',
    (select coalesce(sum(valor), 0) from formapagto f where f.id_pedido=p.id_pedido))
    from pedido p where id_pedido=$pedido")"
log "KILL no log geral: $(grep -i 'kill connection' "$saida/general.log" | sed 's/.*kill connection/kill/I' | tr '\n' ' ')"
