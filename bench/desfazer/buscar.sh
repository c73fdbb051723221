#!/usr/bin/env bash
# Looks for a seed that catches one patch: applies it to the tree, builds
# tst_diasaleatorios, plays the seeds given (the CI seeds first when none
# are given, then 3001...) at STEPS steps with PDV_DIAS_LEVANTAMENTO=1,
# JOBS at once, and stops at the first seed that fails; that seed is then
# played again alone (without PDV_DIAS_LEVANTAMENTO) to see it replays.
# The tree is put back at the end.
#
#   bench/desfazer/buscar.sh [-t TREE] [-b BUILD] [-j N] [-p STEPS] [-m MAX] [-i TEXT] PATCH[,PATCH...] [SEED...]
#
# -i TEXT: a break whose line holds TEXT (grep -E) is not counted, e.g. a
# break the unpatched tree has too; a seed counts when another rule breaks.
set -u
AQUI="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
ARVORE="$(cd "$AQUI/../.." && pwd)"
CONSTRUCAO=""
JOBS=3
PASSOS=40
MAX=150
IGNORAR=""
while getopts "t:b:j:p:m:i:" o; do
    case "$o" in
    t) ARVORE="$(cd "$OPTARG" && pwd)" ;;
    b) CONSTRUCAO="$OPTARG" ;;
    j) JOBS="$OPTARG" ;;
    p) PASSOS="$OPTARG" ;;
    m) MAX="$OPTARG" ;;
    i) IGNORAR="$OPTARG" ;;
    *) sed -n '2,12p' "$0"; exit 2 ;;
    esac
done
shift $((OPTIND - 1))
[ $# -ge 1 ] || { sed -n '2,9p' "$0"; exit 2; }
# PATCH may be a comma-separated list: all applied together (a screening:
# a seed that none of them makes fail fails with none of them alone, unless
# one patch hides another's fault).
PATCHES=()
for a in ${1//,/ }; do
    p=$(ls "$AQUI"/"${a%.patch}"*.patch 2>/dev/null | head -1)
    [ -n "$p" ] || { echo "patch $a não encontrado" >&2; exit 2; }
    PATCHES+=("$p")
done
shift
CONSTRUCAO="${CONSTRUCAO:-$ARVORE/build}"
NOME=$(for p in "${PATCHES[@]}"; do basename "$p" .patch; done | cut -c1-2 | paste -sd+)
[ ${#PATCHES[@]} -eq 1 ] && NOME=$(basename "${PATCHES[0]}" .patch)
LOGS="$CONSTRUCAO/desfazer/busca-$NOME"
rm -rf "$LOGS"; mkdir -p "$LOGS"
[ -f /tmp/dev/env.sh ] && source /tmp/dev/env.sh
source "$ARVORE/scripts/common.sh"

if [ $# -gt 0 ]; then
    SEMENTES="$*"
else
    ci=$(sed -n 's/^const QList<quint32> kSementes{\(.*\)};/\1/p' "$ARVORE/tests/loja/tst_diasaleatorios.cpp" | tr -d ' ' | tr ',' ' ')
    SEMENTES="$ci $(seq 3001 3400 | tr '\n' ' ')"
fi

git -C "$ARVORE" diff --quiet -- src/ || { echo "src/ de $ARVORE tem mudanças: nada feito" >&2; exit 2; }
git -C "$ARVORE" apply "${PATCHES[@]}" || exit 1
trap 'git -C "$ARVORE" apply -R "${PATCHES[@]}"' EXIT
inicio=$(date +%s)
(cd "$ARVORE" && CMAKE_BUILD_PARALLEL_LEVEL=$JOBS pdv_build "$CONSTRUCAO" tst_diasaleatorios) >"$LOGS/build.log" 2>&1 \
    || { echo "$NOME: não constrói ($LOGS/build.log)"; exit 1; }
BIN=$(find "$CONSTRUCAO" -name tst_diasaleatorios -type f -perm -u+x | head -1)

jogar() {   # seed, log, extra env
    (cd "$CONSTRUCAO" && env TZ=America/Sao_Paulo QT_QPA_PLATFORM=offscreen QTEST_FUNCTION_TIMEOUT=1800000 \
        PDV_DIAS_SEMENTES="$1," PDV_DIAS_PASSOS="$PASSOS" $3 "$BIN" >"$2" 2>&1)
}

# A seed's log shows a break (one not ignored).
quebrou() {
    if [ -z "$IGNORAR" ]; then
        grep -q '^FAIL!' "$1"
    else
        grep -E '^QINFO.*\] semente [0-9]+ passo [0-9]+:' "$1" | grep -vqE "$IGNORAR"
    fi
}

achada=""
n=0
for s in $SEMENTES; do
    [ "$n" -ge "$MAX" ] && break
    n=$((n + 1))
    while [ "$(jobs -rp | wc -l)" -ge "$JOBS" ]; do wait -n; done
    for f in "$LOGS"/s-*.log; do
        [ -f "$f" ] && quebrou "$f" && achada=$(basename "$f" .log) && achada=${achada#s-} && break
    done
    [ -n "$achada" ] && break
    jogar "$s" "$LOGS/s-$s.log" "PDV_DIAS_LEVANTAMENTO=1" &
done
wait
if [ -z "$achada" ]; then
    for f in "$LOGS"/s-*.log; do
        quebrou "$f" && achada=$(basename "$f" .log) && achada=${achada#s-} && break
    done
fi
if [ -z "$achada" ]; then
    echo "$NOME: nenhuma de $n sementes ($PASSOS passos) falhou ($(( $(date +%s) - inicio )) s)"
    exit 1
fi
echo "$NOME: semente $achada ($PASSOS passos) falha, de $n jogadas ($(( $(date +%s) - inicio )) s):"
grep -h '^FAIL!\|QINFO.*\] *\[' "$LOGS/s-$achada.log" | grep -o '\[[^] ]*[^]]*\] semente [0-9]* passo [0-9]*' | sort -u | head -10
jogar "$achada" "$LOGS/replay-$achada.log" ""
f=$(grep -m1 '^FAIL!' "$LOGS/replay-$achada.log" | sed 's/^FAIL! *: *[^)]*) *//')
if [ -n "$f" ]; then
    echo "replay: falha: ${f:0:300}"
else
    echo "replay: PASSOU (não se repete)"
fi
