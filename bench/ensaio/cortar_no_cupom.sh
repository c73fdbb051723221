#!/bin/bash
# Cuts station N's link (DROP both ways) right after its SAT stand-in takes a
# sale (its call log grows), every CADA-th coupon, for FORA seconds, VEZES
# times: the save's commit meets the cut.
#   cortar_no_cupom.sh N PASTA_DA_ESTACAO FORA CADA VEZES
n="$1"; pasta="$2"; fora="$3"; cada="$4"; vezes="$5"
agora() { date -u +%H:%M:%S.%3N; }
for _ in $(seq 100); do [ -s "$pasta/registro_sat" ] && break; sleep 0.1; done
reg="$(cat "$pasta/registro_sat")"
tam() { stat -c %s "$reg" 2>/dev/null || echo 0; }
ultimo=$(tam); vistos=0; feitos=0
# Ends with the station too (fewer coupons than VEZES*CADA).
while [ "$feitos" -lt "$vezes" ] && ! grep -q " FIM " "$pasta/estacao.log" 2>/dev/null; do
    t=$(tam)
    if [ "$t" != "$ultimo" ]; then
        ultimo=$t; vistos=$((vistos + 1))
        if [ $((vistos % cada)) = 0 ]; then
            nft add rule inet ensaio entrada iifname "vens$n" drop comment "\"est$n\""
            nft add rule inet ensaio saida oifname "vens$n" drop comment "\"est$n\""
            echo "$(agora) cortado no cupom $vistos (est$n)"
            sleep "$fora"
            for c in entrada saida; do
                nft -a list chain inet ensaio $c | awk "/\"est$n\"/ {print \$NF}" | while read h; do
                    nft delete rule inet ensaio $c handle "$h"; done
            done
            echo "$(agora) solto (est$n)"
            feitos=$((feitos + 1)); ultimo=$(tam)
        fi
    fi
    sleep 0.005
done
