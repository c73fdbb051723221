#!/usr/bin/env bash
# Undoes each fix in turn and shows that a named seed of the store days
# catches it: for every patch (NN-name.patch here, src/ only) it applies the
# patch to a tree, builds tst_diasaleatorios, plays the patch's seeds from
# sementes.txt, expects a failure naming a rule, and puts the tree back.
#
#   bench/desfazer/provar.sh [-t TREE] [-b BUILD] [-j N] [-s FILE] [-n] [PATCH...]
#     -t TREE   the checkout the patches are applied to (this one by default);
#               its src/ must have no changes of its own
#     -b BUILD  its build folder (TREE/build)
#     -j N      seeds played at once (3)
#     -s FILE   the seeds file (sementes.txt beside this script)
#     -n        no first run on the unchanged tree (by default every seed is
#               first played without any patch and must pass: a seed that
#               fails there proves nothing)
#     PATCH     only these patches (names or numbers: 05, 05-garcom...)
#
# sementes.txt, one line per seed: PATCH SEED STEPS [RULE]  (# comments).
# A patch is "caught" when one of its seeds fails (with RULE named, when
# given); "NOT caught" otherwise, also when it has no seed, does not apply
# or does not build. Logs go to BUILD/desfazer/.
set -u
AQUI="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
ARVORE="$(cd "$AQUI/../.." && pwd)"
CONSTRUCAO=""
JOBS=3
SEMENTES="$AQUI/sementes.txt"
BASE=1
while getopts "t:b:j:s:n" o; do
    case "$o" in
    t) ARVORE="$(cd "$OPTARG" && pwd)" ;;
    b) CONSTRUCAO="$OPTARG" ;;
    j) JOBS="$OPTARG" ;;
    s) SEMENTES="$OPTARG" ;;
    n) BASE=0 ;;
    *) sed -n '2,22p' "$0"; exit 2 ;;
    esac
done
shift $((OPTIND - 1))
CONSTRUCAO="${CONSTRUCAO:-$ARVORE/build}"
mkdir -p "$CONSTRUCAO" && CONSTRUCAO="$(cd "$CONSTRUCAO" && pwd)"
LOGS="$CONSTRUCAO/desfazer"
mkdir -p "$LOGS"
[ -f /tmp/dev/env.sh ] && source /tmp/dev/env.sh
source "$ARVORE/scripts/common.sh"

if ! git -C "$ARVORE" diff --quiet -- src/ || ! git -C "$ARVORE" diff --cached --quiet -- src/; then
    echo "src/ de $ARVORE tem mudanças: nada feito" >&2
    exit 2
fi

