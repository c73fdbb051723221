/*
 * Carries out the writes of a money movement as a callback inside one transaction, then turns its
 * ending into message boxes and follow-up callbacks. gravar() gets the result from
 * gravarMovimento(), which shows nothing, and deals with a kept or refused one at once. An
 * uncertain one parks the two follow-up callbacks in members and starts the check, whose signal
 * later brings resolvida() to run one of them. There is room for a single parked pair, so screens
 * ask recusar() before starting another movement.
 */
#include "cash/gravacaomovimento.h"

#include "cash/registro.h"
#include "data/conexao.h"
#include "data/tiposimpressao.h"
#include "printing/filaimpressao.h"

#include <QDateTime>
#include <QMessageBox>
#include <QSqlDatabase>
#include <QSqlError>
#include <QWidget>

#include <memory>

ConclusaoVenda::Resultado gravarMovimento(ConclusaoVenda &conclusao, int idPedido,
                                          const EscritaMovimento &escrever, QString *recusa)
{
    QSqlDatabase db = QSqlDatabase::database();
    // `escrever` has to write through this same default connection, or the rollback below would
    // not undo its work.
    if (!db.transaction()) {
        qCWarning(lcCaixa) << "movimento: transação não iniciada" << db.lastError().text();
        return ConclusaoVenda::Recusada;
    }
    if (!escrever(recusa)) {
        db.rollback();
        qCWarning(lcCaixa) << "movimento desfeito, tentativa" << conclusao.chave();
        return ConclusaoVenda::Recusada;
    }
    // The transaction is still open here: concluir() ends it, and its answer, Incerta included, is
    // passed on unchanged.
    return conclusao.concluir(idPedido, {});
}

QString textoPagamentoFeito(const QString &nome, const QuemPagou &feito)
{
    // The three texts go in with a single arg() call, so a name that itself holds "%2" is not
    // expanded again.
    return QStringLiteral("O pagamento de %1 já foi feito por %2 em %3: nada foi gravado.")
        .arg(nome, feito.usuario,
             QDateTime::fromSecsSinceEpoch(feito.horario).toString(QStringLiteral("dd/MM/yy hh:mm")));
}

EscritaMovimento escritaPagamento(std::function<int(QuemPagou *feito)> pagar,
                                  const QString &nome, Login *conexao, const QString &impressora,
                                  qint64 momento)
{
    // Captured by value because the function runs after this one has returned; `conexao` is a bare
    // pointer and must still be alive then.
    return [=](QString *recusa) {
        QuemPagou feito;
        const int id = pagar(&feito);
        if (id == 0) {
            // A non-zero time marks an earlier payment. Otherwise *recusa stays empty and gravar()
            // shows the usual failure message.
            if (feito.horario != 0)
                *recusa = textoPagamentoFeito(nome, feito);
            return false;
        }
        bool falhou = false;
        inserirFilaImpressao(conexao, id, impressora, TipoImpressao::PagtoEntregador, 0, momento,
                             QString(), &falhou);
        // A receipt that could not be queued answers false, which rolls the payment back too:
        // neither is kept without the other.
        return !falhou;
    };
}

GravacaoMovimento::GravacaoMovimento(QWidget *tela, const Textos &textos, int intervaloMs)
    : QObject(tela), m_tela(tela), m_textos(textos), m_verificacao(this, intervaloMs)
{
    connect(&m_verificacao, &VerificacaoPendente::resolvida, this,
            [this](ConclusaoVenda::Verificacao v, std::shared_ptr<ConclusaoVenda>) { resolvida(v); });
}

QString GravacaoMovimento::movimento(bool maiuscula) const
{
    QString texto = m_textos.movimento;
    // The empty test protects the access to the first letter.
    if (maiuscula && !texto.isEmpty())
        texto[0] = texto.at(0).toUpper();
    return texto;
}

QString GravacaoMovimento::gravado() const
{
    return m_textos.feminino ? QStringLiteral("gravada") : QStringLiteral("gravado");
}

bool GravacaoMovimento::recusar()
{
    if (!pendente())
        return false;
    QMessageBox::information(m_tela, m_textos.titulo,
                             QStringLiteral("Ainda não se sabe se %1 foi %2: aguarde a resposta do "
                                            "banco de dados.")
                                 .arg(movimento(false), gravado()));
    return true;
}

ConclusaoVenda::Resultado GravacaoMovimento::gravar(const EscritaMovimento &escrever,
                                                    std::function<void()> aoGravar,
                                                    std::function<void()> aoNaoGravar, int idPedido)
{
    // Shared, since the check goes on using the attempt after gravar() has returned.
    auto conclusao = std::make_shared<ConclusaoVenda>();
    QString recusa;
    const ConclusaoVenda::Resultado resultado =
        gravarMovimento(*conclusao, idPedido, escrever, &recusa);
    switch (resultado) {
    case ConclusaoVenda::Gravada:
        if (aoGravar)
            aoGravar();
        break;
    case ConclusaoVenda::Recusada:
        QMessageBox::critical(m_tela, m_textos.titulo,
                              recusa.isEmpty() ? Conexao::mensagemFalhaGravacao() : recusa);
        if (aoNaoGravar)
            aoNaoGravar();
        break;
    case ConclusaoVenda::Incerta:
        qCWarning(lcCaixa) << "movimento com resultado incerto, tentativa" << conclusao->chave();
        // Parked before the check starts, so that resolvida() finds them whenever the answer
        // comes.
        m_aoGravar = std::move(aoGravar);
        m_aoNaoGravar = std::move(aoNaoGravar);
        QMessageBox::information(m_tela, m_textos.titulo,
                                 QStringLiteral("A conexão com o banco de dados caiu enquanto %1 "
                                                "era %2: verificando se foi %2, aguarde a "
                                                "resposta.")
                                     .arg(movimento(false), gravado()));
        // Checked once the box is closed, so that its answer comes after it.
        m_verificacao.iniciar(conclusao);
        break;
    }
    return resultado;
}

void GravacaoMovimento::resolvida(ConclusaoVenda::Verificacao verificacao)
{
    // Moved to locals and the members cleared first, so a callback that saves again can park new
    // ones without replacing the one running.
    const std::function<void()> aoGravar = std::move(m_aoGravar);
    const std::function<void()> aoNaoGravar = std::move(m_aoNaoGravar);
    m_aoGravar = nullptr;
    m_aoNaoGravar = nullptr;
    // Only Salva counts as kept; any other answer takes the path below, which tells the user to do
    // it again.
    if (verificacao == ConclusaoVenda::Salva) {
        // The callback runs before the box here, so the screen is already updated behind it; when
        // not kept, the box comes first.
        if (aoGravar)
            aoGravar();
        QMessageBox::information(m_tela, m_textos.titulo,
                                 QStringLiteral("%1 foi %2.").arg(movimento(true), gravado()));
        return;
    }
    QMessageBox::critical(m_tela, m_textos.titulo,
                          QStringLiteral("%1 não foi %2: nada foi registrado, faça de novo.")
                              .arg(movimento(true), gravado()));
    if (aoNaoGravar)
        aoNaoGravar();
}
