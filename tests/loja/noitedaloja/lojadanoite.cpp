#include "lojadanoite.h"

#include "core/globais.h"
#include "core/segredo.h"
#include "support/lojadodia.h"
#include "support/testbroker.h"

#include <QSqlError>
#include <QSqlQuery>

namespace LojaDaNoite {

QDateTime noite(int hora, int minuto)
{
    return QDateTime(LojaDoDia::abertura().date(), QTime(hora, minuto));
}

bool montar(const TestBroker &broker, QString *erro)
{
    // host:db:user:password:port:broker host:user:password:port:vhost:key
    const QString token = QStringLiteral("%1:db:dbuser:dbsenha:3306:%2:%3:%4:%5:chave")
                              .arg(TestBroker::host(), TestBroker::usuario(), TestBroker::senha())
                              .arg(TestBroker::porta())
                              .arg(broker.vhost());
    const QString host = LojaDoDia::hostCaixa();
    QSqlQuery q;
    q.prepare(QStringLiteral("insert into pratolivre (pl_user, pl_pass, token, ativo, hostname)"
                             " values ('', '', :token, 1, :host)"));
    q.bindValue(QStringLiteral(":token"), Segredo::guardar(token));
    q.bindValue(QStringLiteral(":host"), host);
    bool ok = q.exec();
    if (ok)
        ok = q.exec(QStringLiteral("insert into lugar_prt (cod_botao, hostname, id_impressora)"
                                   " values (10, '%1', 1)").arg(host));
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
