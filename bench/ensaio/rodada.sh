#!/bin/bash
# One run: both stations (est1 = caixa-1, est2 = caixa-2) ring VENDAS sales
# each against the trial's server while a disturbance runs from the root
# namespace; the logs go to SAIDA/est{1,2}/estacao.log, the disturbance's
# times to SAIDA/perturbacao.log.
#   rodada.sh SAIDA BANCO VENDAS MODO
# MODO: oscilar3 (3 s out / 3 s in x6, both links), oscilar6 (6 s out / 0.8 s
#       in x8), oscilar (both in turn), nada (no disturbance),
#       livre (FORA s out / DENTRO s in, VEZES times),
#       cupom (each link cut for FORA s right after every CADA-th coupon, VEZES times),
#       lock (est1 idle, est2 sells, LOCK TABLES pedido WRITE held 40 s),
#       sigstop (server stopped SEGUNDOS=${PARADO:-90} s, then continued),
#       commit (the link cut at one COMMIT in CHANCE, after it or before it,
#       for FORA s: cortar_no_commit.sh).
saida="$1"; banco="$2"; vendas="$3"; modo="$4"
aqui="$(cd "$(dirname "$0")" && pwd)"
bin="${BIN:-$aqui/../../build/bench/ensaio_estacao}"
PORTA="${PORTA:-33199}"; PASTA="${PASTA:-/tmp/ensaio_db}"
export TZ=America/Sao_Paulo QT_QPA_PLATFORM=offscreen PDV_TEST_DB_USER=ensaio PDV_TEST_DB_PASSWORD=ensaio
mkdir -p "$saida/est1" "$saida/est2"
agora() { date -u +%H:%M:%S.%3N; }
sql() { mariadb --no-defaults --socket="$PASTA/mysqld.sock" -uroot "$banco" "$@"; }
acao1=vender; n1="$vendas"
if [ "$modo" = lock ]; then acao1=parada; n1=120; fi
(cd "$saida/est1" && ip netns exec est1 "$bin" $acao1 caixa-1 10.99.1.1 "$PORTA" "$banco" "$n1" "$saida/est1" >stdout 2>stderr) &
p1=$!
(cd "$saida/est2" && ip netns exec est2 "$bin" vender caixa-2 10.99.2.1 "$PORTA" "$banco" "$vendas" "$saida/est2" >stdout 2>stderr) &
p2=$!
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
    "$aqui/cortar_no_cupom.sh" 2 "$saida/est2" "${FORA:-8}" "${CADA:-3}" "${VEZES:-6}" >>"$saida/perturbacao.log" &
    wait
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
sigstop)
    pid=$(cat "$PASTA/mysqld.pid")
    echo "$(agora) SIGSTOP $pid" >>"$saida/perturbacao.log"
    kill -STOP "$pid"; sleep "${PARADO:-90}"; kill -CONT "$pid"
    echo "$(agora) SIGCONT $pid" >>"$saida/perturbacao.log"
    ;;
esac
wait $p1; echo "est1 rc=$?" >>"$saida/perturbacao.log"
wait $p2; echo "est2 rc=$?" >>"$saida/perturbacao.log"
if [ "$modo" = commit ]; then
    "$aqui/cortar_no_commit.sh" desliga >>"$saida/perturbacao.log"
fi
