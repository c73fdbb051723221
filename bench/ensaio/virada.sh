#!/bin/bash
# A store's night across midnight on two stations (bench/ensaio/README.md,
# "A night across midnight"): each step is one run of the station's program
# in its namespace with its clock at the step's moment (ENSAIO_AGORA).
#
#   virada.sh PASTA BANCO pagamento|marketplace
#
# Monday is DIA (2026-12-14), Tuesday the day after. Every step's lines go
# to PASTA/estN/estacao.log; the whole night in order to PASTA/virada.log.
# The stations are the namespaces estA and estB of ESTACOES ("1 2" by
# default; "3 4" beside another run: ESTACOES="3 4" rede.sh subir).
set -u
read -r A B <<< "${ESTACOES:-1 2}"
saida="$1"; banco="$2"; historia="$3"
aqui="$(cd "$(dirname "$0")" && pwd)"
bin="${BIN:-$aqui/../../build/bench/ensaio_estacao}"
PORTA="${PORTA:-33199}"; PASTA="${PASTA:-/tmp/ensaio_db}"
DIA="${DIA:-2026-12-14}"; DIA2="$(date -d "$DIA + 1 day" +%F)"
export TZ=America/Sao_Paulo QT_QPA_PLATFORM=offscreen PDV_TEST_DB_USER=ensaio PDV_TEST_DB_PASSWORD=ensaio
mkdir -p "$saida/est$A" "$saida/est$B"
saida="$(cd "$saida" && pwd)"
export ENSAIO_COMUM="$saida"
sql() { mariadb --no-defaults --socket="$PASTA/mysqld.sock" -uroot "$banco" "$@"; }
epoca() { date -d "$1" +%s; }

# passo N DIA HH:MM palavras...: station N's step at that moment.
passo() {
    local n="$1" dia="$2" hora="$3"; shift 3
    n=$([ "$n" = 1 ] && echo "$A" || echo "$B")
    echo "== est$n $dia $hora $*" >> "$saida/virada.log"
    local antes; antes=$(wc -l < "$saida/est$n/estacao.log" 2>/dev/null || echo 0)
    (cd "$saida/est$n" && ip netns exec est$n env ENSAIO_AGORA="${dia}T${hora}:00" \
        "$bin" passo caixa-$([ "$n" = "$A" ] && echo 1 || echo 2) 10.99.$n.1 "$PORTA" "$banco" 0 "$saida/est$n" "$@" >>stdout 2>>stderr)
    tail -n +$((antes + 1)) "$saida/est$n/estacao.log" | grep -v '^.*INICIO ' >> "$saida/virada.log"
}
ler() { passo 1 "$1" "$2" ler "$DIA" "$DIA2"; passo 2 "$1" "$2" ler "$DIA" "$DIA2"; }

# The store of `preparar`, its night: the fee 10 %, card kind and brand, no
# session open; each cashier's drawer opened at 18:00 with 100.00 (the
# manager's opening of the drawer, as "Abertura de Caixa" writes it).
sql <<SQL
update loja set taxa_servico=10;
delete from fechamentocaixa; delete from caixa;
delete from pedido where obsfinal like 'ensaio caixa-% carne %';
delete from parcelamento;
insert ignore into modo_pag (id_modopag, modo_pagamento, mask, ordem, ativo) values (2, 'Cartão', 2, 2, 1);
insert ignore into bandeira_cartaocredito (id_bandeira, nomebandeira, taxa, codigo) values (901, 'Visa', 0, NULL);
insert into caixa (id_usuario, data, valor_abertura) values (3, $(epoca "$DIA 18:00"), 100), (6, $(epoca "$DIA 18:00"), 100);
SQL

