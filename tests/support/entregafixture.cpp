/*
 * Fills the test database with a made-up delivery set-up (store, fees, distance bands, a
 * condominium and streets) and scripts a local HTTP server that answers distance requests. Streets
 * can be keyed in two ways, and gRegistro remembers which one is in force so that chaveRua gives
 * tests the matching key. carregarEntregaFicticia loads the base rows and then applies the default
 * settings through definirRegistro, definirTaxaPorBairro and definirTipoLoja, which tests can call
 * again later to switch one setting.
 */
#include "entregafixture.h"

#include "core/globais.h"
#include "data/configtags.h"
#include "data/queryutility_config.h"
#include "servidorhttp.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <QUrl>
#include <QtDebug>

namespace {

// Shared by definirRegistro, which sets it, and chaveRua, which reads it. It outlives a single
// test until the next load or definirRegistro call.
RegistroRuas gRegistro = RegistroRuas::Dne;

// Stops at the first failing statement and leaves the earlier ones applied. The message keeps only
// the first 60 characters of the SQL, enough to name the table without printing a long insert.
bool executar(const QStringList &sqls, QString *erro = nullptr)
{
    for (const QString &sql : sqls) {
        QSqlQuery q;
        if (!q.exec(sql)) {
            const QString texto = sql.left(60) + QStringLiteral(": ") + q.lastError().text();
            qWarning() << "entregafixture" << texto;
            if (erro)
                *erro = texto;
            return false;
        }
    }
    return true;
}

// Key of each street under RegistroRuas::Cep, by its number under Dne. 5005 has a key here but no
// row in definirRegistro.
const QMap<int, int> kCeps = {{5001, 19990001}, {5002, 19990002}, {5003, 19990101},
                              {5004, 39990001}, {5005, 9990001}};

} // namespace

// Tests should ask for keys through this function and not write them out: street 5001 is 5001
// under Dne and 19990001 under Cep. Under Cep a number that is not in kCeps gives 0.
int chaveRua(int logNu)
{
    return gRegistro == RegistroRuas::Cep ? kCeps.value(logNu) : logNu;
}

bool carregarEntregaFicticia(QString *erro)
{
    // The three entrega rows differ on purpose of value and state: 7001 has a fee of 7.00, 7002
    // has -1, and 7003 has 9.00 but ativo 0. 7003 is also the one with an extracondo row.
    const QStringList sqls = {
        QStringLiteral("delete from entrega"),
        QStringLiteral("insert into entrega (bai_nu_sequencial, loc_nu_sequencial, valor, percentual,"
                       " extra, ativo, valorred) values (7001, 9001, 7.00, 0, 0, 1, 0),"
                       " (7002, 9001, -1, 0, 0, 1, 0), (7003, 9002, 9.00, 0, 0, 0, 0)"),
        QStringLiteral("delete from faixakm"),
        QStringLiteral("insert into faixakm (km, preco) values (3, 4.00), (6, 7.00)"),
        QStringLiteral("delete from extracondo"),
        QStringLiteral("insert into extracondo (bai_nu_sequencial, extra) values (7003, 2.00)"),
        QStringLiteral("delete from rua_condominio"),
        QStringLiteral("delete from condominio"),
        QStringLiteral("insert into condominio (id_condominio, log_nu_sequencial, nome_condo, numero,"
                       " valor, percentual, extra) values (1, 5001, 'Residencial Aurora', '100',"
                       " 3.00, 0, 0)"),
        QStringLiteral("insert into rua_condominio (id_ruacondo, id_condominio, nomerua) values"
                       " (1, 1, 'Alameda Um'), (2, 1, 'Alameda Dois')"),
        QStringLiteral("delete from loja"),
        QStringLiteral("insert into loja (nome, endereco, numero, bairro, cidade, estado, cep,"
                       " facebook, config, taxaextra_condo, coord) values ('Pizzaria Teste',"
                       " 'Rua das Acácias', '1', 'Centro', 'Vila Fictícia', 'SP', '19990001',"
                       " 'chave-mapa', 0, 2.50, '-23.5000,-46.6000')"),
    };
    if (!executar(sqls, erro))
        return false;
    if (!QueryUtility::GravarConfig(TagConfig::precoKm, QStringLiteral("1.50"))
        || !QueryUtility::GravarConfig(TagConfig::kmMinimo, QStringLiteral("5.00"))
        || !QueryUtility::GravarConfig(TagConfig::arredondamento, QStringLiteral("1"))) {
        if (erro)
            *erro = QStringLiteral("config");
        return false;
    }
    // Code that reads the global must see the same amount as taxaextra_condo in the loja row
    // above.
    gTaxaExtraCondo = 2.5;
    // These run last because they update rows inserted above: definirRegistro changes condominio 1
    // and definirTaxaPorBairro changes loja. If one of them fails, the result is false but *erro
    // is not filled in.
    return definirRegistro(RegistroRuas::Dne) && definirTaxaPorBairro(false) && definirTipoLoja(0);
}

