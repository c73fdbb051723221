#!/bin/bash
# The SAT stand-in of a station refuses every CADA-th sale (EnviarDadosVenda
# answers 06010, as a device rejects a wrong CPF), VEZES times: the script
# (roteiro.json, beside the call log the station names in registro_sat) is
# rewritten for the next call after each sale the device took.
#   recusar_cupom.sh PASTA_DA_ESTACAO CADA VEZES
pasta="$1"; cada="$2"; vezes="$3"
agora() { date -u +%H:%M:%S.%3N; }
for _ in $(seq 100); do [ -s "$pasta/registro_sat" ] && break; sleep 0.1; done
reg="$(cat "$pasta/registro_sat")"; roteiro="$(dirname "$reg")/roteiro.json"
for _ in $(seq 100); do [ -s "$roteiro" ] && break; sleep 0.1; done
# Sets (1) or clears (0) the refusal, keeping the rest of the script.
recusar() {
    python3 - "$roteiro" "$1" <<'PY'
import json, os, sys
r = json.load(open(sys.argv[1]))
if sys.argv[2] == "1":
    r["EnviarDadosVenda"] = {"codigo": "06010",
                             "mensagem": "Erro de validação do conteúdo: CPF do destinatário inválido"}
else:
    r.pop("EnviarDadosVenda", None)
tmp = sys.argv[1] + ".novo"
json.dump(r, open(tmp, "w"))
os.replace(tmp, sys.argv[1])
PY
}
vendas() { grep -c '^EnviarDadosVenda' "$reg" 2>/dev/null || echo 0; }
feitas=0; vistas=-1
while [ "$feitas" -lt "$vezes" ] && ! grep -q " FIM " "$pasta/estacao.log" 2>/dev/null; do
    n=$(vendas)
    if [ "$n" != "$vistas" ]; then
        [ "$vistas" -ge 0 ] && [ $(( n % cada )) = 0 ] && feitas=$((feitas + 1))
        vistas=$n
        if [ $(( (n + 1) % cada )) = 0 ] && [ "$feitas" -lt "$vezes" ]; then
            recusar 1; echo "$(agora) $(basename "$pasta"): venda $((n + 1)) do SAT será recusada"
        else
            recusar 0
        fi
    fi
    sleep 0.005
done
recusar 0