case "$historia" in
pagamento)
    passo 1 "$DIA" 18:00 caixa
    passo 2 "$DIA" 18:00 caixa
    ler "$DIA" 18:01
    # Table 4 paid in part (20.00 cash) at est1, cancelled at est2.
    passo 1 "$DIA" 21:00 mesa 4 60.00
    passo 1 "$DIA" 21:30 parcial 4 20
    ler "$DIA" 21:31
    passo 2 "$DIA" 21:40 cancelar mesa4
    ler "$DIA" 21:41
    # Table 5: items 33.33, fee 10 %, "Desconto" 10 %, "Voucher" 100.
    passo 1 "$DIA" 22:00 mesa 5 33.33
    passo 1 "$DIA" 22:30 abater 5 10 100
    ler "$DIA" 22:31
    # Table 6 opened at 23:00 and paid in part (25.00) before midnight.
    passo 1 "$DIA" 23:00 mesa 6 60.00
    passo 1 "$DIA" 23:05 parcial 6 25
    # The delivery paid at the door in cash, 23:30.
    passo 1 "$DIA" 23:30 entrega 65.00 5.00
    ler "$DIA" 23:31
    # est1's session signed off at 23:50 (the drawer counted on its screen).
    passo 1 "$DIA" 23:50 assinar
    ler "$DIA" 23:51
    # After midnight: a new session at est1, the courier back, the payment
    # changed to card in the courier settlement.
    sql -e "update caixa set data=$(epoca "$DIA2 00:10") where id_usuario=3"
    passo 1 "$DIA2" 00:10 caixa
    ler "$DIA2" 00:11
    passo 1 "$DIA2" 00:20 alterar entrega
    ler "$DIA2" 00:21
    # Table 6 cancelled at est2 after midnight (Monday's 25.00 in a session
    # signed off: refused, every amount named), then closed at est1.
    passo 2 "$DIA2" 00:30 cancelar mesa6
    ler "$DIA2" 00:31
    passo 1 "$DIA2" 00:40 fechar 6
    ler "$DIA2" 00:41
    passo 2 "$DIA2" 01:00 assinar
    passo 1 "$DIA2" 01:00 assinar
    ler "$DIA2" 01:01
    ;;
marketplace)
    export PDV_IFOOD_URL=http://127.0.0.1:18080
    ip netns exec est$A python3 "$aqui/marketplace.py" 18080 "$saida/est$A/marketplace.jsonl" 3600 &
    mkt=$!
    for i in $(seq 1 50); do
        ip netns exec est$A python3 -c "import urllib.request as u; u.urlopen('$PDV_IFOOD_URL/merchant/v1.0/merchants', timeout=1)" \
            >/dev/null 2>&1 && break
        sleep 0.2
    done
    passo 1 "$DIA" 18:00 caixa
    passo 2 "$DIA" 18:00 caixa
    ler "$DIA" 18:01
    # Three iFood orders on day 1, paid in cash at the door, accepted at est1.
    for k in 1 2 3; do passo 1 "$DIA" 20:0$k ifood-pedido virada-$k DIN; done
    ler "$DIA" 20:10
    # Customers' cancellation requests of 1 and 2 before midnight (the
    # request delivered twice), and the marketplace's own request event of 1.
    passo 1 "$DIA" 23:40 requisicao virada-1
    passo 1 "$DIA" 23:41 requisicao virada-2
    passo 1 "$DIA" 23:42 ifood-evento virada-1 CANCELLATION_REQUESTED 2
    ler "$DIA" 23:45
    passo 1 "$DIA" 23:50 assinar
    ler "$DIA" 23:51
    # After midnight: a new session at est1; 1 accepted, 2 denied.
    sql -e "update caixa set data=$(epoca "$DIA2 00:05") where id_usuario=3"
    passo 1 "$DIA2" 00:05 caixa
    ler "$DIA2" 00:06
    passo 1 "$DIA2" 00:10 decidir virada-1 aceitar
    ler "$DIA2" 00:11
    passo 1 "$DIA2" 00:12 decidir virada-2 negar
    ler "$DIA2" 00:13
    # iFood's own cancel of 1 (already cancelled) and of 3 (paid on day 1),
    # each delivered twice.
    passo 1 "$DIA2" 10:00 ifood-evento virada-1 CANCELLED 2
    passo 1 "$DIA2" 10:30 ifood-evento virada-3 CANCELLED 2
    ler "$DIA2" 10:31
    # The denial of 2 again at the second station: nothing moves.
    passo 2 "$DIA2" 10:40 decidir virada-2 negar
    ler "$DIA2" 10:41
    passo 2 "$DIA2" 11:00 assinar
    passo 1 "$DIA2" 11:00 assinar
    ler "$DIA2" 11:01
    kill "$mkt" 2>/dev/null
    ;;
esac
echo "fim: $saida/virada.log"