bool definirRegistro(RegistroRuas registro)
{
    // Must be set before the rows are built, since chaveRua reads it for every key below.
    gRegistro = registro;
    if (!QueryUtility::GravarConfig(TagConfig::bancoCep, registro == RegistroRuas::Cep
                                                             ? QString::fromLatin1(TagConfig::bancoCepNovo)
                                                             : QString()))
        return false;
    // arg fills the lowest number still open, so the calls below must follow this order. %4 and %5
    // appear twice: "Rua" and "das Acácias" also make up log_nome, "Rua das Acácias". The texts
    // are not escaped, so a street name with an apostrophe would break the statement.
    const QString linha = QStringLiteral(
        "(%1, %2, 0, 0.0, %3, '%4', '%5', '%4 %5', %6, '%7', '%8', %9, '%10')");
    struct Rua {
        int log;
        double km;
        int ativo;
        const char *tipo, *nome;
        int bairro;
        const char *nomeBairro, *cidade;
        int idCidade;
        const char *uf;
    };
    const Rua ruas[] = {
        {5001, 2.5, 1, "Rua", "das Acácias", 7001, "Centro", "Vila Fictícia", 9001, "SP"},
        {5002, -1, 1, "Avenida", "Brasil", 7001, "Centro", "Vila Fictícia", 9001, "SP"},
        {5003, 4.2, 0, "Rua", "São João", 7002, "Jardim das Flores", "Vila Fictícia", 9001, "SP"},
        {5004, 6.0, 1, "Travessa", "do Mirante", 7003, "Alto da Colina", "Serra Inventada", 9002, "MG"},
    };
    QStringList valores;
    for (const Rua &r : ruas)
        valores << linha.arg(chaveRua(r.log)).arg(r.km).arg(r.ativo)
                       .arg(QString::fromUtf8(r.tipo), QString::fromUtf8(r.nome))
                       .arg(r.bairro)
                       .arg(QString::fromUtf8(r.nomeBairro), QString::fromUtf8(r.cidade))
                       .arg(r.idCidade)
                       .arg(QString::fromUtf8(r.uf));
    // The street table is rebuilt under the new keys and condominio 1 is moved to the new key of
    // street 5001; without that update it would point at a street that no longer exists.
    return executar({QStringLiteral("delete from entrega_ruas"),
                     QStringLiteral("insert into entrega_ruas (log_nu_sequencial, valor, percentual,"
                                    " extra, ativo, tipo_log, log_no, log_nome, id_bairro, bairro,"
                                    " cidade, id_cidade, uf) values ")
                         + valores.join(QStringLiteral(", ")),
                     QStringLiteral("update condominio set log_nu_sequencial=%1 where id_condominio=1")
                         .arg(chaveRua(5001))});
}

// Changes one bit and keeps the others. The whole of gLojaConfig is then written to loja, so the
// row also takes on any other bits the global holds and loses its own.
bool definirTaxaPorBairro(bool porBairro)
{
    if (porBairro)
        gLojaConfig |= LojaConfig::entregaPorBairro;
    else
        gLojaConfig &= ~int(LojaConfig::entregaPorBairro);
    return executar({QStringLiteral("update loja set config=%1").arg(gLojaConfig)});
}

