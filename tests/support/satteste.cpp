#include "satteste.h"

#include "estacaoteste.h"
#include "testdatabase.h"

#include "core/globais.h"
#include "fiscal/bibliotecasat.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>

namespace BibliotecasSat {

QString padrao() { return QStringLiteral(PDV_SAT_PADRAO); }
QString daruma() { return QStringLiteral(PDV_SAT_DARUMA); }
QString tanca() { return QStringLiteral(PDV_SAT_TANCA); }

bool instalar(const QString &origem, const QString &pasta, const QString &base)
{
    const QString destino = QDir(pasta).filePath(QFileInfo(arquivoBibliotecaSat(base)).fileName());
    // QFile::copy refuses to overwrite, so an earlier copy has to go first. The result is ignored
    // because a missing file is the normal case.
    QFile::remove(destino);
    return QFile::copy(origem, destino);
}

bool instalarTanca(const QString &pasta)
{
    QDir dir(pasta);
    if (!dir.mkpath(QStringLiteral("libtp650")))
        return false;
    const QString destino = dir.filePath(QStringLiteral("libtp650/") + QFileInfo(tanca()).fileName());
    QFile::remove(destino);
    return QFile::copy(tanca(), destino);
}

}

namespace {

// Undoes the log's escapes: a backslash followed by n, t or r becomes the control character,
// before anything else it yields that character itself, so a doubled one gives one backslash. A
// lone backslash at the end is kept.
QString desfazer(const QString &campo)
{
    QString t;
    for (int i = 0; i < campo.size(); ++i) {
        const QChar c = campo.at(i);
        if (c != QLatin1Char('\\') || i + 1 == campo.size()) {
            t += c;
            continue;
        }
        const QChar p = campo.at(++i);
        t += p == QLatin1Char('n') ? QChar('\n')
             : p == QLatin1Char('t') ? QChar('\t')
             : p == QLatin1Char('r') ? QChar('\r')
                                     : p;
    }
    return t;
}

} // namespace

// The old values are read before the body overwrites them. The separate flags are needed because
// qgetenv returns an empty array both for an unset variable and for one set to nothing.
RoteiroSat::RoteiroSat()
    : m_roteiroAnterior(qgetenv("PDV_SAT_ROTEIRO")),
      m_registroAnterior(qgetenv("PDV_SAT_REGISTRO")),
      m_tinhaRoteiro(qEnvironmentVariableIsSet("PDV_SAT_ROTEIRO")),
      m_tinhaRegistro(qEnvironmentVariableIsSet("PDV_SAT_REGISTRO"))
{
    qputenv("PDV_SAT_ROTEIRO", QFile::encodeName(m_pasta.filePath(QStringLiteral("roteiro.json"))));
    qputenv("PDV_SAT_REGISTRO", QFile::encodeName(m_pasta.filePath(QStringLiteral("registro.txt"))));
}

RoteiroSat::~RoteiroSat()
{
    if (m_tinhaRoteiro)
        qputenv("PDV_SAT_ROTEIRO", m_roteiroAnterior);
    else
        qunsetenv("PDV_SAT_ROTEIRO");
    if (m_tinhaRegistro)
        qputenv("PDV_SAT_REGISTRO", m_registroAnterior);
    else
        qunsetenv("PDV_SAT_REGISTRO");
}

bool RoteiroSat::definir(const QJsonObject &roteiro)
{
    QFile arquivo(m_pasta.filePath(QStringLiteral("roteiro.json")));
    if (!arquivo.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    // An empty object still writes its braces, so it counts as success.
    return arquivo.write(QJsonDocument(roteiro).toJson()) > 0;
}

QList<QStringList> RoteiroSat::chamadas() const
{
    QList<QStringList> lista;
    QFile arquivo(m_pasta.filePath(QStringLiteral("registro.txt")));
    // Without a log file the result is an empty list, as after limpar.
    if (!arquivo.open(QIODevice::ReadOnly))
        return lista;
    const QString texto = QString::fromUtf8(arquivo.readAll());
    // Lines and fields are split before unescaping; the other way round, a line break or tab
    // inside an argument would be taken for a separator.
    for (const QString &linha : texto.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        QStringList campos;
        for (const QString &campo : linha.split(QLatin1Char('\t')))
            campos << desfazer(campo);
        lista << campos;
    }
    return lista;
}

QStringList RoteiroSat::funcoes() const
{
    QStringList nomes;
    for (const QStringList &c : chamadas())
        nomes << c.value(0);
    return nomes;
}

void RoteiroSat::limpar()
{
    QFile::remove(m_pasta.filePath(QStringLiteral("registro.txt")));
}

// Each step needs the one before it, and a failure leaves the later pointers null: roteiro() may
// be used only when ok() is true.
EstacaoSat::EstacaoSat() : m_db(new TestDatabase)
{
    if (!m_db->ok()) {
        m_erro = m_db->erro();
        return;
    }
    m_estacao.reset(new EstacaoTeste(*m_db, QStringLiteral("caixa-1")));
    if (!m_estacao->ok()) {
        m_erro = QStringLiteral("pasta da estação não criada");
        return;
    }
    qunsetenv("PDV_SAT_PASTA");
    m_roteiro.reset(new RoteiroSat);
    if (!m_roteiro->ok())
        m_erro = QStringLiteral("pasta do roteiro SAT não criada");
}

// Defined here, where the types held by the unique_ptr members are complete. Members die in
// reverse order: the script restores its variables first, the database goes last.
EstacaoSat::~EstacaoSat() = default;

QString EstacaoSat::pasta() const
{
    return m_estacao ? m_estacao->pasta() : QString();
}

bool EstacaoSat::prepararEmissao(std::unique_ptr<QTemporaryDir> &cupons)
{
    if (!m_roteiro->definir(QJsonObject()))
        return false;
    m_roteiro->limpar();
    if (!localizarBibliotecaSat() || gSatAtivo != 2)
        return false;
    // Replacing the pointer deletes the folder of an earlier call. The caller must keep cupons
    // alive as long as gDirCupons is in use.
    cupons.reset(new QTemporaryDir);
    if (!cupons->isValid())
        return false;
    gDirCupons = cupons->path();
    gHostName = QStringLiteral("caixa-1");
    gAmbienteSat = QStringLiteral("DESENVOLVIMENTO");
    gVersaoCfe = QStringLiteral("0.08");
    ::satOcupado = false;
    return true;
}

SatPadraoLocal::SatPadraoLocal()
{
    if (!m_biblioteca.isValid() || !m_cupons.isValid() || !m_roteiro.ok()
        || !m_roteiro.definir(QJsonObject()))
        return;
    qunsetenv("PDV_SAT_PASTA");
    if (!BibliotecasSat::instalar(BibliotecasSat::padrao(), m_biblioteca.path(),
                                  QStringLiteral("libsat")))
        return;
    // Set only after the copy succeeded and before the search for the library that follows; an
    // early return leaves the variable unset and m_ok false.
    qputenv("PDV_SAT_PASTA", QFile::encodeName(m_biblioteca.path()));
    m_ok = localizarBibliotecaSat() && gSatAtivo == 2;
    gDirCupons = m_cupons.path();
    gAmbienteSat = QStringLiteral("DESENVOLVIMENTO");
    gVersaoCfe = QStringLiteral("0.08");
}

// The body runs before the members are destroyed, so the globals are cleared while the folders
// they name still exist.
SatPadraoLocal::~SatPadraoLocal()
{
    qunsetenv("PDV_SAT_PASTA");
    gSatAtivo = 0;
    gDirCupons.clear();
    gAmbienteSat.clear();
}
