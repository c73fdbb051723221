#!/bin/bash
# Two station namespaces (est1, est2), each with a veth pair to the root
# namespace: 10.99.N.2/24 inside, 10.99.N.1 on the root side (the server's
# address for that station). "rede.sh subir" makes them, "rede.sh descer"
# removes them (and the cut tables of cortar_no_commit.sh). ESTACOES="3 4"
# makes (or removes) other stations' namespaces beside them, est3 and est4,
# for a run that must not share its links with another run's cuts; their
# removal leaves the cut tables alone.
set -e
estacoes="${ESTACOES:-1 2}"
case "${1:-subir}" in
subir)
    for n in $estacoes; do
        ip netns add est$n 2>/dev/null || true
        ip link add vens$n type veth peer name vest$n 2>/dev/null || true
        ip link set vest$n netns est$n 2>/dev/null || true
        ip addr replace 10.99.$n.1/24 dev vens$n
        ip link set vens$n up
        ip netns exec est$n ip addr replace 10.99.$n.2/24 dev vest$n
        ip netns exec est$n ip link set vest$n up
        ip netns exec est$n ip link set lo up
    done
    # The table the flapping script fills with DROP rules.
    nft list table inet ensaio >/dev/null 2>&1 || nft -f - <<'NFT'
table inet ensaio {
    chain entrada { type filter hook input priority -10; policy accept; }
    chain saida { type filter hook output priority -10; policy accept; }
}
NFT
    ;;
descer)
    for n in $estacoes; do ip netns del est$n 2>/dev/null || true; ip link del vens$n 2>/dev/null || true; done
    [ -n "${ESTACOES:-}" ] && exit 0
    nft delete table inet ensaio 2>/dev/null || true
    nft delete table inet ensaio_commit 2>/dev/null || true   # a cut left by a run ended early
    ;;
esac
