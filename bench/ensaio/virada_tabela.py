#!/usr/bin/env python3
"""The figures of a night across midnight (virada.sh) as a table: for every
read ("ler") the day's figures of each window, both stations' reads side by
side when they differ, then each session's payments list. A closed day whose
figures move between reads is marked MUDOU.

    virada_tabela.py PASTA/virada.log
"""
import re
import sys

def valores(texto):
    return dict(re.findall(r"(\w+)=\[([^\]]*)\]", texto))

def num(v):
    m = re.findall(r"-?[0-9]+\.[0-9]{2}", v or "")
    return " ".join(m) if m else (v or "-")

leituras = []   # (momento, estação, dia, figuras)
sessoes = {}
passo = None
for linha in open(sys.argv[1], encoding="utf-8"):
    if linha.startswith("== "):
        passo = linha[3:].strip()
        continue
    m = re.search(r"JANELA (\d\d/\d\d) (\w+) (.*)", linha)
    if m:
        dia, janela, resto = m.groups()
        v = valores(resto)
        if janela == "Diarios":
            fig = "diarios=%s (%s)" % (num(v.get("finaltotalpedidos")), v.get("entregasdia") or "")
        elif janela == "Intervalo":
            fig = "intervalo n=%s vendas=%s desc=%s ent=%s serv=%s nao-rec=%s rec-outros=%s" % tuple(
                num(v.get(k)) if k != "qtde_diario" else v.get(k) for k in
                ("qtde_diario", "total_diario", "total_desconto", "total_entregas", "total_servicos",
                 "total_areceber", "total_recebido"))
        elif janela == "ResultadosDiarios":
            fig = "resultados din=%s cart=%s" % (num(v.get("totalDinheiro")), num(v.get("totalCartao")))
        else:
            fig = "faturamento=%s" % num(v.get("totalfaturamento"))
        est, momento = passo.split()[0], " ".join(passo.split()[1:3])
        leituras.append((momento, est, dia, fig))
    m = re.search(r"SESSAO (\d+) usuario=(\d+) (.*?) gravado.*lista: (.*)", linha)
    if m and passo and passo.split()[0] == "est3" or (m and passo and passo.split()[0] == "est1"):
        sessoes.setdefault(" ".join(passo.split()[1:3]), {})[m.group(1)] = "%s u%s %s: %s" % (
            m.group(1), m.group(2), m.group(3).strip(), m.group(4).strip() or "-")

por = {}
for momento, est, dia, fig in leituras:
    por.setdefault((momento, dia), {}).setdefault(est, []).append(fig)
ultimo = {}
for (momento, dia), ests in por.items():
    figs = list(ests.values())
    texto = " | ".join(figs[0])
    if any(f != figs[0] for f in figs[1:]):
        texto += "  <> outra estação: " + " | ".join(figs[1])
    marca = ""
    if dia in ultimo and ultimo[dia] != texto:
        marca = "  (mudou)"
    ultimo[dia] = texto
    print("%s  dia %s  %s%s" % (momento, dia, texto, marca))
print()
for momento, s in sessoes.items():
    print("%s  sessões: %s" % (momento, " ; ".join(s.values())))
