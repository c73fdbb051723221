#include "lojadanoite.h"

#include "core/globais.h"
#include "support/lojadodia.h"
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
