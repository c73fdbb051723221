#include "stock/consumoemsegundoplano.h"

#include "data/ajustessessao.h"
#include "data/conexaopropria.h"
#include "data/vigiaservidor.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QThread>

namespace {

// How long the batch waits for a settings row another station's run holds,
// and for an answer of the server (a server gone without a word), seconds.
const int kEsperaLinhaS = 10;
const int kLimiteRespostaS = 30;

// Out of the named list: closing it (a server gone) never holds the lock of
// the list that the window's thread takes at every statement.
void rodarLote(ConsumoEmSegundoPlano::Resultado *r, const ParametrosConexao &p, int linhasPorLote)
{
    QSqlDatabase db = ConexaoPropria(QStringLiteral("QMYSQL"));
    Conexao::aplicarParametros(db, p);
    db.setConnectOptions(db.connectOptions()
                         + QStringLiteral(";MYSQL_OPT_READ_TIMEOUT=%1;MYSQL_OPT_WRITE_TIMEOUT=%1").arg(kLimiteRespostaS));
    if (!db.open()) {
        r->erro = db.lastError().text();
        return;
    }
    // A transaction left idle (the station gone in the middle) is ended by
    // the server, with the settings rows it locked.
    const AjustesSessao::Resultado ajustes = AjustesSessao::aplicar(
        db, {AjustesSessao::variavel(QStringLiteral("lock_wait_timeout"), kEsperaLinhaS),
             AjustesSessao::variavel(QStringLiteral("innodb_lock_wait_timeout"), kEsperaLinhaS),
             AjustesSessao::variavel(QStringLiteral("idle_transaction_timeout"), VigiaServidor::kTransacaoOciosaS)});
    if (ajustes.perdida) {
        r->erro = ajustes.erro.text();
        return;
    }
    ConsumoEstoque consumo(linhasPorLote, db);
    r->estado = consumo.loteDoDia(r->dia);
    r->itens = consumo.itens();
    r->ingredientes = consumo.ingredientes();
    r->erro = consumo.erro();
    db.close();
}

} // namespace

ConsumoEmSegundoPlano::ConsumoEmSegundoPlano(QObject *parent) : QObject(parent)
{
}

ConsumoEmSegundoPlano::~ConsumoEmSegundoPlano()
{
    if (m_thread) {
        m_thread->wait();
        delete m_thread;
    }
}

bool ConsumoEmSegundoPlano::iniciar(const QDate &dia, const ParametrosConexao &p, int linhasPorLote)
{
    if (m_thread)
        return false;
    auto r = std::make_shared<Resultado>();
    r->dia = dia;
    m_thread = QThread::create([r, p, linhasPorLote] { rodarLote(r.get(), p, linhasPorLote); });
    m_emCurso = r;
    // Deleted once it has ended: the window does not wait for its exit.
    connect(m_thread, &QThread::finished, m_thread, &QObject::deleteLater);
    connect(m_thread, &QThread::finished, this, &ConsumoEmSegundoPlano::concluir);
    m_thread->start();
    return true;
}

bool ConsumoEmSegundoPlano::emCurso() const
{
    return m_thread != nullptr;
}

bool ConsumoEmSegundoPlano::retirar(Resultado *r)
{
    if (!m_pronto)
        return false;
    *r = *m_pronto;
    m_pronto.reset();
    return true;
}

void ConsumoEmSegundoPlano::concluir()
{
    m_thread = nullptr;
    m_pronto = std::move(m_emCurso);
    emit terminou();
}
