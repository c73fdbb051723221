#!/bin/bash
# What the server and the stations' folders hold after the runs.
#   conferir.sh BANCO SAIDA...
banco="$1"; shift
PASTA="${PASTA:-/tmp/ensaio_db}"
sql() { mariadb --no-defaults --socket="$PASTA/mysqld.sock" -uroot "$banco" -e "$1"; }
valores() { mariadb --no-defaults --socket="$PASTA/mysqld.sock" -uroot "$banco" -N -e "$1"; }
# Orders of a sale or a table's bill (not the instalment plans the run was
# prepared with, nor marketplace orders).
venda="p.status not in (0, 1) and p.total>0 and coalesce(p.obsfinal, '') not like 'ensaio caixa-% carne %' and coalesce(p.correlationid, '')=''"
echo "== pedidos por estação (gravacao_venda) e pagamentos"
sql "select g.estacao, count(*) tentativas_gravadas, count(distinct g.id_pedido) pedidos, sum(p.id_pedido is null) sem_pedido from gravacao_venda g left join pedido p on p.id_pedido=g.id_pedido group by g.estacao"
echo "== pedidos (fora mesas ainda abertas) sem linha de gravação / mais de uma gravação por pedido"
sql "select count(*) pedidos_sem_gravacao from pedido p where $venda and not exists (select 1 from gravacao_venda g where g.id_pedido=p.id_pedido)"
sql "select id_pedido, count(*) from gravacao_venda group by id_pedido having count(*)>1"
echo "== pedidos: total, status; formapagto"
sql "select status, count(*), sum(total) from pedido group by status"
sql "select count(*) formapagto, sum(valor) from formapagto"
sql "select count(*) pedidos_sem_pagto from pedido p where $venda and not exists (select 1 from formapagto f where f.id_pedido=p.id_pedido)"
sql "select id_pedido, count(*) from formapagto group by id_pedido having count(*)>1"
echo "== cupons (sat_venda): por pedido, válidos sem pedido"
sql "select status, count(*), count(distinct pedido) from sat_venda group by status"
sql "select pedido, count(*) from sat_venda where status=1 group by pedido having count(*)>1"
sql "select count(*) validos_sem_pedido from sat_venda s where s.status=1 and not exists (select 1 from pedido p where p.id_pedido=s.pedido)"
sql "select count(*) pedidos_sem_cupom from pedido p where $venda and not exists (select 1 from sat_venda s where s.pedido=p.id_pedido and s.status=1)"
echo "== fila de impressão"
sql "select tipo, count(*), count(distinct pedido), sum(c>1) from (select tipo, pedido, count(*) c from fila_impressao group by tipo, pedido) x group by tipo"
echo "== carrinho restante"
sql "select hostname, count(*) from cart group by hostname"
echo "== parcelas (pedidos 'ensaio caixa-N carne K'): cada parcela paga uma vez (um pagamento)"
sql "select substring_index(p.obsfinal, ' ', 2) estacao, sum(pa.pago=1) pagas, sum(pa.pago=1 and coalesce(f.n, 0)=1) com_um_pagamento, sum(coalesce(f.n, 0)>1) PAGAS_MAIS_DE_UMA_VEZ, sum(pa.pago=0 and coalesce(f.n, 0)>0) ABERTAS_COM_PAGAMENTO, sum(pa.pago=1 and coalesce(f.n, 0)=0) PAGAS_SEM_PAGAMENTO from pedido p join parcelamento pa on pa.id_pedido=p.id_pedido left join (select id_pedido, count(*) n from formapagto group by id_pedido) f on f.id_pedido=p.id_pedido where p.obsfinal like 'ensaio caixa-% carne %' group by 1"
sql "select p.obsfinal, f.n pagamentos, f.soma from pedido p join (select id_pedido, count(*) n, sum(valor) soma from formapagto group by id_pedido) f on f.id_pedido=p.id_pedido where p.obsfinal like 'ensaio caixa-% carne %' and f.n>1"
echo "== retiradas ('ensaio caixa-N ret K'): cada uma registrada uma vez"
sql "select substring_index(descricao, ' ', 2) estacao, count(distinct descricao) retiradas, count(*) registros, sum(valor) valor from retirada where descricao like 'ensaio %' group by 1"
sql "select descricao REPETIDA, count(*) from retirada where descricao like 'ensaio %' group by descricao having count(*)>1"
echo "== mesas de duas estações ('ensaio mesa2 K'): pagamentos iguais à conta, uma vez"
sql "select p.obsfinal, p.status, p.total, p.desconto, p.servico, coalesce(sum(f.valor), 0) pagos, count(f.id_formapagto) pagamentos, if(p.status=16 and coalesce(sum(f.valor), 0)=p.total-p.desconto+p.servico, 'ok', 'DIFERENTE') confere from pedido p left join formapagto f on f.id_pedido=p.id_pedido where p.obsfinal like 'ensaio mesa2 %' group by p.id_pedido"
echo "== mesas juntadas ('ensaio juntar K' em 'ensaio juntar K destino'): pago uma vez, linhas + serviço; nada na conta juntada"
sql "select p.obsfinal, p.status, p.total, p.desconto, p.servico, (select coalesce(sum(f.valor), 0) from formapagto f where f.id_pedido=p.id_pedido) pagos, (select count(*) from formapagto f where f.id_pedido=p.id_pedido) pagamentos, (select count(*) from pedido_detalhe d where d.id_pedido=p.id_pedido) linhas, p.id_pedido_destino, if(p.obsfinal like '% destino', if(p.status=16 and (select coalesce(sum(f.valor), 0) from formapagto f where f.id_pedido=p.id_pedido)=p.total-p.desconto+p.servico, 'ok', 'DIFERENTE'), if(p.id_pedido_destino<>0 and p.total=0 and not exists (select 1 from formapagto f where f.id_pedido=p.id_pedido) and not exists (select 1 from pedido_detalhe d where d.id_pedido=p.id_pedido), 'ok', 'DIFERENTE')) confere from pedido p where p.obsfinal like 'ensaio juntar %' order by p.id_pedido"
sql "select count(*) PAGAMENTOS_SEM_PEDIDO from formapagto f left join pedido p on p.id_pedido=f.id_pedido where p.id_pedido is null"
echo "== mesa fechada enquanto outra estação lança itens ('ensaio mesa3 K'): total igual às linhas, pagamentos iguais à conta"
sql "select p.obsfinal, p.status, p.total, (select sum(d.preco*d.qtde/d.fracao) from pedido_detalhe d where d.id_pedido=p.id_pedido) linhas, p.desconto, p.servico, (select coalesce(sum(f.valor), 0) from formapagto f where f.id_pedido=p.id_pedido) pagos, if(p.status=16 and p.total=(select sum(d.preco*d.qtde/d.fracao) from pedido_detalhe d where d.id_pedido=p.id_pedido) and (select coalesce(sum(f.valor), 0) from formapagto f where f.id_pedido=p.id_pedido)=p.total-p.desconto+p.servico, 'ok', 'DIFERENTE') confere from pedido p where p.obsfinal like 'ensaio mesa3 %'"
for s in "$@"; do
    for e in est1 est2; do
        d="$s/$e"; [ -d "$d" ] || continue
        echo "== $d"
        grep -c "VENDA" "$d/estacao.log" | sed 's/^/tentativas /'
        grep -o "VENDA [0-9]* [a-z>-]*" "$d/estacao.log" | awk '{print $3}' | sort | uniq -c
        grep -c "^.* SAT EnviarDadosVenda" "$d/estacao.log" | sed 's/^/SAT emitidos /'
        grep -c "^.* SAT CancelarUltimaVenda" "$d/estacao.log" | sed 's/^/SAT cancelados /'
        ls "$d/cupons" | sed 's/[0-9].*//' | sort | uniq -c
        grep "FIM" "$d/estacao.log"
        n=${e#est}
        # Printed once: each order's receipt and kitchen ticket, each coupon's extract.
        for f in "$d"/captura/usb00* "$d"/captura/usb01*; do
            [ -f "$f" ] || continue
            strings "$f" | grep -o '^Pedido: [0-9]*' | sort | uniq -c | awk -v f="$(basename "$f")" '$1>1 {print "REPETIDO " f " pedido " $3 " x" $1}'
            strings "$f" | grep -o 'CFe3[0-9]*' | sort | uniq -c | awk -v f="$(basename "$f")" '$1>1 {print "REPETIDO " f " cupom " $2 " x" $1}'
            echo "$(basename "$f"): pedidos $(strings "$f" | grep -c '^Pedido:') extratos $(strings "$f" | grep -c 'CFe3[0-9]*')"
        done
        # Saved orders of this station against what its printers got.
        valores "select g.id_pedido from gravacao_venda g join pedido p on p.id_pedido=g.id_pedido where g.estacao='caixa-$n' and p.status=16 and p.id_mesa=0" 2>/dev/null | sort >"$d/gravados.txt"
        strings "$d/captura/usb00$n" 2>/dev/null | grep -o '^Pedido: [0-9]*' | awk '{print $2}' | sort -u >"$d/recibos.txt"
        strings "$d/captura/usb01$n" 2>/dev/null | grep -o 'Pedido: [0-9]*' | awk '{print $2}' | sort -u >"$d/cozinha.txt"
        echo "gravados sem recibo: $(comm -23 "$d/gravados.txt" "$d/recibos.txt" | tr '\n' ' ')"
        echo "recibos sem gravação: $(comm -13 "$d/gravados.txt" "$d/recibos.txt" | tr '\n' ' ')"
        echo "gravados sem cozinha: $(comm -23 "$d/gravados.txt" "$d/cozinha.txt" | tr '\n' ' ')"
        echo "cozinha sem gravação: $(comm -13 "$d/gravados.txt" "$d/cozinha.txt" | tr '\n' ' ')"
        # Valid coupons of this station's device against the extracts printed.
        valores "select nomearquivo from sat_venda where status=1 and substr(nomearquivo, 26, 9)='$([ $n = 1 ] && echo 900004019 || echo 900004020)'" 2>/dev/null | sed 's/^CFe//' | sort >"$d/validos.txt"
        strings "$d/captura/usb00$n" 2>/dev/null | grep -o 'CFe3[0-9]*' | sed 's/^CFe//' | sort -u >"$d/extratos.txt"
        echo "cupons válidos sem extrato: $(comm -23 "$d/validos.txt" "$d/extratos.txt" | wc -l); extratos de cupom não válido: $(comm -13 "$d/validos.txt" "$d/extratos.txt" | tr '\n' ' ')"
        # The rounds of money at the register, as the station saw them.
        grep -oE "PARCELA [0-9.]+ [a-z-]+" "$d/estacao.log" | awk '{print "parcela " $3}' | sort | uniq -c
        # Each withdrawal the station saw recorded is there once; one it saw
        # refused is not there.
        valores "select substring_index(descricao, ' ', -1), count(*) from retirada where descricao like 'ensaio caixa-$n ret %' group by descricao" 2>/dev/null | sort >"$d/retiradas_banco.txt"
        grep -oE "RETIRADA [0-9]+ (feita|nao-feita|sem-tela)" "$d/estacao.log" | awk -v b="$d/retiradas_banco.txt" '
            BEGIN { while ((getline l < b) > 0) { split(l, c, "\t"); n[c[1]] = c[2] } }
            { vistas++; r = n[$2] + 0; k[$3]++
              if (($3 == "feita" && r != 1) || ($3 != "feita" && r != 0)) { erro++; print "RETIRADA " $2 " " $3 " registros=" r } }
            END { if (vistas) { printf "retiradas:"; for (x in k) printf " %s=%d", x, k[x]; print "; diferentes do banco: " erro + 0 } }'
        # Marketplace orders: placed on the stand-in, in the store once, no cancellation asked.
        if [ -f "$d/marketplace.jsonl" ]; then
            valores "select correlationid, count(*) from pedido where correlationid like 'caixa-$n-%' group by correlationid" 2>/dev/null >"$d/ifood_banco.txt"
            python3 - "$d/marketplace.jsonl" "$d/ifood_banco.txt" <<'PY'
import json, sys
from urllib.parse import parse_qs
colocados, cancelados = [], []
for l in open(sys.argv[1]):
    r = json.loads(l)
    if r["metodo"] == "POST" and r["caminho"] == "/ensaio/pedido" and "evento=0" not in r["query"]:
        colocados.append(parse_qs(r["query"])["id"][0])
    if r["caminho"].endswith("/requestCancellation"):
        cancelados.append(r["caminho"].split("/")[4])
banco = dict(l.split("\t") for l in open(sys.argv[2]).read().split("\n") if l)
um = [i for i in colocados if banco.get(i, "0").strip() == "1"]
nenhum = [i for i in colocados if i not in banco]
varios = [i for i in colocados if int(banco.get(i, "0")) > 1]
print("ifood: colocados %d, na loja uma vez %d, NENHUMA %d %s, MAIS DE UMA %d %s, PEDIDOS DE CANCELAMENTO %d %s"
      % (len(colocados), len(um), len(nenhum), " ".join(nenhum), len(varios), " ".join(varios),
         len(cancelados), " ".join(cancelados)))
PY
        fi
        # Cancels: written once (the order cancelled, its money out of the
        # figures: no payment row left, its coupon cancelled), the refund told
        # once and equal to what the sale put in the drawer.
        grep -E "CANCELA [0-9]+ " "$d/estacao.log" | grep -v IFOOD | while read -r _ _ k r p v dt av _; do
            p=${p#pedido=}; v=${v#venda=}; dt=${dt#dito=}; av=${av#avisos=}
            b=$(valores "select concat(status, ' ', count(f.id_formapagto), ' ', coalesce(sum(f.valor), 0), ' ', (select coalesce(sum(s.status=1), 0) from sat_venda s where s.pedido=p.id_pedido)) from pedido p left join formapagto f on f.id_pedido=p.id_pedido where p.id_pedido=$p group by p.id_pedido" 2>/dev/null)
            set -- $b
            ok=ok; { [ "$1" = 32 ] && [ "$2" = 0 ] && [ "$4" = 0 ] && [ "$dt" = "$v" ] && [ "$av" = 1 ]; } || ok=FALHA
            echo "cancela $k pedido $p ($r): status=$1 pagamentos=$2 soma=$3 cupons-validos=$4 venda=$v dito=$dt avisos=$av => $ok"
        done
        grep -E "IFOODCANCELA [0-9]+ pedido" "$d/estacao.log" | while read -r _ _ k p _ rec dt av ca cupons validos _; do
            p=${p#pedido=}; rec=${rec#recebido=}; dt=${dt#dito=}; av=${av#avisos=}; ca=${ca#cupons-antes=}
            b=$(valores "select concat(status, ' ', (select count(*) from formapagto f where f.id_pedido=p.id_pedido), ' ', (select coalesce(sum(status=1), 0) from sat_venda s where s.pedido=p.id_pedido)) from pedido p where p.id_pedido=$p" 2>/dev/null)
            set -- $b
            ok=ok; { [ "$1" = 32384 ] && [ "$3" = 0 ] && [ "$dt" = "$rec" ] && { [ "$rec" = 0 ] || [ "$av" = 1 ]; }; } || ok=FALHA
            echo "ifoodcancela $k pedido $p: status=$1 pagamentos=$2 cupons-validos=$3 (antes $ca) recebido=$rec dito=$dt avisos=$av => $ok"
        done
        # Two stations on one table; an unknown sale's check.
        grep -E "MESA2 [0-9]+ " "$d/estacao.log" | cut -c14-
        grep -c "oferece-este=SIM" "$d/estacao.log" | sed 's/^/sondas de venda incerta que OFERECERAM o cupom da venda: /'
        grep -E "VENDA [0-9]+ .*sondas=" "$d/estacao.log" | sed 's/ caixas=.*//' | cut -c14-
        grep -o "pausa=[0-9]*" "$d/estacao.log" | sort -t= -k2 -n | tail -1 | sed 's/^/maior pausa de uma rodada: /'
        grep "CAIXA-CONFERE" "$d/estacao.log" | cut -c14-
    done
done
# Refunds that waited for a session ('ensaio abre K'): landed once, in a
# session (none left waiting), told once across both stations.
if valores "select 1 from pedido where obsfinal like 'ensaio abre %' limit 1" 2>/dev/null | grep -q 1; then
    echo "== devoluções à espera ('ensaio abre K'): lançadas uma vez, ditas uma vez"
    valores "select p.id_pedido, p.obsfinal, sum(f.valor<0), sum(f.valor<0 and f.id_caixa=-1), coalesce(group_concat(if(f.valor<0, concat(f.valor, '@', f.id_caixa), null)), '') from pedido p join formapagto f on f.id_pedido=p.id_pedido where p.obsfinal like 'ensaio abre %' group by p.id_pedido" 2>/dev/null \
    | while IFS=$'\t' read -r p marca n esperando linhas; do
        ditos=0
        for s in "$@"; do
            ditos=$((ditos + $(cat "$s"/est*/estacao.log 2>/dev/null | grep -cE "CAIXA .*[Pp]edido(\(s\))? ([0-9]+, )*$p[ ,.]")))
        done
        ok=ok; { [ "$n" = 1 ] && [ "$esperando" = 0 ] && [ "$ditos" = 1 ]; } || ok=FALHA
        echo "$marca pedido $p: devoluções=$n esperando=$esperando [$linhas] ditas=$ditos => $ok"
    done
fi
