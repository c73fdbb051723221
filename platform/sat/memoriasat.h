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
#include <QJsonArray>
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
// The sessions' numbers, oldest first: the oldest answer goes first.
QJsonArray &ordemSessoes()
{
    static QJsonArray o;
    return o;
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
    ordemSessoes() = e.value(QStringLiteral("ordem")).toArray();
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
                        {"ordem", ordemSessoes()},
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
    QJsonArray &ordem = ordemSessoes();
    const QString chave = QString::number(numero);
    for (int i = ordem.size() - 1; i >= 0; --i)
        if (ordem.at(i).toString() == chave)
            ordem.removeAt(i);
    s.insert(chave, resposta);
    ordem.append(chave);
    // The oldest go (a state file without the order: those not in it first).
    while (s.size() > kSessoesGuardadas) {
        QString velha;
        for (auto it = s.begin(); it != s.end() && velha.isEmpty(); ++it)
            if (!ordem.contains(it.key()))
                velha = it.key();
        if (velha.isEmpty() && !ordem.isEmpty())
            velha = ordem.first().toString();
        s.remove(velha);
        for (int i = ordem.size() - 1; i >= 0; --i)
            if (ordem.at(i).toString() == velha)
                ordem.removeAt(i);
    }
}

} // namespace

#endif
