#!/bin/bash
# Flaps the link of station N (1, 2 or "1 2"): DROP on the root side of its
# veth for FORA seconds, then let through for DENTRO seconds, VEZES times.
#   oscilar.sh "1 2" FORA DENTRO VEZES
# Each change is logged with its UTC time (ms) on stdout.
est="$1"; fora="$2"; dentro="$3"; vezes="$4"
agora() { date -u +%H:%M:%S.%3N; }
cortar() {
    for n in $est; do
        nft add rule inet ensaio entrada iifname "vens$n" drop comment "\"est$n\""
        nft add rule inet ensaio saida oifname "vens$n" drop comment "\"est$n\""
    done
}
soltar() {
    for cadeia in entrada saida; do
        for n in $est; do
            nft -a list chain inet ensaio $cadeia | awk "/\"est$n\"/ {print \$NF}" | while read h; do
                nft delete rule inet ensaio $cadeia handle "$h"
            done
        done
    done
}
trap 'soltar; echo "$(agora) solto (fim)"' EXIT
for i in $(seq "$vezes"); do
    cortar; echo "$(agora) cortado $i ($est)"
    sleep "$fora"
    soltar; echo "$(agora) solto $i"
    sleep "$dentro"
done
