#!/bin/bash
# Cuts a station's link at its COMMIT, as a switch hiccup or Wi-Fi roaming
# would: one COMMIT in CHANCE is let through and its answer lost (the link
# gone for FORA seconds from then on), another one in CHANCE is dropped with
# the link (cut before it reached the server). The COMMIT is told by its
# bytes (a MySQL query packet "COMMIT" right after a 32-byte TCP header, as
# Linux sends it with timestamps).
#   cortar_no_commit.sh liga [FORA] [CHANCE] | desliga
#
# "arma" cuts only the commit of a given save: a station is armed when it
# sends a statement (prepared or not) starting with one of TEXTOS ('|'
# between them, e.g. "update parcelamento"), at one such statement in
# CHANCE; its link is then cut at its next COMMIT, or, when that statement
# ran outside a transaction (its own commit), right after it. ONDE "depois":
# the COMMIT (or the statement) reaches the server and its answer is lost;
# "antes": the packet itself is dropped, so the server never gets it;
# "segura": it reaches the server and the server's answers on that one
# connection are held (dropped, so TCP sends them again) for FORA seconds,
# while everything the station sends, and its other connections, pass;
# "meio": the link is cut at the armed statement itself when it comes inside
# a transaction (dropped, the transaction's earlier work left open on the
# server, its COMMIT never sent). The
# link stays cut for FORA seconds; EST names the stations ("1", "2", "1 2").
# A station just cut is not armed again for FORA+RESPIRO seconds (default
# 8), so the cashier's retry once the link is back goes through.
# A transaction is told by the driver's "BEGIN WORK" ... "COMMIT"/"ROLLBACK".
# VELHA=1: the cut connection itself stays cut for good (a dead connection:
# the COMMIT retransmitted once the link is back never reaches the server,
# which keeps that session and its locks); the station's new ones go through.
#   cortar_no_commit.sh arma TEXTOS [FORA] [ONDE] [CHANCE] [EST] [RESPIRO]
PORTA="${PORTA:-33199}"
hex() { printf '%s' "$1" | od -An -tx1 | tr -d ' \n'; }
# nft payload match of a text right after the MySQL packet header and the
# command byte CMD (0x03 query, 0x16 prepare), in pieces of 16 bytes at most.
casa() {
    local cmd="$1" texto="$2" h off=40 r="@ih,32,8 $1"
    h=$(hex "$texto")
    while [ -n "$h" ]; do
        local peca="${h:0:32}"; h="${h:32}"
        r="$r @ih,$off,$(( ${#peca} * 4 )) 0x$peca"
        off=$(( off + ${#peca} * 4 ))
    done
    echo "$r"
}
case "$1" in
liga)
    fora="${2:-6}"; chance="${3:-6}"
    nft -f - <<NFT
table inet ensaio_commit {
    set cortados { type ipv4_addr; flags timeout; }
    chain entrada { type filter hook input priority -20; policy accept;
        ip saddr @cortados counter drop
        iifname "vens*" tcp dport $PORTA @th,296,48 0x434f4d4d4954 numgen random mod $chance 0 add @cortados { ip saddr timeout ${fora}s } counter accept comment "depois"
        iifname "vens*" tcp dport $PORTA @th,296,48 0x434f4d4d4954 numgen random mod $chance 1 add @cortados { ip saddr timeout ${fora}s } counter drop comment "antes"
        iifname "vens*" tcp dport $PORTA @th,296,48 0x434f4d4d4954 counter comment "commits"
    }
    chain saida { type filter hook output priority -20; policy accept;
        ip daddr @cortados counter drop
    }
}
NFT
    ;;
arma)
    IFS='|' read -r -a textos <<<"$2"
    fora="${3:-6}"; onde="${4:-depois}"; chance="${5:-1}"; est="${6:-1 2}"
    respiro=$(( ${fora%.*} + ${7:-8} ))
    corte=accept; [ "$onde" = antes ] && corte=drop
    cortar="add @cortados { ip saddr timeout ${fora}s } add @recentes { ip saddr timeout ${respiro}s }"
    [ "$onde" = segura ] && cortar="add @segurados { ip saddr . tcp sport timeout ${fora}s } add @recentes { ip saddr timeout ${respiro}s }"
    [ "${VELHA:-0}" = 1 ] && cortar="$cortar add @velhas { ip saddr . tcp sport timeout 3600s }"
    ifs=""; for n in $est; do ifs="$ifs${ifs:+, }\"vens$n\""; done
    base="iifname { $ifs } tcp dport $PORTA"
    regras=""
    notx="add @armados { ip saddr timeout 120s } counter comment \"armado\""
    [ "$onde" = meio ] && notx="delete @emtx { ip saddr } $cortar counter drop comment \"cortado\""
    for t in "${textos[@]}"; do
        for cmd in 0x16 0x03; do
            regras="$regras
        $base $(casa $cmd "$t") ip saddr @emtx ip saddr != @recentes numgen random mod $chance 0 $notx"
        done
        regras="$regras
        $base $(casa 0x16 "$t") ip saddr != @emtx ip saddr != @recentes numgen random mod $chance 0 add @armauto { ip saddr timeout 10s } counter comment \"armado-auto\"
        $base $(casa 0x03 "$t") ip saddr != @emtx ip saddr != @recentes numgen random mod $chance 0 $cortar counter $corte comment \"cortado-auto\""
    done
    nft -f - <<NFT
table inet ensaio_commit {
    set cortados { type ipv4_addr; flags timeout; }
    set emtx { type ipv4_addr; flags timeout; }
    set armados { type ipv4_addr; flags timeout; }
    set armauto { type ipv4_addr; flags timeout; }
    set recentes { type ipv4_addr; flags timeout; }
    set velhas { type ipv4_addr . inet_service; flags timeout; }
    set segurados { type ipv4_addr . inet_service; flags timeout; }
    chain entrada { type filter hook input priority -20; policy accept;
        ip saddr @cortados counter drop
        ip saddr . tcp sport @velhas counter drop comment "velhas"
        $base $(casa 0x03 "BEGIN WORK") add @emtx { ip saddr timeout 300s }
        $base $(casa 0x03 "ROLLBACK") delete @emtx { ip saddr } delete @armados { ip saddr }
        $regras
        $base ip saddr @armados $(casa 0x03 "COMMIT") delete @armados { ip saddr } delete @emtx { ip saddr } $cortar counter $corte comment "cortado"
        $base ip saddr @armauto @ih,32,8 0x17 delete @armauto { ip saddr } $cortar counter $corte comment "cortado-auto"
        $base $(casa 0x03 "COMMIT") delete @emtx { ip saddr } counter comment "commits"
    }
    chain saida { type filter hook output priority -20; policy accept;
        ip daddr @cortados counter drop
        ip daddr . tcp dport @velhas counter drop
        ip daddr . tcp dport @segurados counter drop comment "segurado"
    }
}
NFT
    ;;
desliga)
    nft list chain inet ensaio_commit entrada 2>/dev/null | grep -o 'counter packets [0-9]* .*comment "[a-z-]*"' \
        | sed 's/counter packets \([0-9]*\).*comment "\(.*\)"/\2 \1/'
    nft delete table inet ensaio_commit 2>/dev/null
    ;;
esac
