#!/bin/bash
# A station's life around a SAT that answers after its limit: the station
# killed (-9), its cable pulled (nftables) or the program closed at moments
# around the limit and during the late coupon's cancellation, then started
# again in the same folder (historia.cpp: the start's settling and "Cupons
# sem venda", counter sales, the close). Each story has a device of its own
# (serial, memory in PDV_SAT_ESTADO, so that it outlives the station) and
# ends with a start that only logs what it settles and lists; then the
# device's valid coupons are compared with the sales saved.
#   historias.sh SAIDA BANCO [HISTORIA...]     (default: all, est1 and est2 in turn, in parallel)
# LIMITE (10) is the device's limit in seconds (PDV_SAT_LIMITE_S); the
# device's pauses are its multiples (1.1 to 1.4: 31 to 42 s for a limit of 30).
# Runs after servidor.sh and rede.sh subir.
saida="$1"; banco="$2"
[ -n "$saida" ] && [ -n "$banco" ] || { echo "uso: historias.sh SAIDA BANCO [HISTORIA...]" >&2; exit 1; }
shift 2
aqui="$(cd "$(dirname "$0")" && pwd)"
bin="${BIN:-$aqui/../../build/bench/ensaio_estacao}"
PORTA="${PORTA:-33199}"; PASTA="${PASTA:-/tmp/ensaio_db}"; L="${LIMITE:-10}"
export TZ=America/Sao_Paulo QT_QPA_PLATFORM=offscreen PDV_TEST_DB_USER=ensaio PDV_TEST_DB_PASSWORD=ensaio
export PDV_SAT_LIMITE_S="$L"
mkdir -p "$saida"; saida="$(cd "$saida" && pwd)"
agora() { date -u +%H:%M:%S.%3N; }
ms() { awk -v l="$L" -v r="$1" 'BEGIN { printf "%d", l * 1000 * r }'; }
seg() { awk -v l="$L" -v r="$1" 'BEGIN { printf "%.2f", l * r }'; }
sql() { mariadb --no-defaults --socket="$PASTA/mysqld.sock" -uroot "$banco" -N -e "$1"; }
log() { echo "$(agora) [$h] $*" | tee -a "$saida/historias.log" >>"$pasta/historia.log"; }

# A station of the story in its folder, in the background (its pid in $pid):
#   iniciar VENDAS [VAR=valor...]   e.g. ENSAIO_SAT_ROTEIRO='{...}' ENSAIO_INSISTIR_MS=1000
iniciar() {
    local vendas="$1"; shift
    log "início da estação ($vendas venda(s)) $*"
    (cd "$pasta" && exec ip netns exec "est$n" env PDV_SAT_ESTADO="$pasta/sat_estado.json" \
        ENSAIO_SAT_SERIE="$serie" ENSAIO_COMUM="$pasta" "$@" \
        "$bin" historia "caixa-$n" "10.99.$n.1" "$PORTA" "$banco" "$vendas" "$pasta" >>stdout 2>>stderr) &
    pid=$!
}
# Waits for the station's end (at most 300 s).
fim() {
    for _ in $(seq 3000); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
    kill -0 "$pid" 2>/dev/null && { log "ESTAÇÃO NÃO TERMINOU: morta"; kill -9 "$pid"; }
    wait "$pid"; log "estação terminou rc=$?"
}
# The moment the station starts an emission (its record appears); empty after 120 s.
inicio_emissao() {
    t0=""
    for _ in $(seq 12000); do
        compgen -G "$pasta/cupons/pendencia_sat_*.json" >/dev/null && { t0=$(date +%s.%N); break; }
        sleep 0.01
    done
    [ -n "$t0" ] && log "emissão iniciada" || log "EMISSÃO NÃO INICIADA"
}
# Sleeps until S seconds after t0.
ate() { local r; r=$(awk -v t="$t0" -v s="$1" -v a="$(date +%s.%N)" 'BEGIN { d = t + s - a; printf "%.3f", (d > 0 ? d : 0) }'); sleep "$r"; }
matar() { kill -9 "$pid"; log "estação morta (-9) a $(awk -v t="$t0" -v a="$(date +%s.%N)" 'BEGIN { printf "%.2f", a - t }') s da emissão"; wait "$pid" 2>/dev/null; }
cortar() {
    nft add rule inet ensaio entrada iifname "vens$n" drop comment "\"est$n\""
    nft add rule inet ensaio saida oifname "vens$n" drop comment "\"est$n\""
    log "cabo puxado a $(awk -v t="$t0" -v a="$(date +%s.%N)" 'BEGIN { printf "%.2f", a - t }') s da emissão"
}
religar() {
    for c in entrada saida; do
        nft -a list chain inet ensaio $c | awk "/\"est$n\"/ {print \$NF}" | while read -r hd; do
            nft delete rule inet ensaio $c handle "$hd"; done
    done
    log "cabo religado"
}
atraso() { echo "{\"EnviarDadosVenda\":{\"atraso\":$1}${2:+,\"CancelarUltimaVenda\":$2}}"; }
RECUSA='{"codigo":"07007","mensagem":"Erro de comunicação com a SEFAZ"}'

