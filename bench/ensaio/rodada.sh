#!/bin/bash
# One run: both stations (est1 = caixa-1, est2 = caixa-2) ring VENDAS sales
# each against the trial's server while a disturbance runs from the root
# namespace; the logs go to SAIDA/est{1,2}/estacao.log, the disturbance's
# times to SAIDA/perturbacao.log.
#   rodada.sh SAIDA BANCO VENDAS MODO
# MODO: oscilar3 (3 s out / 3 s in x6, both links), oscilar6 (6 s out / 0.8 s
#       in x8), oscilar (both in turn), nada (no disturbance),
#       livre (FORA s out / DENTRO s in, VEZES times),
#       atraso (counter sales; each station's SAT answers each sale after the
#       next of ATRASO1 / ATRASO2 ms in turn: atrasar_cupom.sh; no cut),
#       recusa (each station's SAT refuses every CADA=2nd sale, VEZES=6 times:
#       recusar_cupom.sh; no cut),
#       cupom (each link cut for FORA s right after every CADA-th coupon, VEZES times),
#       lock (est1 idle, est2 sells, LOCK TABLES pedido WRITE held 40 s),
#       lenta (est1 idle, est2 sells while a root session holds every row and
#       gap of gravacao_venda for SEGURA=2.5 s every CADA=5 s, VEZES=8 times:
#       the sale's insert waits on a server that answers; the general log on,
#       its KILLs counted at the end),
#       sigstop (server stopped SEGUNDOS=${PARADO:-90} s, then continued),
#       commit (the link cut at one COMMIT in CHANCE, after it or before it,
#       for FORA s: cortar_no_commit.sh),
#       parcela (VENDAS instalments paid by each station through the bill-closing
#       dialog), retirada (VENDAS withdrawals through the cash screen), ifood
#       (VENDAS marketplace orders from each station's iFood stand-in), caixa
#       (the three in turn): each with the station's link cut right after the
#       COMMIT of that save, at one in CHANCE (default 1), for FORA s (default 6),
#       its answer lost (ONDE=antes: the COMMIT itself dropped),
#       mesa2 (VENDAS tables: est1 prints the bill while est2 takes a partial
#       payment and closes it; no cut),
#       mesa3 (VENDAS tables: est1 closes the bill while est2 launches items on
#       it; no cut),
#       juntar (VENDAS pairs of tables: est2 takes a partial payment on one,
#       est1 joins it into the other and closes that bill; no cut),
#       mesacorte (VENDAS tables: est1 closes the bill and its link is cut at
#       the closing's COMMIT, dropped (ONDE=antes) for FORA s; once cut, est2
#       closes the same bill, pressed again after a refusal),
#       cashcorte (the same with VENDAS counter sales to one customer each,
#       spending the customer's cashback; armed by its spend),
#       cancela (VENDAS bills closed in cash, a table's or a counter sale, each
#       then cancelled from the order viewer; the cancel's COMMIT cut, ONDE=antes
#       by default, at each station), ifoodcancela (VENDAS iFood orders paid in
#       cash at the door, then cancelled by iFood; the cancel's COMMIT cut at
#       the polling station), aberturas (VENDAS rounds: both sign off, iFood
#       cancels an order at est1 with no session open, both open their cash
#       screen at once; the landing's COMMIT cut at ARMADOS=1),
#       incerta (each station sells VENDAS sales; the COMMIT of each sale dropped
#       and the link down FORA=60 s; the window's gaps, when the cashier was
#       told, and what "Cupons sem venda" would offer meanwhile).
saida="$1"; banco="$2"; vendas="$3"; modo="$4"
aqui="$(cd "$(dirname "$0")" && pwd)"
bin="${BIN:-$aqui/../../build/bench/ensaio_estacao}"
PORTA="${PORTA:-33199}"; PASTA="${PASTA:-/tmp/ensaio_db}"
export TZ=America/Sao_Paulo QT_QPA_PLATFORM=offscreen PDV_TEST_DB_USER=ensaio PDV_TEST_DB_PASSWORD=ensaio
mkdir -p "$saida/est1" "$saida/est2"
agora() { date -u +%H:%M:%S.%3N; }
sql() { mariadb --no-defaults --socket="$PASTA/mysqld.sock" -uroot "$banco" "$@"; }
saida="$(cd "$saida" && pwd)"
export ENSAIO_COMUM="$saida"
acao1=vender; acao2=vender; n1="$vendas"
armar=""; onde="${ONDE:-depois}"; fora="${FORA:-6}"; armados="1 2"
case "$modo" in
lock) acao1=parada; n1=120 ;;
lenta) acao1=parada; n1=50 ;;
parcela) acao1=parcela; armar="update parcelamento" ;;
retirada) acao1=retirada; armar="insert into retirada" ;;
ifood) acao1=ifood; armar="insert into pedido" ;;
cancela|ifoodcancela) acao1=$modo; armar="select status, id_caixa, coalesce(cancelamento"; onde="${ONDE:-antes}" ;;
aberturas) acao1=aberturas; armar="select id_pedido, valor, modopagto"; onde="${ONDE:-antes}"; armados="${ARMADOS:-1}" ;;
caixa) acao1=parcela,retirada,ifood; armar="update parcelamento|insert into retirada|insert into pedido" ;;
aceite2|fracoes) acao1=$modo ;;
mesa2) acao1=mesa-a; acao2=mesa-b ;;
mesa3) acao1=mesa-fecha; acao2=mesa-lanca ;;
juntar) acao1=junta-junta; acao2=junta-paga ;;
cashcorte) acao1=cash-corta; acao2=cash-depois; armar="update cashback set dataUso"; onde="${ONDE:-antes}"; armados=1 ;;
mesacorte) acao1=mesa-corta; acao2=mesa-depois; armar="insert into formapagto"; onde="${ONDE:-antes}"; armados=1 ;;
atraso) acao1=venda
    export ENSAIO_SAT_ATRASO_MS="${ATRASO1%% *}" ;;
