#include "gerenciadorimpressao.h"

#include "core/globais.h"
#include "core/relogio.h"
#include "core/texto.h"
#include "data/queryutility.h"
#include "printing/comandosimpressora.h"
#include "printing/saidaimpressao.h"
#include "printing/serialportwriter.h"
#include "data/tiposimpressao.h"

#include <QDeadlineTimer>
#include <QDebug>
#include <QSqlRecord>

namespace {

// Columns of QueryUtility::LerFilaImpressao.
enum ColunaFila {
    ColPath = 2,
    ColFabricante = 3,
    ColTipo = 5,
    ColNomeSistema = 6,
    ColIdFila = 9,
    ColTexto = 11
};

const int kTipoCaixa = 4;
const int kPrazoSerialMs = 5000;
const int kPrazoRedeMs = 3000;

} // namespace

QByteArray montarTextoLivre(const QString &texto, int modelo, bool html)
{
    if (html) {
        QString pagina = texto.toHtmlEscaped();
        pagina.replace(QLatin1String("\r\n"), QLatin1String("<br>"));
        pagina.replace(QLatin1Char('\n'), QLatin1String("<br>"));
        QByteArray saida = pagina.toUtf8() + "<br>";
        saida = imprimirLinha(gRodapeImpressao, modelo, saida, true);
        return avancarLinhas(modelo, 2, saida, true);
    }
    QByteArray saida = texto.toUtf8();
    saida = alinhamento(modelo, saida, 1, false);
    saida += linhaImpressao(gRodapeImpressao);
    saida = alinhamento(modelo, saida, 0, false);
    saida += linhaImpressao(QString());
    saida += linhaImpressao(QString());
    return cortarPapel(modelo, saida, false);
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
    if (gTipoUsuario != kTipoCaixa || !gTemImpressora)
        return;

    if (!QueryUtility::LerFilaImpressao(m_login, gHostName, &m_modelFila))
        m_modelFila.clear();
    while (m_modelFila.canFetchMore()) {
        const int antes = m_modelFila.rowCount();
        m_modelFila.fetchMore();
        if (m_modelFila.rowCount() == antes)
            break;
    }
    if (m_modelFila.rowCount() > 0)
        QueryUtility::GravarAuditoria(QStringLiteral("mgrPrinters"), false);

    m_serialImpressora.close();
    m_portaSerialAberta.clear();

    for (int linha = 0; linha < m_modelFila.rowCount(); ++linha) {
        const Trabalho trabalho = lerTrabalho(linha);
        const std::optional<QByteArray> saida = renderizar(trabalho);
        if (!saida)
            continue;
        // Nothing to print: consumed without sending a blank page.
        if (saida->isEmpty()) {
            QueryUtility::DeleteFilaImpressao(m_login, trabalho.id);
            continue;
        }
        if (entregar(trabalho, *saida) == Entrega::Entregue)
            QueryUtility::DeleteFilaImpressao(m_login, trabalho.id);
        gImpressoraDesligada = gErroImpressora != 0 ? trabalho.nomeSistema : QString();
    }

    // A connection written to within the last second is closed; an idle one stays.
    if (m_socketImpressora.isOpen() && Relogio::agora() < m_limiteEscritaRede)
        m_socketImpressora.close();
    m_envioRedeLiberado = true;
    if ((gErroImpressora & 1) == 0 && m_contadorFalha > 0)
        --m_contadorFalha;
}

GerenciadorImpressao::Trabalho GerenciadorImpressao::lerTrabalho(int linha) const
{
    const QSqlRecord registro = m_modelFila.record(linha);
    Trabalho trabalho;
    trabalho.linha = linha;
    trabalho.id = registro.value(ColIdFila).toInt();
    const int tipo = registro.value(ColTipo).toInt();
    trabalho.tipo = TipoImpressao::tipo(tipo);
    trabalho.porSetor = TipoImpressao::porSetor(tipo);
    const QStringList caminho = registro.value(ColPath).toString().split(QLatin1Char(':'));
    trabalho.porta = caminho.value(0);
    trabalho.mascara = caminho.size() > 1 ? caminho.at(1).toInt() : SetorPreparo::Cupom;
    trabalho.html = trabalho.porta.isEmpty();
    trabalho.modelo = registro.value(ColFabricante).toInt();
    trabalho.nomeSistema = registro.value(ColNomeSistema).toString();
    return trabalho;
}

// Rendering by kind. Each renderer takes the job row (m_modelFila, trabalho.linha),
// the model and the HTML flag and returns the bytes to print. A kind whose
// renderer lives elsewhere returns nullopt until that renderer is called from
// here, so its jobs stay queued instead of being consumed empty.
std::optional<QByteArray> GerenciadorImpressao::renderizar(const Trabalho &trabalho)
{
    QByteArray saida;
    switch (trabalho.tipo) {
    case TipoImpressao::Pedido:
    case TipoImpressao::ContaMesa:
    case TipoImpressao::Comanda: {
        bool temTicket = false;
        if (trabalho.porSetor) {
            // Preparation tickets only in food service, one per sector of the printer.
            if (gTipoLoja == 0) {
                for (int setor = SetorPreparo::Chapa; setor <= trabalho.mascara; setor *= 2)
                    temTicket = temTicket || (trabalho.mascara & setor) != 0;
            }
        } else {
            temTicket = (trabalho.mascara & SetorPreparo::Cupom) != 0;
        }
        if (!temTicket)
            return saida;
        // Order ticket renderer (montarImpressaoPedido, per sector as above).
        return std::nullopt;
    }
    case TipoImpressao::ExtratoSat:
    case TipoImpressao::CancelamentoSat:
        // CF-e receipt (montarExtratoSat from the XML file of column arquivo).
        return std::nullopt;
    case TipoImpressao::PagtoEntregador:  // montarImpressaoPagtoEntregador, two copies
    case TipoImpressao::Parcela:          // montarImpressaoParcela
    case TipoImpressao::Vale:             // montarImpressaoVale, two copies
    case TipoImpressao::FechamentoCaixa:  // montarImpressaoFechamentoCaixa
    case TipoImpressao::VendasCategoria:  // montarImpressaoVendasCategoria
        return std::nullopt;
    case TipoImpressao::AbrirGaveta:
        return abrirGaveta(trabalho.modelo, saida, trabalho.html);
    case TipoImpressao::TextoLivre:
        return montarTextoLivre(m_modelFila.record(trabalho.linha).value(ColTexto).toString(),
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