# The device against the sales: every coupon it issued and cancelled (its
# memory), the sales saved at this station during the story and their
# coupons, and what the last start listed.
conferir() {
    local vendas cupons
    vendas=$(sql "select group_concat(p.id_pedido) from pedido p join gravacao_venda g on g.id_pedido=p.id_pedido
                  where g.estacao='caixa-$n' and p.id_pedido>$pedido0 and p.status=16")
    cupons=$(sql "select group_concat(concat(s.pedido, ':', s.nomearquivo)) from sat_venda s
                  where s.status=1 and substr(s.nomearquivo, 26, 9)='$serie'")
    python3 - "$pasta/sat_estado.json" "$vendas" "$cupons" <<'PY' | while read -r l; do log "$l"; done
import base64, json, re, sys
try:
    e = json.load(open(sys.argv[1]))
except Exception:
    e = {"sessoes": {}}
emitidos, cancelados = set(), set()
for s, r in e.get("sessoes", {}).items():
    f = r.split("|")
    if len(f) > 8 and f[1] == "06000":
        emitidos.add(f[8].replace("CFe", ""))
    if len(f) > 6 and f[1] == "07000":
        doc = base64.b64decode(f[6]).decode("utf-8", "replace")
        m = re.search(r'chCanc="?>?(?:CFe)?(\d{44})', doc)
        if m:
            cancelados.add(m.group(1))
validos = emitidos - cancelados
vendas = [v for v in sys.argv[2].split(",") if v and v != "NULL"]
cupons = {}
for c in sys.argv[3].split(","):
    if ":" in c:
        p, k = c.split(":")
        cupons.setdefault(p, []).append(k.replace("CFe", ""))
das_vendas = [k for v in vendas for k in cupons.get(v, [])]
um_por_venda = all(len(cupons.get(v, [])) == 1 for v in vendas)
sem_venda = sorted(validos - set(das_vendas))
nao_validos = sorted(set(das_vendas) - validos)
ok = um_por_venda and not sem_venda and not nao_validos and len(validos) == len(vendas)
print("SAT emitidos=%d cancelados=%d validos=%d; vendas gravadas=%d (%s) cupons delas=%d; "
      "validos sem venda=%s; cupom de venda nao valido=%s => %s"
      % (len(emitidos), len(cancelados), len(validos), len(vendas), " ".join(vendas), len(das_vendas),
         " ".join(sem_venda) or "-", " ".join(nao_validos) or "-", "OK" if ok else "FALHA"))
PY
    log "última entrada: $(awk '/ INICIO /{l=""} / (ACERTO|LISTA) /{l=l substr($0, 14) "|"} END {print l}' "$pasta/estacao.log")"
}

# --- the stories -------------------------------------------------------------

# Killed in the device's pause, before the limit.
h_morte_antes() {
    iniciar 1 ENSAIO_SAT_ROTEIRO="$(atraso "$(ms 1.2)")"
    inicio_emissao; ate "$(seg 0.6)"; matar
    iniciar 1; fim
}
# Killed just after the limit: the sale undone, the device's call running.
h_morte_no_limite() {
    iniciar 1 ENSAIO_SAT_ROTEIRO="$(atraso "$(ms 1.3)")"
    inicio_emissao; ate "$(seg 1.03)"; matar
    iniciar 1; fim
}
# Killed during the late coupon's cancellation.
h_morte_no_cancelamento() {
    iniciar 1 ENSAIO_SAT_ROTEIRO="$(atraso "$(ms 1.1)" "{\"atraso\":$(ms 0.6)}")"
    inicio_emissao; ate "$(seg 1.4)"; matar
    iniciar 1; fim
}
# The cable pulled before the limit and put back after the late answer; a
# second sale once it is back.
h_corte_no_limite() {
    iniciar 2 ENSAIO_SAT_ATRASOS="$(ms 1.2) 0" ENSAIO_ENTRE_MS="$(ms 1.2)"
    inicio_emissao; ate "$(seg 0.8)"; cortar; ate "$(seg 1.8)"; religar
    fim
    iniciar 0; fim
}
# Killed just before the limit.
h_morte_logo_antes() {
    iniciar 1 ENSAIO_SAT_ROTEIRO="$(atraso "$(ms 1.2)")"
    inicio_emissao; ate "$(seg 0.97)"; matar
    iniciar 1; fim
}
# Killed before the limit; started again while the device is still busy
# with that call (its query answers 11098): told, a sale refused; then
# started with the device free.
h_morte_sat_ocupado() {
    iniciar 1 ENSAIO_SAT_ROTEIRO="$(atraso "$(ms 1.2)")"
    inicio_emissao; ate "$(seg 0.5)"; matar
    iniciar 1 ENSAIO_SAT_ROTEIRO='{"ConsultarNumeroSessao":{"codigo":"11098","mensagem":"SAT em processamento. Tente novamente"}}'; fim
    iniciar 1; fim
}
# Killed before the limit; the next start killed while it cancels the
# device's coupon; started again.
h_morte_no_acerto() {
    iniciar 1 ENSAIO_SAT_ROTEIRO="$(atraso "$(ms 1.2)")"
    inicio_emissao; ate "$(seg 0.5)"; matar
    local linhas; linhas=$(grep -c " INICIO " "$pasta/estacao.log")
    iniciar 1 ENSAIO_SAT_ROTEIRO="{\"CancelarUltimaVenda\":{\"atraso\":$(ms 0.6)}}"
    for _ in $(seq 300); do [ "$(grep -c " INICIO " "$pasta/estacao.log")" -gt "$linhas" ] && break; sleep 0.05; done
    sleep "$(seg 0.3)"; kill -9 "$pid"; log "estação morta (-9) no acerto do início"; wait "$pid" 2>/dev/null
    iniciar 1; fim
}
# Killed before the limit; at the next start the device takes longer than
# the limit to cancel the coupon: told, a sale refused while it runs, then a sale.
h_morte_acerto_lento() {
    iniciar 1 ENSAIO_SAT_ROTEIRO="$(atraso "$(ms 1.2)")"
    inicio_emissao; ate "$(seg 0.5)"; matar
    iniciar 2 ENSAIO_SAT_ROTEIRO="{\"CancelarUltimaVenda\":{\"atraso\":$(ms 1.3)}}" ENSAIO_ENTRE_MS="$(ms 0.6)"; fim
}
# A power cut during the late cancellation: cable and station gone together.
h_corte_e_morte_no_cancelamento() {
    iniciar 1 ENSAIO_SAT_ROTEIRO="$(atraso "$(ms 1.1)" "{\"atraso\":$(ms 0.6)}")"
    inicio_emissao; ate "$(seg 1.3)"; cortar; matar; sleep 3; religar
    iniciar 1; fim
}
# The cable pulled just after the limit, the station killed later with it down.
h_corte_no_limite_e_morte() {
    iniciar 1 ENSAIO_SAT_ROTEIRO="$(atraso "$(ms 1.3)")"
    inicio_emissao; ate "$(seg 1.02)"; cortar; ate "$(seg 1.15)"; matar; sleep 3; religar
    iniciar 1; fim
}
# Closed right after the sale was undone; the close waits for the device.
h_fechar_no_limite() {
    iniciar 1 ENSAIO_SAT_ROTEIRO="$(atraso "$(ms 1.4)")"
    fim
    iniciar 1; fim
}
# Closed right after the sale was undone, "Fechar assim mesmo" after 1 s.
h_fechar_assim_mesmo() {
    iniciar 1 ENSAIO_SAT_ROTEIRO="$(atraso "$(ms 1.4)")" ENSAIO_INSISTIR_MS=1000
    fim
    iniciar 1; fim
}
# Closed during the late cancellation, "Fechar assim mesmo" at once.
h_fechar_no_cancelamento() {
    iniciar 1 ENSAIO_SAT_ROTEIRO="$(atraso "$(ms 1.1)" "{\"atraso\":$(ms 0.8)}")" \
        ENSAIO_FECHAR_APOS_MS="$(ms 0.2)" ENSAIO_INSISTIR_MS=300
    fim
    iniciar 1; fim
}
# Closed right after the sale was undone; the close waits, and the device
# refuses the late coupon's cancellation; started again with a device that cancels it.
h_fechar_cancelamento_recusado() {
    iniciar 1 ENSAIO_SAT_ROTEIRO="$(atraso "$(ms 1.2)" "$RECUSA")"
    fim
    iniciar 1; fim
}
# Outside the device's range: it answers in time, the cable is pulled before
# its answer (the sale's commit cannot go) and the station killed after it.
h_corte_e_morte_antes_do_commit() {
    iniciar 1 ENSAIO_SAT_ROTEIRO="$(atraso "$(ms 0.9)")"
    inicio_emissao; ate "$(seg 0.85)"; cortar; ate "$(seg "${MORTE:-1.05}")"; matar; sleep 3; religar
    iniciar 1; fim
}
# Outside the device's range: it answers in time, the cable pulled before
# its answer and put back FORA (20) s later.
h_corte_antes_da_resposta() {
    iniciar 1 ENSAIO_SAT_ROTEIRO="$(atraso "$(ms 0.9)")"
    inicio_emissao; ate "$(seg 0.85)"; cortar; sleep "${FORA:-20}"; religar
    fim
    iniciar 1; fim
}
# The device refuses the late coupon's cancellation: a second sale refused,
# the program closed and started again (still refused: a sale refused), then
# started with a device that cancels it.
h_cancelamento_recusado() {
    iniciar 2 ENSAIO_SAT_ROTEIRO="$(atraso "$(ms 1.2)" "$RECUSA")" ENSAIO_ENTRE_MS="$(ms 0.5)"
    fim
    iniciar 1 ENSAIO_SAT_ROTEIRO="{\"CancelarUltimaVenda\":$RECUSA}"; fim
    iniciar 1; fim
}
# The cancellation refused; at the next start the device takes longer than
# the limit to cancel it: told, a sale refused while it runs, told again, then a sale.
h_cancelamento_recusado_lento() {
    iniciar 1 ENSAIO_SAT_ROTEIRO="$(atraso "$(ms 1.2)" "$RECUSA")"
    fim
    iniciar 2 ENSAIO_SAT_ROTEIRO="{\"CancelarUltimaVenda\":{\"atraso\":$(ms 1.3)}}" ENSAIO_ENTRE_MS="$(ms 0.6)"; fim
}
# The cancellation refused, then the station killed; started with a device that cancels it.
h_cancelamento_recusado_morte() {
    iniciar 1 ENSAIO_SAT_ROTEIRO="$(atraso "$(ms 1.2)" "$RECUSA")" ENSAIO_FECHAR_APOS_MS=600000
    inicio_emissao; ate "$(seg 1.2)"
    for _ in $(seq 300); do grep -q "Erro no Cancelamento" "$pasta/estacao.log" && break; sleep 0.1; done
    sleep 1; matar
    iniciar 1; fim
}

todas="morte_antes morte_logo_antes morte_no_limite morte_sat_ocupado morte_no_acerto morte_acerto_lento morte_no_cancelamento corte_no_limite corte_e_morte_no_cancelamento
       corte_no_limite_e_morte fechar_no_limite fechar_assim_mesmo fechar_no_cancelamento
       fechar_cancelamento_recusado cancelamento_recusado cancelamento_recusado_lento
       cancelamento_recusado_morte"
[ $# -gt 0 ] && todas="$*"
contar=0
rodar() {
    h="$1"; n="$2"; contar="$3"
    pasta="$saida/$h"; rm -rf "$pasta"; mkdir -p "$pasta/cupons"
    serie=$(printf "9000051%02d" "$contar")
    pedido0=$(sql "select coalesce(max(id_pedido), 0) from pedido")
    log "== história $h em est$n (limite ${L} s, SAT $serie)"
    "h_$h"
    iniciar 0; fim
    conferir
}
# est1 and est2 each play every other story, at the same time.
i=0; lista1=(); lista2=()
for h in $todas; do
    i=$((i + 1))
    if [ $((i % 2)) = 1 ]; then lista1+=("$h:$i"); else lista2+=("$h:$i"); fi
done
(for x in "${lista1[@]}"; do rodar "${x%%:*}" 1 "${x##*:}"; done) &
p1=$!
(for x in "${lista2[@]}"; do rodar "${x%%:*}" 2 "${x##*:}"; done) &
p2=$!
wait $p1 $p2
grep -E "==|=> " "$saida/historias.log" | cut -c14-
