#include "data/tarefadiaria.h"

#include "data/registro.h"

#include <algorithm>

#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>

namespace {

// The name of a job's turn (TarefaDiaria::Vez): server-wide, so the store's
// database is in it, as stores or tests may share a server.
const char *const kNomeVez = "concat('pdv.tarefa.', :tag, '.', md5(database()))";

// The turns this station holds: the server gives a session a lock it already
// holds again, so a run inside another of the same station is told here.
QSet<int> &vezesTomadas()
{
    static QSet<int> tomadas;
    return tomadas;
}

bool falhou(const QSqlQuery &query, QString *erro)
{
    if (erro)
        *erro = query.lastError().text();
    return false;
}

// Locks the job's row (the first one, as LerConfig reads it); its id and value.
bool travar(int tag, int *id, QString *valor, QString *erro, const QSqlDatabase &db)
{
    QSqlQuery query(db);
    query.prepare(QStringLiteral("select id_config, valor from config where tag=:tag"
                                 " order by id_config limit 1 for update"));
    query.bindValue(QStringLiteral(":tag"), tag);
    if (!query.exec())
        return falhou(query, erro);
    if (!query.next()) {
        if (erro)
            *erro = QStringLiteral("linha %1 de config ausente").arg(tag);
        return false;
    }
    *id = query.value(0).toInt();
    *valor = query.value(1).toString();
    return true;
}

} // namespace

bool TarefaDiaria::garantirLinha(int tag, QString *erro, QSqlDatabase db)
{
    // The schema makes the rows; a plain read takes no lock.
    QSqlQuery query(db);
    query.prepare(QStringLiteral("select 1 from config where tag=:tag limit 1"));
    query.bindValue(QStringLiteral(":tag"), tag);
    if (!query.exec())
        return falhou(query, erro);
    if (query.next())
        return true;

    // A row removed by hand is made again under one named lock for every
    // job's row, so two creators never run their inserts at once: each
    // insert's read locks the gap the other inserts into, even for two tags.
    QSqlQuery vez(db);
    vez.prepare(QStringLiteral("select get_lock(concat('pdv.config.', md5(database())), 10)"));
    if (!vez.exec() || !vez.next())
        return falhou(vez, erro);
    if (vez.value(0).toInt() != 1) {
        if (erro)
            *erro = QStringLiteral("linha %1 de config sendo criada por outra conexão").arg(tag);
        return false;
    }
    query.prepare(QStringLiteral("insert into config (tag, valor) select :tag, '' from dual"
                                 " where not exists (select 1 from config where tag=:tag2)"));
    query.bindValue(QStringLiteral(":tag"), tag);
    query.bindValue(QStringLiteral(":tag2"), tag);
    const bool feito = query.exec() || falhou(query, erro);
    QSqlQuery solta(db);
    solta.prepare(QStringLiteral("select release_lock(concat('pdv.config.', md5(database())))"));
    if (!solta.exec())
        qCWarning(lcDados) << "config" << tag << solta.lastError().text();
    return feito;
}

bool TarefaDiaria::lerTravado(int tag, QString *valor, QString *erro, QSqlDatabase db)
{
    int id = 0;
    return travar(tag, &id, valor, erro, db);
}

QString TarefaDiaria::textoDia(const QDate &dia)
{
    return dia.toString(QStringLiteral("yyyy-MM-dd"));
}

TarefaDiaria::Resultado TarefaDiaria::marcar(int tag, const QDate &dia, QString *erro,
                                             QString *anterior, QSqlDatabase db)
{
    int id = 0;
    QString valor;
    if (!travar(tag, &id, &valor, erro, db))
        return Falhou;
    if (anterior)
        *anterior = valor;
    if (valor == textoDia(dia))
        return JaFeito;
    QSqlQuery query(db);
    query.prepare(QStringLiteral("update config set valor=:dia where id_config=:id"));
    query.bindValue(QStringLiteral(":dia"), textoDia(dia));
    query.bindValue(QStringLiteral(":id"), id);
    if (!query.exec()) {
        falhou(query, erro);
        return Falhou;
    }
    return Reservado;
}

TarefaDiaria::Vez::Vez(int tag) : m_tag(tag)
{
    if (vezesTomadas().contains(tag)) {
        m_estado = Ocupada;
        return;
    }
    QSqlQuery query;
    query.prepare(QStringLiteral("select get_lock(%1, 0)").arg(QLatin1String(kNomeVez)));
    query.bindValue(QStringLiteral(":tag"), tag);
    if (!query.exec() || !query.next() || query.value(0).isNull()) {
        m_erro = query.lastError().text();
        return;
    }
    m_estado = query.value(0).toInt() == 1 ? Tomada : Ocupada;
    if (m_estado == Tomada)
        vezesTomadas().insert(tag);
}

TarefaDiaria::Vez::~Vez()
{
    if (m_estado != Tomada)
        return;
    vezesTomadas().remove(m_tag);
    QSqlQuery query;
    query.prepare(QStringLiteral("select release_lock(%1)").arg(QLatin1String(kNomeVez)));
    query.bindValue(QStringLiteral(":tag"), m_tag);
    if (!query.exec())
        qCWarning(lcDados) << "tarefa diária" << m_tag << query.lastError().text();
}

bool TarefaDiaria::ler(int tag, QString *valor, QString *erro)
{
    if (!garantirLinha(tag, erro))
        return false;
    QSqlQuery query;
    query.prepare(QStringLiteral("select valor from config where tag=:tag order by id_config limit 1"));
    query.bindValue(QStringLiteral(":tag"), tag);
    if (!query.exec())
        return falhou(query, erro);
    *valor = query.next() ? query.value(0).toString() : QString();
    return true;
}

bool TarefaDiaria::gravar(int tag, const QString &valor, QString *erro, QSqlDatabase db)
{
    QSqlQuery query(db);
    query.prepare(QStringLiteral("update config set valor=:valor where tag=:tag order by id_config limit 1"));
    query.bindValue(QStringLiteral(":valor"), valor);
    query.bindValue(QStringLiteral(":tag"), tag);
    return query.exec() || falhou(query, erro);
}

QString TarefaDiaria::textoAtendidos(const QDate &dia, const QSet<int> &atendidos)
{
    QList<int> ids = atendidos.values();
    std::sort(ids.begin(), ids.end());
    QStringList textos;
    for (int id : ids)
        textos << QString::number(id);
    return textoDia(dia) + QLatin1Char(':') + textos.join(QLatin1Char(','));
}

QSet<int> TarefaDiaria::atendidos(const QString &valor, const QDate &dia)
{
    QSet<int> ids;
    const QString prefixo = textoDia(dia) + QLatin1Char(':');
    if (!valor.startsWith(prefixo))
        return ids;
    for (const QString &texto : valor.mid(prefixo.size()).split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        bool ok = false;
        const int id = texto.toInt(&ok);
        if (ok)
            ids.insert(id);
    }
    return ids;
}
