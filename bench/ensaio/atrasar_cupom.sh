#!/bin/bash
# The SAT stand-in of a station answers each sale after its own pause: the
# ATRASOS (ms, separated by spaces) in turn, one per EnviarDadosVenda call,
# round and round. The script (roteiro.json, beside the call log the station
# names in registro_sat) is rewritten for the next call after each call the
# stand-in answered; it stops with the station's FIM.
#   atrasar_cupom.sh PASTA_DA_ESTACAO "ATRASOS"
pasta="$1"; read -r -a atrasos <<<"$2"
agora() { date -u +%H:%M:%S.%3N; }
for _ in $(seq 100); do [ -s "$pasta/registro_sat" ] && break; sleep 0.1; done
reg="$(cat "$pasta/registro_sat")"; roteiro="$(dirname "$reg")/roteiro.json"
for _ in $(seq 100); do [ -s "$roteiro" ] && break; sleep 0.1; done
# sed, not python: under load python's start alone may outlast the gap
# between a sale's answer and the cashier's retry.
atrasar() {
    tr -d '\n' <"$roteiro" | sed -E 's/"EnviarDadosVenda" *: *\{[^}]*\}/"EnviarDadosVenda":{"atraso":'"$1"'}/' >"$roteiro.novo"
    grep -q '"EnviarDadosVenda"' "$roteiro.novo" \
        || sed -i -E 's/^\{/{"EnviarDadosVenda":{"atraso":'"$1"'},/' "$roteiro.novo"
    mv "$roteiro.novo" "$roteiro"
}
vendas() { grep -c '^EnviarDadosVenda' "$reg" 2>/dev/null || echo 0; }
vistas=-1
while ! grep -q " FIM " "$pasta/estacao.log" 2>/dev/null; do
    n=$(vendas)
    if [ "$n" != "$vistas" ]; then
        vistas=$n
        a=${atrasos[$(( n % ${#atrasos[@]} ))]}
        atrasar "$a"; echo "$(agora) $(basename "$pasta"): venda $((n + 1)) do SAT em $a ms"
    fi
    sleep 0.005
done