incerta) acao1=venda; armar="insert into gravacao_venda"; onde="${ONDE:-antes}"; fora="${FORA:-60}"
    export ENSAIO_INCERTA_S="${ENSAIO_INCERTA_S:-150}" ;;
esac
case "$modo" in parcela|retirada|ifood|caixa|incerta|atraso|cancela|ifoodcancela|aberturas|aceite2|fracoes) acao2=$acao1 ;; esac
# The iFood stand-in on each station's own loopback (the only plain-http
# address the station takes), ended at the end of the run.
marketplaces=""
if [ "$modo" = ifood ] || [ "$modo" = caixa ] || [ "$modo" = ifoodcancela ] || [ "$modo" = aberturas ] \
    || [ "$modo" = aceite2 ]; then
    export PDV_IFOOD_URL=http://127.0.0.1:18080
    for n in 1 2; do
        ip netns exec est$n python3 "$aqui/marketplace.py" 18080 "$saida/est$n/marketplace.jsonl" 7200 &
        marketplaces="$marketplaces $!"
    done
    for n in 1 2; do
        for _ in $(seq 50); do
            ip netns exec est$n python3 -c "import urllib.request as u; u.urlopen('$PDV_IFOOD_URL/merchant/v1.0/merchants', timeout=1)" \
                2>/dev/null && break
            sleep 0.2
        done
    done
fi
if [ -n "$armar" ]; then
    # A round at most every FORA+RESPIRO+4 s: each round meets its cut.
    export ENSAIO_INTERVALO_S="${ENSAIO_INTERVALO_S:-$(( ${fora%.*} + ${RESPIRO:-8} + 4 ))}"
    "$aqui/cortar_no_commit.sh" arma "$armar" "$fora" "$onde" "${CHANCE:-1}" "$armados" "${RESPIRO:-8}"
    echo "$(agora) corte no COMMIT de \"$armar\" ($onde, ${fora} s) ligado" >>"$saida/perturbacao.log"
fi
(cd "$saida/est1" && ip netns exec est1 "$bin" $acao1 caixa-1 10.99.1.1 "$PORTA" "$banco" "$n1" "$saida/est1" >stdout 2>stderr) &
p1=$!
(cd "$saida/est2" && ip netns exec est2 "$bin" $acao2 caixa-2 10.99.2.1 "$PORTA" "$banco" "$vendas" "$saida/est2" >stdout 2>stderr) &
p2=$!
if [ "$modo" = mesacorte ] || [ "$modo" = cashcorte ]; then
    # Each cut of est1 told to est2 (corte_K in the run's folder).
    (feitos=0
     while kill -0 $p1 2>/dev/null; do
         n=$(nft list chain inet ensaio_commit entrada 2>/dev/null \
             | sed -n 's/.*counter packets \([0-9]*\) .*comment "cortado"$/\1/p' | awk '{s += $1} END {print s + 0}')
         while [ "${n:-0}" -gt "$feitos" ]; do
             feitos=$((feitos + 1)); echo "$(agora) corte $feitos" >>"$saida/perturbacao.log"
             echo "$(agora)" >"$saida/corte_$feitos"
         done
         # est1's sessions holding a transaction on the server, when they change.
         t=$(sql -N -e "select group_concat(concat(p.id, ' ', p.command, ' desde ', t.trx_started))
                        from information_schema.innodb_trx t join information_schema.processlist p
                        on p.id=t.trx_mysql_thread_id where p.host like '10.99.1.%'" 2>/dev/null)
         [ "$t" != "$antes" ] && echo "$(agora) transacoes de est1: ${t:-nenhuma}" >>"$saida/perturbacao.log"
         antes="$t"
         sleep 0.2
     done) &
fi
if [ "$modo" = commit ]; then
    "$aqui/cortar_no_commit.sh" liga "${FORA:-6}" "${CHANCE:-6}"
    echo "$(agora) corte no COMMIT ligado" >>"$saida/perturbacao.log"
fi
sleep 5
case "$modo" in
oscilar3)
    "$aqui/oscilar.sh" "1 2" 3 3 6 >>"$saida/perturbacao.log"
    ;;
