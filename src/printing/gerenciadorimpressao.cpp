#include "gerenciadorimpressao.h"

#include "core/globais.h"
#include "core/relogio.h"
#include "core/texto.h"
#include "data/conexao.h"
#include "data/leituramodelo.h"
#include "data/queryutility_auditoria.h"
#include "data/queryutility_impressao.h"
#include "printing/comandosimpressora.h"
#include "printing/extratosat.h"
#include "printing/filaimpressao.h"
#include "printing/saidaimpressao.h"
#include "printing/registro.h"
#include "printing/relatoriosimpressao.h"
#include "printing/serialportwriter.h"
#include "printing/ticketpedido.h"
#include "data/tiposimpressao.h"

#include <QDeadlineTimer>
#include <QDebug>
#include <QSqlRecord>

namespace {

const int kTipoCaixa = 4;
const int kPrazoSerialMs = 5000;
const int kPrazoRedeMs = 3000;

// The last pass could not read this station's queue (until a pass reads it).
bool filaIlegivel = false;

} // namespace

QByteArray montarTextoLivre(const QString &texto, int modelo, bool html)
{
    if (html) {
        QString pagina = texto.toHtmlEscaped();
        pagina.replace(QLatin1String("\r\n"), QLatin1String("<br>"));
        pagina.replace(QLatin1Char('\n'), QLatin1String("<br>"));
        QByteArray saida = pagina.toUtf8() + "<br>";
        if (!gMensagemTicket.isEmpty())
            saida = imprimirLinha(gMensagemTicket, modelo, saida, true);
        return avancarLinhas(modelo, 2, saida, true);
    }
    // The store's own message closes the text, centred.
    QByteArray saida = texto.toUtf8();
    saida = alinhamento(modelo, saida, 1, false);
    if (!gMensagemTicket.isEmpty())
        saida += linhaImpressao(gMensagemTicket);
    saida = alinhamento(modelo, saida, 0, false);
    saida += linhaImpressao(QString());
    saida += linhaImpressao(QString());
    return cortarPapel(modelo, saida, false);
}

QString motivoImpressaoParada()
{
    if (gTemImpressora && gTipoUsuario != kTipoCaixa)
        return QStringLiteral("Impressão parada: esta estação só imprime com um usuário Caixa");
    if (filaIlegivel)
        return QStringLiteral("Não foi possível ler a fila de impressão!!!");
    return QString();
}

GerenciadorImpressao::GerenciadorImpressao(Login *login, QWidget *janela, QObject *parent)
    : QObject(parent),
      m_login(login),
      m_janela(janela),
      m_limiteEscritaRede(Relogio::agora())
{
}

void GerenciadorImpressao::mgrPrinters()
{
    if (gTipoUsuario != kTipoCaixa)
        return;
    // Run from a box of a save in progress, it would print the save's
    // uncommitted jobs (and open the drawer) on the same connection.
    if (Conexao::transacaoAberta())
        return;
    // Runs from a timer on the window's thread: a table a backup holds makes
    // the pass fail at once, tried again at the next tick.
    Conexao::SemEsperaDeBloqueio semEspera;
    // A printer registered for this station after the start (here or at
    // another station) prints without a restart.
    if (!gTemImpressora)
        gTemImpressora = QueryUtility::ExisteImpressoraHost(gHostName);
    if (!gTemImpressora)
        return;

    filaIlegivel = !QueryUtility::LerFilaImpressao(m_login, gHostName, &m_modelFila);
    if (filaIlegivel)
        m_modelFila.clear();
    lerTodasLinhas(&m_modelFila);
    if (m_modelFila.rowCount() > 0)
        QueryUtility::GravarAuditoria(QStringLiteral("mgrPrinters"), false);

    m_serialImpressora.close();
    m_portaSerialAberta.clear();

    if (!filaIlegivel)
        esquecerEntreguesForaDaFila();
    for (int linha = 0; linha < m_modelFila.rowCount(); ++linha) {
        const Trabalho trabalho = lerTrabalho(linha);
        if (m_entreguesNaFila.contains(trabalho.id)) {
            if (QueryUtility::DeleteFilaImpressao(m_login, trabalho.id))
                m_entreguesNaFila.remove(trabalho.id);
            continue;
        }
        const std::optional<QByteArray> saida = renderizar(trabalho);
        if (!saida)
            continue;
        // Nothing to print: consumed without sending a blank page.
        if (saida->isEmpty()) {
            QueryUtility::DeleteFilaImpressao(m_login, trabalho.id);
            continue;
        }
        if (entregar(trabalho, *saida) == Entrega::Entregue
            && !QueryUtility::DeleteFilaImpressao(m_login, trabalho.id)) {
            qCWarning(lcImpressao) << "trabalho" << trabalho.id << "impresso e não retirado da fila";
            m_entreguesNaFila.insert(trabalho.id);
        }
        gImpressoraDesligada = gErroImpressora != 0 ? trabalho.nomeSistema : QString();
    }

    // A connection written to within the last second is closed; an idle one stays.
    if (m_socketImpressora.isOpen() && Relogio::agora() < m_limiteEscritaRede)
        m_socketImpressora.close();
    m_envioRedeLiberado = true;
    if ((gErroImpressora & 1) == 0 && m_contadorFalha > 0)
        --m_contadorFalha;
}

