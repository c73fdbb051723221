#!/bin/bash
# What the server and the stations' folders hold after the runs.
#   conferir.sh BANCO SAIDA...
banco="$1"; shift
PASTA="${PASTA:-/tmp/ensaio_db}"
sql() { mariadb --no-defaults --socket="$PASTA/mysqld.sock" -uroot "$banco" -e "$1"; }
valores() { mariadb --no-defaults --socket="$PASTA/mysqld.sock" -uroot "$banco" -N -e "$1"; }
echo "== pedidos por estação (gravacao_venda) e pagamentos"
sql "select g.estacao, count(*) tentativas_gravadas, count(distinct g.id_pedido) pedidos, sum(p.id_pedido is null) sem_pedido from gravacao_venda g left join pedido p on p.id_pedido=g.id_pedido group by g.estacao"
echo "== pedidos (fora mesas ainda abertas) sem linha de gravação / mais de uma gravação por pedido"
sql "select count(*) pedidos_sem_gravacao from pedido p where p.status not in (0, 1) and p.total>0 and not exists (select 1 from gravacao_venda g where g.id_pedido=p.id_pedido)"
sql "select id_pedido, count(*) from gravacao_venda group by id_pedido having count(*)>1"
echo "== pedidos: total, status; formapagto"
sql "select status, count(*), sum(total) from pedido group by status"
sql "select count(*) formapagto, sum(valor) from formapagto"
sql "select count(*) pedidos_sem_pagto from pedido p where p.status not in (0, 1) and p.total>0 and not exists (select 1 from formapagto f where f.id_pedido=p.id_pedido)"
sql "select id_pedido, count(*) from formapagto group by id_pedido having count(*)>1"
echo "== cupons (sat_venda): por pedido, válidos sem pedido"
sql "select status, count(*), count(distinct pedido) from sat_venda group by status"
sql "select pedido, count(*) from sat_venda where status=1 group by pedido having count(*)>1"
sql "select count(*) validos_sem_pedido from sat_venda s where s.status=1 and not exists (select 1 from pedido p where p.id_pedido=s.pedido)"
sql "select count(*) pedidos_sem_cupom from pedido p where p.status not in (0, 1) and p.total>0 and not exists (select 1 from sat_venda s where s.pedido=p.id_pedido and s.status=1)"
echo "== fila de impressão"
sql "select tipo, count(*), count(distinct pedido), sum(c>1) from (select tipo, pedido, count(*) c from fila_impressao group by tipo, pedido) x group by tipo"
echo "== carrinho restante"
sql "select hostname, count(*) from cart group by hostname"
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
    done
done
