#ifndef PDV_SAT_MEMORIASAT_H
#define PDV_SAT_MEMORIASAT_H

// The standard stand-in's memory: its last sale (for the cancellation), its
// coupon counter and the answers of its last calls (for
// ConsultarNumeroSessao). In memory only, or, with PDV_SAT_ESTADO, in that
// file, read before and written after each call that changes it. Internal
// linkage, as roteiro.h.

#include <QDomDocument>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QString>

namespace {

struct UltimaVenda
{
    QString chave;   // the sale's "Id"
    QString vCFe;
    QDomDocument documento;
};

UltimaVenda &ultimaVenda()
{
    static UltimaVenda venda;
    return venda;
}

int &contadorCupons()
{
    static int contador = 0;
    return contador;
}

// The answers of the last sales by call number, for ConsultarNumeroSessao.
QJsonObject &sessoes()
{
    static QJsonObject s;
    return s;
}
const int kSessoesGuardadas = 50;

// With PDV_SAT_ESTADO the device's memory (coupon counter, last sale, the
// answers of its last sessions) lives in that file, so that it outlives the
// process that called it, as a real device outlives the station's program.
QString arquivoEstado() { return QString::fromLocal8Bit(qgetenv("PDV_SAT_ESTADO")); }

void carregarEstado()
{
    const QString caminho = arquivoEstado();
    if (caminho.isEmpty())
        return;
    QFile arquivo(caminho);
    if (!arquivo.open(QIODevice::ReadOnly))
        return;
    const QJsonObject e = QJsonDocument::fromJson(arquivo.readAll()).object();
    contadorCupons() = e.value(QStringLiteral("contador")).toInt();
    sessoes() = e.value(QStringLiteral("sessoes")).toObject();
    UltimaVenda &u = ultimaVenda();
    u = UltimaVenda();
    u.chave = e.value(QStringLiteral("chave")).toString();
    u.vCFe = e.value(QStringLiteral("vCFe")).toString();
    u.documento.setContent(e.value(QStringLiteral("documento")).toString());
}

void salvarEstado()
{
    const QString caminho = arquivoEstado();
    if (caminho.isEmpty())
        return;
    const UltimaVenda &u = ultimaVenda();
    const QJsonObject e{{"contador", contadorCupons()},
                        {"sessoes", sessoes()},
                        {"chave", u.chave},
                        {"vCFe", u.vCFe},
                        {"documento", u.documento.toString(-1)}};
    QSaveFile arquivo(caminho);
    if (arquivo.open(QIODevice::WriteOnly)) {
        arquivo.write(QJsonDocument(e).toJson());
        arquivo.commit();
    }
}

void guardarSessao(int numero, const QString &resposta)
{
    QJsonObject &s = sessoes();
    s.insert(QString::number(numero), resposta);
    while (s.size() > kSessoesGuardadas)
        s.erase(s.begin());   // any: a stand-in keeps a few
}

} // namespace

#endif