// A job printed here and since taken out of the queue (at a later pass, or
// by someone else) is no longer kept in mind.
void GerenciadorImpressao::esquecerEntreguesForaDaFila()
{
    if (m_entreguesNaFila.isEmpty())
        return;
    QSet<int> naFila;
    for (int linha = 0; linha < m_modelFila.rowCount(); ++linha)
        naFila.insert(m_modelFila.record(linha).value(ColunaFila::IdFila).toInt());
    m_entreguesNaFila.intersect(naFila);
}

GerenciadorImpressao::Trabalho GerenciadorImpressao::lerTrabalho(int linha) const
{
    const QSqlRecord registro = m_modelFila.record(linha);
    Trabalho trabalho;
    trabalho.linha = linha;
    trabalho.id = registro.value(ColunaFila::IdFila).toInt();
    const int tipo = registro.value(ColunaFila::Tipo).toInt();
    trabalho.tipo = TipoImpressao::tipo(tipo);
    trabalho.porSetor = TipoImpressao::porSetor(tipo);
    const QStringList caminho = registro.value(ColunaFila::Path).toString().split(QLatin1Char(':'));
    trabalho.porta = caminho.value(0);
    trabalho.mascara = caminho.size() > 1 ? caminho.at(1).toInt() : SetorPreparo::Cupom;
    trabalho.html = trabalho.porta.isEmpty();
    trabalho.modelo = registro.value(ColunaFila::Fabricante).toInt();
    trabalho.nomeSistema = registro.value(ColunaFila::NomeSistema).toString();
    return trabalho;
}

// Rendering by kind. Each renderer takes the job row (m_modelFila, trabalho.linha),
// the model and the HTML flag and returns the bytes to print. A kind whose
// renderer lives elsewhere returns nullopt until that renderer is called from
// here, so its jobs stay queued instead of being consumed empty; so does a
// ticket whose order could not be read, printed at a later pass.
std::optional<QByteArray> GerenciadorImpressao::renderizar(const Trabalho &trabalho)
{
    QByteArray saida;
    switch (trabalho.tipo) {
    case TipoImpressao::Pedido:
    case TipoImpressao::ContaMesa:
    case TipoImpressao::Comanda: {
        const QString apelido =
            m_modelFila.record(trabalho.linha).value(ColunaFila::Apelido).toString();
        bool lido = true;
        auto ticket = [&](int setor) {
            if (lido)
                lido = montarTicketPedido(m_login, trabalho.linha, &m_modelFila, gLojaNome,
                                          apelido, setor, &saida, trabalho.html, gLojaEndereco,
                                          gLojaFone, gLojaCnpj);
        };
        if (trabalho.porSetor) {
            // Preparation tickets only in food service, one per sector of the printer.
            if (gTipoLoja == 0) {
                for (int bit = 1; bit < 31 && (1 << bit) <= trabalho.mascara; ++bit) {
                    if (trabalho.mascara & (1 << bit))
                        ticket(1 << bit);
                }
            }
        } else if (trabalho.mascara & SetorPreparo::Cupom) {
            ticket(SetorPreparo::Cupom);
        }
        if (!lido) {
            qCWarning(lcImpressao)
                << "trabalho" << trabalho.id << "mantido na fila: a leitura do pedido"
                << m_modelFila.record(trabalho.linha).value(ColunaFila::Pedido).toInt() << "falhou";
            return std::nullopt;
        }
        return saida;
    }
    case TipoImpressao::ExtratoSat:
    case TipoImpressao::CancelamentoSat:
        return montarExtratoSat(
            m_modelFila.record(trabalho.linha).value(ColunaFila::Arquivo).toString(),
            trabalho.tipo, trabalho.modelo, trabalho.html);
    case TipoImpressao::PagtoEntregador: {
        // Two identical copies in one hand-off: one for each side.
        const QByteArray via = montarImpressaoPagtoEntregador(m_login, &m_modelFila, trabalho.linha,
                                                              gLojaNome, QString(), trabalho.html);
        return via + via;
    }
    case TipoImpressao::Vale: {
        const QByteArray via = montarImpressaoVale(m_login, &m_modelFila, trabalho.linha, gLojaNome,
                                                   QString(), trabalho.html);
        return via + via;
    }
    case TipoImpressao::Parcela:
        return montarImpressaoParcela(m_login, &m_modelFila, trabalho.linha, gLojaNome, QString(),
                                      trabalho.html);
    case TipoImpressao::FechamentoCaixa:
        return montarImpressaoFechamentoCaixa(m_login, &m_modelFila, trabalho.linha, gLojaNome,
                                              QString(), trabalho.html);
    case TipoImpressao::VendasCategoria:
        return montarImpressaoVendasCategoria(m_login, &m_modelFila, trabalho.linha, gLojaNome,
                                              QString(), SetorPreparo::Cupom, saida, trabalho.html);
    case TipoImpressao::AbrirGaveta:
        return abrirGaveta(trabalho.modelo, saida, trabalho.html);
    case TipoImpressao::TextoLivre:
        return montarTextoLivre(m_modelFila.record(trabalho.linha).value(ColunaFila::Texto).toString(),
                          trabalho.modelo, trabalho.html);
    default:
        return saida;
    }
}

