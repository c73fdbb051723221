#!/bin/bash
# est1 closes a table's bill in cash with the SAT stand-in answering after
# ATRASO_MS (50000): its transaction stays open, idle on the server, through
# the device's pause. MATAR=0: est1 must close the bill once, with its
# coupon. MATAR=1: est1 is killed (-9) MORTE_S (5) s into the device's
# pause, its link taken down first (a power cut: the server never hears its
# connection close); the server must end its session within about a minute of the
# device's limit (PDV_SAT_LIMITE_S, 120 by default), and est2 then closes the
# same bill once, pressed again 1 s after each refusal.
#   cupom_demorado.sh SAIDA BANCO
# Runs after servidor.sh and rede.sh subir.
saida="$1"; banco="$2"
aqui="$(cd "$(dirname "$0")" && pwd)"
bin="${BIN:-$aqui/../../build/bench/ensaio_estacao}"
PORTA="${PORTA:-33199}"; PASTA="${PASTA:-/tmp/ensaio_db}"
MATAR="${MATAR:-0}"; MORTE_S="${MORTE_S:-5}"
export TZ=America/Sao_Paulo QT_QPA_PLATFORM=offscreen PDV_TEST_DB_USER=ensaio PDV_TEST_DB_PASSWORD=ensaio
mkdir -p "$saida/est1" "$saida/est2"
saida="$(cd "$saida" && pwd)"
export ENSAIO_COMUM="$saida"
agora() { date -u +%H:%M:%S.%3N; }
segundos() { date +%s.%N; }
menos() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.1f", a - b }'; }
log() { echo "$(agora) $*" | tee -a "$saida/perturbacao.log"; }
sql() { mariadb --no-defaults --socket="$PASTA/mysqld.sock" -uroot "$banco" "$@"; }

(cd "$saida/est1" && ENSAIO_SAT_ATRASO_MS="${ATRASO_MS:-50000}" exec ip netns exec est1 "$bin" mesa-corta caixa-1 10.99.1.1 "$PORTA" "$banco" 1 "$saida/est1" >stdout 2>stderr) &
p1=$!
(cd "$saida/est2" && exec ip netns exec est2 "$bin" mesa-depois caixa-2 10.99.2.1 "$PORTA" "$banco" 1 "$saida/est2" >stdout 2>stderr) &
p2=$!

# est1 in the SAT's pause: its transaction has written and stays idle.
sessao=""
for _ in $(seq 900); do
    sessao=$(sql -N -e "select p.id from information_schema.innodb_trx t join information_schema.processlist p
                        on p.id=t.trx_mysql_thread_id where p.host like '10.99.1.%' and p.command='Sleep'
                        and t.trx_rows_modified>0 and p.time>=1" 2>/dev/null | head -1)
    [ -n "$sessao" ] && break
    sleep 0.2
done
[ -z "$sessao" ] && { log "est1 não chegou ao SAT"; kill $p1 $p2; exit 1; }
inicio=$(segundos)
log "est1 no SAT, sessão $sessao"

if [ "$MATAR" = 1 ]; then
    sleep "$MORTE_S"
    # A power cut: the station and its link gone together, so the server
    # never hears its connection close.
    ip link set vens1 down
    kill -9 "$p1"
    morte=$(segundos)
    log "est1 morta (-9, sem rede) a $(menos "$morte" "$inicio") s do início da pausa do SAT"
    echo "$(agora)" >"$saida/corte_1"
    # When the server ends the dead station's session.
    for _ in $(seq 2400); do
        [ "$(sql -N -e "select count(*) from information_schema.processlist where id=$sessao")" = 0 ] && break
        sleep 0.25
    done
    fim=$(segundos)
    log "sessão $sessao de est1 encerrada pelo servidor a $(menos "$fim" "$inicio") s do início da pausa ($(menos "$fim" "$morte") s depois da morte)"
else
    for _ in $(seq 900); do grep -q "FECHA1 " "$saida/est1/estacao.log" 2>/dev/null && break; sleep 0.2; done
    log "est1 a $(menos "$(segundos)" "$inicio") s: $(grep "FECHA1 " "$saida/est1/estacao.log" | cut -c1-400)"
    echo "$(agora)" >"$saida/corte_1"
    wait $p1; log "est1 rc=$?"
fi
wait $p2; log "est2 rc=$?"
log "est2: $(grep -E "FECHA2|MESA4 1 segunda" "$saida/est2/estacao.log" | cut -c1-300 | tr '\n' '|')"
log "mesa: $(sql -N -e "select concat('pedido=', id_pedido, ' status=', status, ' total=', total, ' pagamentos=',
    (select count(*) from formapagto f where f.id_pedido=p.id_pedido), ' pagos=',
    (select coalesce(sum(valor), 0) from formapagto f where f.id_pedido=p.id_pedido),
    ' sat_venda=', (select count(*) from sat_venda s where s.pedido=p.id_pedido and s.status=1))
    from pedido p where obsfinal like 'ensaio mesa4 1%' or id_pedido=(select max(id_pedido) from pedido)" | head -1)"
log "cupons de est1: $(ls "$saida/est1/cupons" 2>/dev/null | tr '\n' ' ')"
log "cupons de est2: $(ls "$saida/est2/cupons" 2>/dev/null | tr '\n' ' ')"
[ "$MATAR" = 1 ] && ip link set vens1 up
