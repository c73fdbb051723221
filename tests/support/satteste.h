#ifndef SATTESTE_H
#define SATTESTE_H

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

class EstacaoTeste;
class TestDatabase;

// The stand-in device libraries of platform/sat, as the build made them.
namespace BibliotecasSat {
QString padrao();   // libsat
QString daruma();   // libDarumaFramework
QString tanca();    // libtpdll

// Copies a stand-in into `pasta` under the file name the program looks for
// (base "libsat" or "libDarumaFramework"); false when the copy failed.
bool instalar(const QString &origem, const QString &pasta, const QString &base);
// Copies the Tanca stand-in to "<pasta>/libtp650/" under its file name.
bool instalarTanca(const QString &pasta);
}

// The stand-ins' script and call log, in a folder of its own, named in
// PDV_SAT_ROTEIRO and PDV_SAT_REGISTRO while this object lives.
class RoteiroSat
{
public:
    RoteiroSat();
    ~RoteiroSat();
    RoteiroSat(const RoteiroSat &) = delete;
    RoteiroSat &operator=(const RoteiroSat &) = delete;

    bool ok() const { return m_pasta.isValid(); }
    // Replaces the whole script (see platform/sat/README.md).
    bool definir(const QJsonObject &roteiro);
    // Each logged call: the function name, then its arguments in order.
    QList<QStringList> chamadas() const;
    // Only the names of the calls, in order.
    QStringList funcoes() const;
    void limpar();

private:
    QTemporaryDir m_pasta;
    QByteArray m_roteiroAnterior, m_registroAnterior;
    bool m_tinhaRoteiro = false, m_tinhaRegistro = false;
};

// A station for the SAT tests: a fresh database, a station folder made
// current (host "caixa-1"), no PDV_SAT_PASTA, and the stand-ins' script and
// log. The library files are copied in by each test.
class EstacaoSat
{
public:
    EstacaoSat();
    ~EstacaoSat();
    bool ok() const { return m_erro.isEmpty(); }
    QString erro() const { return m_erro; }
    TestDatabase &db() { return *m_db; }
    RoteiroSat &roteiro() { return *m_roteiro; }
    QString pasta() const;
    // Before an emission: the device's script emptied and its log cleared,
    // the library located (gSatAtivo 2), a new empty coupon folder (kept in
    // `cupons`) in gDirCupons, station "caixa-1" in the development
    // environment with layout 0.08, the device free. False when any of it failed.
    bool prepararEmissao(std::unique_ptr<QTemporaryDir> &cupons);

private:
    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<EstacaoTeste> m_estacao;
    std::unique_ptr<RoteiroSat> m_roteiro;
    QString m_erro;
};

// The standard stand-in for a test that keeps its own database and working
// folder: the library in a folder of its own named in PDV_SAT_PASTA and
// chosen (gSatAtivo 2), its script (empty) and log, an empty coupon folder
// in gDirCupons, the development environment (the test kit's activation
// code) and layout 0.08. Undone at the end.
class SatPadraoLocal
{
public:
    SatPadraoLocal();
    ~SatPadraoLocal();
    SatPadraoLocal(const SatPadraoLocal &) = delete;
    SatPadraoLocal &operator=(const SatPadraoLocal &) = delete;

    bool ok() const { return m_ok; }
    RoteiroSat &roteiro() { return m_roteiro; }
    QString pastaCupons() const { return m_cupons.path(); }

private:
    QTemporaryDir m_biblioteca, m_cupons;
    RoteiroSat m_roteiro;
    bool m_ok = false;
};

#endif