GerenciadorImpressao::Entrega GerenciadorImpressao::entregar(const Trabalho &trabalho,
                                                             const QByteArray &saida)
{
    if (trabalho.html)
        return entregarSistema(trabalho, saida) ? Entrega::Entregue : Entrega::Mantido;

    switch (tipoPortaImpressora(trabalho.porta)) {
    case TipoPorta::Serial:
        return entregarSerial(trabalho.porta, saida) ? Entrega::Entregue : Entrega::Mantido;
    case TipoPorta::Arquivo:
        return entregarArquivo(trabalho.porta, saida);
    case TipoPorta::Rede:
        return entregarRede(trabalho.porta, saida);
    default:
        return Entrega::Mantido;
    }
}

bool GerenciadorImpressao::entregarSistema(const Trabalho &trabalho, const QByteArray &saida)
{
    // No print dialog in the middle of a pass: a printer needs its system name.
    const int fim = saida.indexOf('\0');
    const bool ok = !trabalho.nomeSistema.isEmpty()
        && imprimirTexto(QString::fromUtf8(fim < 0 ? saida : saida.left(fim)),
                         trabalho.nomeSistema, true, m_janela);
    if (ok)
        funcionou();
    else
        falhou();
    return ok;
}

bool GerenciadorImpressao::entregarSerial(const QString &porta, const QByteArray &saida)
{
    // Each job goes to its own port.
    if (m_serialImpressora.isOpen() && m_portaSerialAberta != porta)
        m_serialImpressora.close();

    SerialPortWriter writer(&m_serialImpressora);
    if (!m_serialImpressora.isOpen()) {
        m_serialImpressora.setPortName(porta);
        m_serialImpressora.setBaudRate(115200);
        m_serialImpressora.open(QIODevice::WriteOnly);
        m_portaSerialAberta = porta;
    }
    writer.write(saida);
    if (writer.status() == 0 && writer.aguardarEnvio(kPrazoSerialMs)) {
        funcionou();
        return true;
    }
    falhou();
    m_serialImpressora.close();
    return false;
}

GerenciadorImpressao::Entrega GerenciadorImpressao::entregarArquivo(const QString &porta,
                                                                    const QByteArray &saida)
{
    const int fd = abrirArquivoImpressora(porta);
    if (fd < 0) {
        falhou();
        return Entrega::Mantido;
    }
    funcionou();
    // After a failure the device is only probed until the countdown has run out.
    if (m_contadorFalha > 0) {
        fecharArquivoImpressora(fd);
        return Entrega::Mantido;
    }
    if (!gravarArquivoImpressora(fd, saida)) {
        falhou();
        return Entrega::Mantido;
    }
    return Entrega::Entregue;
}

GerenciadorImpressao::Entrega GerenciadorImpressao::entregarRede(const QString &porta,
                                                                 const QByteArray &saida)
{
    // One network job per pass bounds how long a pass can block.
    if (!m_envioRedeLiberado)
        return Entrega::Mantido;
    m_envioRedeLiberado = false;

    const QStringList partes = porta.split(QLatin1Char('/'));
    bool portaOk = false;
    const quint16 numero = partes.size() == 2 ? partes.at(1).toUShort(&portaOk) : 0;
    if (!portaOk || numero == 0) {
        falhou();
        m_socketImpressora.abort();
        return Entrega::Mantido;
    }
    const QString host = partes.at(0);

    // Each job goes to its own address.
    if (m_socketImpressora.state() != QAbstractSocket::UnconnectedState
        && (m_socketImpressora.peerName() != host || m_socketImpressora.peerPort() != numero))
        m_socketImpressora.abort();
    if (m_socketImpressora.state() == QAbstractSocket::UnconnectedState)
        m_socketImpressora.connectToHost(host, numero, QIODevice::ReadWrite,
                                         QAbstractSocket::AnyIPProtocol);

    bool ok = m_socketImpressora.waitForConnected(kPrazoRedeMs)
        && m_socketImpressora.write(saida) == saida.size();
    const QDeadlineTimer prazo(kPrazoRedeMs);
    while (ok && m_socketImpressora.bytesToWrite() > 0)
        ok = m_socketImpressora.waitForBytesWritten(int(prazo.remainingTime()));
    if (!ok) {
        falhou();
        m_socketImpressora.abort();
        return Entrega::Mantido;
    }
    funcionou();
    m_limiteEscritaRede = Relogio::agora().addSecs(1);
    return Entrega::Entregue;
}

void GerenciadorImpressao::falhou()
{
    gErroImpressora |= 1;
    m_contadorFalha = 2;
}

void GerenciadorImpressao::funcionou()
{
    gErroImpressora &= ~1;
}