bool definirTipoLoja(int tipo)
{
    gTipoLoja = tipo;
    return QueryUtility::GravarConfig(TagConfig::tipoLoja, QString::number(tipo));
}

bool definirChaveDistancia(const QString &chave)
{
    QSqlQuery q;
    q.prepare(QStringLiteral("update loja set facebook=:chave"));
    // A null QString would be bound as SQL NULL; this stores an empty text instead. Binding also
    // lets the key contain quotes.
    q.bindValue(QStringLiteral(":chave"), chave.isNull() ? QStringLiteral("") : chave);
    return q.exec();
}

// For "/merchants/getdistance/A/B%20C/K" the result is "B C". The path is split before it is
// decoded, so a slash inside an address has to arrive as %2F; a bare one makes more than six
// pieces and gives a null string.
QString destinoDistancia(const QByteArray &caminho)
{
    const QList<QByteArray> partes = caminho.split('/');
    // "", "merchants", "getdistance", origin, destination, key
    if (partes.size() != 6 || partes.value(1) != "merchants" || partes.value(2) != "getdistance")
        return QString();
    return QUrl::fromPercentEncoding(partes.value(4));
}

// Each value in porDestino scripts the reply for one decoded destination: "metres|address" for a
// route found, "NOT_FOUND" or "REQUEST_DENIED" for those outcomes, and an empty text for a reply
// left at its defaults. The map is captured by value, so the caller's copy may change or go away
// afterwards.
void responderDistancias(ServidorHttp *servidor, const QMap<QString, QString> &porDestino)
{
    servidor->responderCom([porDestino](const ServidorHttp::Pedido &p) {
        ServidorHttp::Resposta r;
        if (!p.caminho.startsWith("/merchants/getdistance/")) {
            r.status = 404;
            return r;
        }
        const QString destino = destinoDistancia(p.caminho);
        // A destination the test did not script is answered as NOT_FOUND, not as an HTTP error;
        // 404 is kept for other paths.
        const QString roteiro = porDestino.value(destino, QStringLiteral("NOT_FOUND"));
        if (roteiro.isEmpty())
            return r;
        QJsonObject obj;
        if (roteiro == QLatin1String("REQUEST_DENIED")) {
            obj.insert(QStringLiteral("status"), roteiro);
            obj.insert(QStringLiteral("error_message"), QStringLiteral("chave recusada"));
            obj.insert(QStringLiteral("destination_addresses"), QJsonArray());
            obj.insert(QStringLiteral("rows"), QJsonArray());
        } else {
            QJsonObject elemento;
            QJsonArray destinos;
            if (roteiro == QLatin1String("NOT_FOUND")) {
                elemento.insert(QStringLiteral("status"), roteiro);
            } else {
                // "2500|Rua A, 10" gives value 2500, text "2.5 km" and the address "Rua A, 10".
                // Without a "|" the address is empty and the list of destinations stays empty.
                const int metros = roteiro.section(QLatin1Char('|'), 0, 0).toInt();
                // Taking everything from section 1 onwards keeps an address that itself contains
                // "|" whole.
                const QString endereco = roteiro.section(QLatin1Char('|'), 1);
                elemento.insert(QStringLiteral("status"), QStringLiteral("OK"));
                elemento.insert(QStringLiteral("distance"),
                                QJsonObject{{QStringLiteral("text"),
                                             QStringLiteral("%1 km").arg(metros / 1000.0)},
                                            {QStringLiteral("value"), metros}});
                if (!endereco.isEmpty())
                    destinos.append(endereco);
            }
            // The outer status is OK even when the route was not found; that outcome is carried by
            // the status of the element inside rows.
            obj.insert(QStringLiteral("status"), QStringLiteral("OK"));
            obj.insert(QStringLiteral("destination_addresses"), destinos);
            obj.insert(QStringLiteral("rows"),
                       QJsonArray{QJsonObject{{QStringLiteral("elements"), QJsonArray{elemento}}}});
        }
        r.corpo = QJsonDocument(obj).toJson(QJsonDocument::Compact);
        return r;
    });
}