# The patches asked for, or all of them.
PATCHES=()
if [ $# -eq 0 ]; then
    for p in "$AQUI"/[0-9][0-9]-*.patch; do PATCHES+=("$p"); done
else
    for a in "$@"; do
        p=$(ls "$AQUI"/"${a%.patch}"*.patch 2>/dev/null | head -1)
        [ -n "$p" ] || { echo "patch $a não encontrado" >&2; exit 2; }
        PATCHES+=("$p")
    done
fi

construir() {
    (cd "$ARVORE" && CMAKE_BUILD_PARALLEL_LEVEL=$JOBS pdv_build "$CONSTRUCAO" tst_diasaleatorios) >"$1" 2>&1
}

binario() {
    find "$CONSTRUCAO" -name tst_diasaleatorios -type f -perm -u+x | head -1
}

# Plays "SEED STEPS" lines read on stdin, JOBS at once; each result in
# $2/SEED-STEPS.log. Prints "SEED STEPS ok|FALHA [rule] text".
jogar() {
    local bin="$1" dir="$2" semente passos
    mkdir -p "$dir"
    while read -r semente passos; do
        while [ "$(jobs -rp | wc -l)" -ge "$JOBS" ]; do wait -n; done
        (
            cd "$CONSTRUCAO" && TZ=America/Sao_Paulo QT_QPA_PLATFORM=offscreen \
                QTEST_FUNCTION_TIMEOUT=1800000 PDV_DIAS_SEMENTES="$semente," PDV_DIAS_PASSOS="$passos" \
                "$bin" >"$dir/$semente-$passos.log" 2>&1
        ) &
    done
    wait
}

# The first failure line of a log ("" when it passed).
falha() {
    grep -m1 '^FAIL!' "$1" | sed 's/^FAIL! *: *[^)]*) *//'
}

sementesDe() {   # patch base name -> "SEED STEPS RULE" lines
    awk -v p="$1" '!/^[[:space:]]*#/ && NF>=3 && ($1==p || $1".patch"==p || p ~ "^"$1"-") {print $2, $3, $4}' "$SEMENTES"
}

inicio=$(date +%s)
bin=""
if [ "$BASE" = 1 ]; then
    echo "== sem patch: construção"
    if ! construir "$LOGS/base-build.log"; then
        echo "A construção sem patch falhou: $LOGS/base-build.log" >&2
        exit 1
    fi
    bin=$(binario)
    todas=$(for p in "${PATCHES[@]}"; do sementesDe "$(basename "$p" .patch)"; done | awk '{print $1, $2}' | sort -u)
    echo "$todas" | jogar "$bin" "$LOGS/base"
    baseRuim=""
    while read -r s n; do
        [ -z "$s" ] && continue
        f=$(falha "$LOGS/base/$s-$n.log")
        if [ -n "$f" ] || ! grep -q '^Totals:.* 0 failed' "$LOGS/base/$s-$n.log"; then
            echo "   semente $s ($n passos) FALHA sem patch: ${f:-ver $LOGS/base/$s-$n.log}"
            baseRuim="$baseRuim $s-$n"
        fi
    done <<<"$todas"
    echo "== sem patch: $(echo "$todas" | grep -c .) sementes, falhas:${baseRuim:- nenhuma} ($(( $(date +%s) - inicio )) s)"
fi

RESUMO=()
restaurar() {
    [ -n "${APLICADO:-}" ] && git -C "$ARVORE" apply -R "$APLICADO" && APLICADO=""
}
trap 'restaurar; exit 130' INT TERM
trap restaurar EXIT

for p in "${PATCHES[@]}"; do
    nome=$(basename "$p" .patch)
    t0=$(date +%s)
    linhas=$(sementesDe "$nome")
    if [ -z "$linhas" ]; then
        RESUMO+=("$nome: NOT caught (nenhuma semente em $(basename "$SEMENTES"))")
        echo "== $nome: NOT caught (sem semente)"
        continue
    fi
    if ! git -C "$ARVORE" apply --check "$p" 2>"$LOGS/$nome-apply.log"; then
        RESUMO+=("$nome: NOT caught (o patch não se aplica: $LOGS/$nome-apply.log)")
        echo "== $nome: NOT caught (não se aplica)"
        continue
    fi
    git -C "$ARVORE" apply "$p" && APLICADO="$p"
    echo "== $nome: aplicado, construindo"
    if ! construir "$LOGS/$nome-build.log"; then
        restaurar
        RESUMO+=("$nome: NOT caught (não constrói: $LOGS/$nome-build.log)")
        echo "== $nome: NOT caught (não constrói)"
        continue
    fi
    bin=$(binario)
    rm -rf "$LOGS/$nome"
    echo "$linhas" | awk '{print $1, $2}' | jogar "$bin" "$LOGS/$nome"
    restaurar
    pegou=""
    while read -r s n regra; do
        f=$(falha "$LOGS/$nome/$s-$n.log")
        if [ -z "$f" ]; then
            echo "   semente $s ($n passos): passou"
        elif [ -z "$regra" ] || [[ "$f" == *"$regra"* ]]; then
            echo "   semente $s ($n passos): falha: ${f:0:220}"
            pegou="${pegou:-semente $s ($n) ${regra:-$(grep -o '\[[^]]*\]' <<<"$f" | head -1)}}"
        else
            echo "   semente $s ($n passos): falha, mas não pela regra $regra: ${f:0:220}"
        fi
    done <<<"$linhas"
    if [ -n "$pegou" ]; then
        RESUMO+=("$nome: caught, $pegou ($(( $(date +%s) - t0 )) s)")
        echo "== $nome: caught"
    else
        RESUMO+=("$nome: NOT caught ($(( $(date +%s) - t0 )) s)")
        echo "== $nome: NOT caught"
    fi
done

# The build folder holds the tree as it is again.
construir "$LOGS/fim-build.log" || echo "A construção final falhou: $LOGS/fim-build.log" >&2

echo
echo "== Resumo ($(( $(date +%s) - inicio )) s)"
printf '%s\n' "${RESUMO[@]}"
