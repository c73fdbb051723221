#include "lojadanoite.h"

#include "core/globais.h"
#include "support/lojadodia.h"
#include "support/satteste.h"
#include "support/testbroker.h"

#include <QSqlError>
#include <QSqlQuery>

namespace LojaDaNoite {

QDateTime noite(int hora, int minuto)
{
    return QDateTime(LojaDoDia::abertura().date(), QTime(hora, minuto));
}

QString tokenOnline(const TestBroker &broker)
{
    // host:db:user:password:port:broker host:user:password:port:vhost:key
    return QStringLiteral("%1:db:dbuser:dbsenha:3306:%2:%3:%4:%5:chave")
        .arg(TestBroker::host(), TestBroker::usuario(), TestBroker::senha())
        .arg(TestBroker::porta())
        .arg(broker.vhost());
}

bool montar(QString *erro)
{
    QSqlQuery q;
    // The low-stock alert watches the ingredients. Its two settings belong to
    // the stock levels screen, whose button the main window hides for every
    // role: no screen of the program reaches them.
    bool ok = q.exec(QStringLiteral("insert into config (tag, valor) values (31, '1'), (32, '5')"));
    // The wholesaler is in the customer register, as the store's customers
    // are; it is marked as supplier on its screen.
    if (ok)
        ok = q.exec(QStringLiteral("insert into cliente (nome, fone, celular) values"
                                   " ('Atacado do Bairro', '1144445555', '')"));
    if (!ok && erro)
        *erro = q.lastError().text();
    return ok;
}

bool montarFiscal(const QString &pastaEstacao, const QString &pastaCupons, QString *erro)
{
    const QStringList sql{
        "update loja set cnpj='1222333000181', inscrest='111222333444', inscrmunicipal=''",
        QStringLiteral("insert into sat_config (regtribissqn, indratissqn, cnpj_sh, sign_ac,"
                       " codativacao, ativo, hostname) values (3, 'N', '11111111000191',"
                       " 'ASSINATURA-CAIXA', '', 1, '%1')")
            .arg(LojaDoDia::hostCaixa()),
        "insert into sat_ncm (codigo, descricao, nacionalfederal, estadual, municipal) values"
        " ('21069090', 'preparações', 13.45, 18, 2)",
        "insert into sat_item (id_preco, origem, cst_icms, perc_icms, csosn, cst_pis, perc_pis,"
        " valiq_pis, cst_cofins, perc_cofins, valiq_cofins, ncm, cfop) select id_preco, 0, 0, 18,"
        " -9999, 1, 0.0165, 0, 1, 0.076, 0, '21069090', '5102' from preco",
        QStringLiteral("insert into config (tag, valor) values (3, '%1')").arg(pastaCupons),
        "insert into sat_modpag (id_modopag, id_satcodmodpag) select id_modopag, 1 from modo_pag"
        " where mask=1",
        "insert into sat_modpag (id_modopag, id_satcodmodpag) select id_modopag, 3 from modo_pag"
        " where mask=2"};
    for (const QString &s : sql) {
        QSqlQuery q;
        if (!q.exec(s)) {
            if (erro)
                *erro = s.left(60) + QStringLiteral(": ") + q.lastError().text();
            return false;
        }
    }
    if (!BibliotecasSat::instalar(BibliotecasSat::padrao(), pastaEstacao, "libsat")) {
        if (erro)
            *erro = QStringLiteral("a biblioteca SAT não foi copiada");
        return false;
    }
    return true;
}

void sessao()
{
    LojaDoDia().sessaoDoCaixa();
    gIdPizzaria = Loja;
    gOnlineAberto = true;
    gOnlineAtivo = true;
    gPrimeiraTarefa = false;
    gVersaoApiIfood = QStringLiteral("3");
    gIfoodAtivo = true;
    gIfoodHost = LojaDoDia::hostCaixa();
    gStatusIfood = QStringLiteral("AVAILABLE");
    gIfoodClientId = QStringLiteral("cliente-noite");
    gIfoodClientSecret = QStringLiteral("segredo-noite");
    gIfoodUsuario = QStringLiteral("loja");
    gIfoodSenha = QStringLiteral("senha");
    gTempoEntrega = 40;
    gTempoBalcao = 15;
}

} // namespace LojaDaNoite
