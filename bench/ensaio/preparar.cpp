// The store database of the trial: menu, fiscal settings, both stations'
// printers and cash sessions, the staff, each station's open instalments and
// the iFood store.

#include "rodadas.h"

#include "support/cardapiovenda.h"
#include "support/pedidocupom.h"
#include "support/testdatabase.h"

#include <QDateTime>
#include <QSqlError>
#include <QSqlQuery>

#include <cstdio>

int preparar()
{
    qputenv("PDV_TEST_DB_MANTER", "1");
    TestDatabase db;
    QString erro;
    if (!db.ok() || !carregarCardapioVenda(&erro) || !PedidoCupom::carregarFiscal(&erro)) {
        fprintf(stderr, "preparar: %s %s\n", qPrintable(db.erro()), qPrintable(erro));
        return 1;
    }
    const qint64 agora = QDateTime::currentSecsSinceEpoch();
    QStringList sql{
        "insert into sat_item (id_preco, origem, cst_icms, perc_icms, csosn, cst_pis, perc_pis,"
        " valiq_pis, cst_cofins, perc_cofins, valiq_cofins, ncm, cfop) values (7, 0, 0, 18,"
        " -9999, 1, 0.0165, 0, 1, 0.076, 0, '21069090', '5102')",
        "delete from modo_pag", "delete from sat_modpag",
        "insert into modo_pag (id_modopag, modo_pagamento, mask, ordem, ativo) values"
        " (1, 'Dinheiro', 1, 1, 1)",
        "insert into sat_modpag (id_modopag, id_satcodmodpag) values (1, 1)",
        "delete from impressoras", "delete from lugar_prt", "delete from servidores",
        // Each station's counter printer and kitchen printer, both captured
        // to files (PDV_PASTA_CAPTURA), every print place routed to them.
        "insert into impressoras (id_impressora, nome_sistema, printer_name, hostname, path,"
        " fabricante) values (11, 'balcao1', 'balcao1', 'caixa-1', 'usb001:1', 6),"
        " (12, 'balcao2', 'balcao2', 'caixa-2', 'usb002:1', 6),"
        " (21, 'cozinha1', 'cozinha1', 'caixa-1', 'usb011:4', 6),"
        " (22, 'cozinha2', 'cozinha2', 'caixa-2', 'usb012:4', 6)",
        // Every item on the counter receipt (bit 1) and the kitchen's sector (bit 4).
        "update item set cean='5'",
        "delete from config where tag=3",
        "insert into config (tag, valor) values (3, '/nao/usada')",
        "delete from caixa", "delete from fechamentocaixa",
        // A cashier per station (the cart is the user's): 3 on caixa-1, 6 on
        // caixa-2; the manager whose password the cash screen asks.
        "delete from usuario",
        "insert into usuario (id_usuario, username, nome, fone, email, data, tipo, password, ativo)"
        " values (2, 'bia', 'Bia Gerente', '', '', 0, 2, md5('gerente1'), 1),"
        " (3, 'caio', 'Caio Caixa', '', '', 0, 4, md5('caixa'), 1),"
        " (6, 'caua', 'Caua Caixa', '', '', 0, 4, md5('caixa'), 1)",
        QStringLiteral("insert into caixa (id_usuario, data, valor_abertura) values (3, %1, 100),"
                       " (6, %1, 100)").arg(agora),
        QStringLiteral("insert into fechamentocaixa (id_usuario, horario, hor_abertura, abertura)"
                       " values (3, %1, %1, 100), (6, %1, %1, 100)").arg(agora - 60),
        // The iFood store the stand-in answers for.
        "delete from ifood_lojas",
        "insert into ifood_lojas (name, corporateName, id, ativa) values"
        " ('Loja Ensaio', 'Loja Ensaio Ltda', 'm-ensaio', 1)",
        "insert into cliente (id_cliente, nome) values (901, 'Ensaio Cliente Um'),"
        " (902, 'Ensaio Cliente Dois')"};
    // Each station's instalments: an order of 15.00 each with one instalment
    // due in ten days (no fine), "ensaio caixa-N carne K" in its note.
    const int parcelas = qEnvironmentVariableIntValue("ENSAIO_PARCELAS") > 0
                             ? qEnvironmentVariableIntValue("ENSAIO_PARCELAS")
                             : 60;
    for (int n = 1; n <= 2; ++n) {
        sql << QStringLiteral("insert into pedido (total, status, pagamento, id_cliente, horario,"
                              " obsfinal) select 15, 256, 128, %1, %2,"
                              " concat('ensaio caixa-%3 carne ', seq) from seq_1_to_%4")
                   .arg(900 + n)
                   .arg(agora - 86400)
                   .arg(n)
                   .arg(parcelas);
        sql << QStringLiteral("insert into parcelamento (id_cliente, id_pedido, numparcela, parcela,"
                              " data, pago, modopagto) select %1, id_pedido, 1, 15, %2, 0, 0"
                              " from pedido where obsfinal like 'ensaio caixa-%3 carne %%'")
                   .arg(900 + n)
                   .arg(agora + 10 * 86400)
                   .arg(n);
    }
    QStringList rotas;
    for (int n = 1; n <= 2; ++n) {
        for (int botao : {1, 6, 7, 8, 9, 12, 13, 14, 15, 16, 17, 23})
            rotas << QStringLiteral("(%1, 'caixa-%2', %3)").arg(botao).arg(n).arg(10 + n);
        for (int botao : {18, 19, 20, 21})
            rotas << QStringLiteral("(%1, 'caixa-%2', %3)").arg(botao).arg(n).arg(20 + n);
    }
    sql << QStringLiteral("insert into lugar_prt (cod_botao, hostname, id_impressora) values ")
               + rotas.join(QStringLiteral(", "));
    for (const QString &s : qAsConst(sql)) {
        QSqlQuery q;
        if (!q.exec(s))
            fprintf(stderr, "preparar: %s: %s\n", qPrintable(s), qPrintable(q.lastError().text()));
    }
    printf("%s\n", qPrintable(db.nome()));
    return 0;
}
