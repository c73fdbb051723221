#!/bin/bash
# Cuts a station's link at its COMMIT, as a switch hiccup or Wi-Fi roaming
# would: one COMMIT in CHANCE is let through and its answer lost (the link
# gone for FORA seconds from then on), another one in CHANCE is dropped with
# the link (cut before it reached the server). The COMMIT is told by its
# bytes (a MySQL query packet "COMMIT" right after a 32-byte TCP header, as
# Linux sends it with timestamps).
#   cortar_no_commit.sh liga [FORA] [CHANCE] | desliga
PORTA="${PORTA:-33199}"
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
desliga)
    nft list chain inet ensaio_commit entrada 2>/dev/null | grep -o 'counter packets [0-9]* .*comment "[a-z]*"' \
        | sed 's/counter packets \([0-9]*\).*comment "\(.*\)"/\2 \1/'
    nft delete table inet ensaio_commit 2>/dev/null
    ;;
esac