oscilar6)
    "$aqui/oscilar.sh" "1 2" 6 0.8 8 >>"$saida/perturbacao.log"
    ;;
cupom)
    "$aqui/cortar_no_cupom.sh" 1 "$saida/est1" "${FORA:-8}" "${CADA:-2}" "${VEZES:-6}" >>"$saida/perturbacao.log" &
    v1=$!
    "$aqui/cortar_no_cupom.sh" 2 "$saida/est2" "${FORA:-8}" "${CADA:-3}" "${VEZES:-6}" >>"$saida/perturbacao.log" &
    # Only the cutters: the stations' exit codes are waited for below.
    wait $v1 $!
    ;;
recusa)
    for n in 1 2; do
        "$aqui/recusar_cupom.sh" "$saida/est$n" "${CADA:-2}" "${VEZES:-6}" >>"$saida/perturbacao.log" &
        vigias="$vigias $!"
    done
    wait $vigias
    ;;
atraso)
    for n in 1 2; do
        eval "a=\$ATRASO$n"
        "$aqui/atrasar_cupom.sh" "$saida/est$n" "$a" >>"$saida/perturbacao.log" &
        vigias="$vigias $!"
    done
    wait $vigias
    ;;
livre)
    "$aqui/oscilar.sh" "1 2" "${FORA:-2.3}" "${DENTRO:-1.7}" "${VEZES:-20}" >>"$saida/perturbacao.log"
    ;;
oscilar)
    "$aqui/oscilar.sh" "1 2" 3 3 6 >>"$saida/perturbacao.log"
    "$aqui/oscilar.sh" "1 2" 6 0.8 8 >>"$saida/perturbacao.log"
    ;;
lock)
    echo "$(agora) lock pedido" >>"$saida/perturbacao.log"
    sql -e "lock tables pedido write; select sleep(40); unlock tables;" >/dev/null
    echo "$(agora) unlock" >>"$saida/perturbacao.log"
    ;;
lenta)
    sql -e "set global general_log_file='$saida/general.log'; set global general_log=1"
    for i in $(seq "${VEZES:-8}"); do
        echo "$(agora) gravacao_venda segura $i" >>"$saida/perturbacao.log"
        sql -e "begin; select count(*) from gravacao_venda for update; select sleep(${SEGURA:-2.5}); rollback" >/dev/null
        echo "$(agora) solta $i" >>"$saida/perturbacao.log"
        sleep "$(echo "${CADA:-5} - ${SEGURA:-2.5}" | bc)"
    done
    ;;
sigstop)
    pid=$(cat "$PASTA/mysqld.pid")
    echo "$(agora) SIGSTOP $pid" >>"$saida/perturbacao.log"
    kill -STOP "$pid"; sleep "${PARADO:-90}"; kill -CONT "$pid"
    echo "$(agora) SIGCONT $pid" >>"$saida/perturbacao.log"
    ;;
esac
wait $p1; echo "est1 rc=$?" >>"$saida/perturbacao.log"
wait $p2; echo "est2 rc=$?" >>"$saida/perturbacao.log"
if [ "$modo" = commit ] || [ -n "$armar" ]; then
    "$aqui/cortar_no_commit.sh" desliga >>"$saida/perturbacao.log"
fi
# Sessions whose COMMIT never came keep their transaction (and its locks)
# until the server drops them (wait_timeout) or is restarted.
sql -N -e "select concat('transacao aberta no servidor: sessao ', p.id, ' de ', p.host, ' desde ', t.trx_started)
           from information_schema.innodb_trx t join information_schema.processlist p on p.id=t.trx_mysql_thread_id
           where p.db='$banco' and p.command='Sleep'" >>"$saida/perturbacao.log" 2>/dev/null
if [ "$modo" = lenta ]; then
    sql -e "set global general_log=0"
    echo "KILL no log geral: $(grep -ci 'kill' "$saida/general.log")" >>"$saida/perturbacao.log"
fi
for p in $marketplaces; do kill "$p" 2>/dev/null; done
