#include "fiscal/acertosat.h"

#include "core/globais.h"
#include "core/relogio.h"
#include "data/queryutility_auditoria.h"
#include "data/queryutility_sat.h"
#include "fiscal/chamadasat.h"
#include "fiscal/cupomfiscal.h"
#include "fiscal/cupomtardio.h"
#include "fiscal/cuponsemverificacao.h"
#include "fiscal/darumasat.h"
#include "fiscal/nomearquivocupom.h"
#include "fiscal/pendenciasat.h"
#include "fiscal/registro.h"
#include "fiscal/satpadrao.h"

#include <QMessageBox>
#include <QPushButton>
#include <QRandomGenerator>
#include <QSet>

#include <memory>

namespace {

const QString kTitulo = QStringLiteral("Cupom Fiscal");
const QString kFormato = QStringLiteral("dd/MM/yyyy hh:mm:ss");

// The device's session answer code when it has no such call.
const int kSessaoInexistente = 11003;
// How far the device's clock may lag the station's.
const int kFolgaRelogioS = 120;

void avisar(QWidget *pai, QMessageBox::Icon icone, const QString &titulo, const QString &texto)
{
    QMessageBox caixa(icone, titulo, texto, QMessageBox::Ok, pai);
    caixa.exec();
}

// "venda do pedido 12, de R$ 40,00, iniciada em ...": "a " or "da " before it.
QString venda(const PendenciaSat &p)
{
    return QStringLiteral("venda do pedido %1, de %2, iniciada em %3")
        .arg(p.pedido)
        .arg(PendenciasSat::reais(p.valor), p.momento.toString(kFormato));
}

QString cupomDe(const PendenciaSat &p)
{
    return QStringLiteral("o cupom fiscal%1 de %2 (%3)")
        .arg(p.numero.isEmpty() ? QString() : QStringLiteral(" nº %1").arg(p.numero),
             PendenciasSat::reais(p.valor), p.chave);
}

// A device call off the window's thread, within the device's limit; false
// when it did not answer in time (its late answer goes to `tardia`).
bool chamar(const std::function<QString()> &chamada, QString *resposta,
            const std::function<void(const QString &)> &tardia = {})
{
    return ChamadaSat::executar(chamada, resposta, tardia);
}

bool temVenda(const QString &chave, bool *lido)
{
    QSet<QString> registrados;
    *lido = QueryUtility::LerSatVendaArquivos({chave}, &registrados);
    return *lido && registrados.contains(chave);
}

// When the device cannot say: which coupon to look for. The record goes
// once the cashier has checked it.
bool perguntarConferido(QWidget *pai, const PendenciaSat &p)
{
    QMessageBox caixa(QMessageBox::Warning, kTitulo,
                      QStringLiteral("O programa foi fechado durante a emissão do cupom fiscal "
                                     "da %1, antes da resposta do SAT, e o SAT não informa se o "
                                     "emitiu.\n\nConfira no SAT se há um cupom de %2 emitido em "
                                     "%3 ou logo depois: se houver, ele não tem venda gravada e "
                                     "deve ser cancelado no SAT (até 30 minutos depois da "
                                     "emissão) ou junto à SEFAZ.\n\nAté a conferência, esta "
                                     "estação não emite cupom fiscal.")
                          .arg(venda(p), PendenciasSat::reais(p.valor),
                               p.momento.toString(kFormato)),
                      QMessageBox::NoButton, pai);
    QPushButton *conferido =
        caixa.addButton(QStringLiteral("Conferido"), QMessageBox::AcceptRole);
    caixa.addButton(QStringLiteral("Depois"), QMessageBox::RejectRole);
    caixa.exec();
    if (caixa.clickedButton() != conferido)
        return false;
    QueryUtility::GravarAuditoria(
        QStringLiteral("Emissão sem resposta do pedido %1 conferida no SAT pelo usuário")
            .arg(p.pedido));
    return true;
}

void avisarSemConferencia(QWidget *pai, const PendenciaSat &p, const QString &motivo)
{
    avisar(pai, QMessageBox::Critical, kTitulo,
           QStringLiteral("Não foi possível conferir no SAT a emissão do cupom fiscal da %1, "
                          "que ficou sem resposta quando o programa foi fechado:\n%2\n\nEntre de "
                          "novo no sistema (ou abra o Caixa) para conferi-la: até lá, esta "
                          "estação não emite cupom fiscal.")
               .arg(venda(p), motivo));
}

// The outcome of a coupon the device issued for a sale not saved
// (`antesDaGravacao`: issued in time, the program ended before the sale's commit).
void avisarCupom(QWidget *pai, const PendenciaSat &p, bool cancelado, const QString &motivo,
                 bool antesDaGravacao = false)
{
    if (cancelado) {
        // A late coupon's answer came; only an emission's never did.
        QString porque;
        if (antesDaGravacao)
            porque = QStringLiteral(" (o programa foi fechado antes de gravá-la)");
        else if (p.tipo != PendenciaSat::Tardio)
            porque = QStringLiteral(" (o programa foi fechado antes da resposta dele)");
        avisar(pai, QMessageBox::Information, kTitulo,
               QStringLiteral("O SAT emitiu %1 para a %2, que não foi gravada%3. O cupom foi "
                              "cancelado no SAT: faça a venda de novo, se ainda for o caso.")
                   .arg(cupomDe(p), venda(p), porque));
        return;
    }
    if (Relogio::agora() >= p.limiteCancelamento()) {
        // Past the device's 30 minutes: nothing more to try here.
        PendenciasSat::apagar(gDirCupons, p);
        avisar(pai, QMessageBox::Critical, QStringLiteral("Erro no Cancelamento do Cupom"),
               QStringLiteral("O SAT emitiu %1 para a %2, que não foi gravada, e não o "
                              "cancelou:\n%3\nO SAT só cancela a sua última venda até 30 "
                              "minutos depois da emissão, e esse prazo passou: cancele-o junto à "
                              "SEFAZ ou peça ao contador da loja.")
                   .arg(cupomDe(p), venda(p), motivo));
        return;
    }
    avisar(pai, QMessageBox::Critical, QStringLiteral("Erro no Cancelamento do Cupom"),
           QStringLiteral("O SAT emitiu %1 para a %2, que não foi gravada, e não o "
                          "cancelou:\n%3\nCancele-o em \"Cupons sem venda\" (possível até %4): "
                          "até lá, esta estação não emite cupom fiscal.")
               .arg(cupomDe(p), venda(p), motivo,
                    p.limiteCancelamento().toString(QStringLiteral("hh:mm"))));
}

// The coupon's cancellation did not answer in time; its answer is told when it comes.
void avisarCancelamentoSemResposta(QWidget *pai, const PendenciaSat &p, bool semRespostaDaEmissao)
{
    avisar(pai, QMessageBox::Critical, QStringLiteral("Erro no Cancelamento do Cupom"),
           QStringLiteral("O SAT emitiu %1 para a %2, que não foi gravada%3, e não respondeu ao "
                          "cancelamento em %4 segundos. Você será avisado quando ele responder; "
                          "até lá, esta estação não emite cupom fiscal.")
               .arg(cupomDe(p), venda(p),
                    semRespostaDaEmissao
                        ? QStringLiteral(" (o programa foi fechado antes da resposta dele)")
                        : QString())
               .arg(ChamadaSat::limiteS()));
}

bool acertarTardio(QWidget *pai, PendenciaSat p);

// Standard library: the device's answer to the emission's call.
bool acertarEmissaoPadrao(QWidget *pai, const PendenciaSat &p)
{
    CupomFiscal fiscal(nullptr, pai);
    const CupomEmitido base = fiscal.emitidoSemPedido(CupomTardio::kMarcaChave, p.documento);
    const QString codigo = base.codigoAtivacao;
    const int consulta = int(QRandomGenerator::global()->bounded(65536));
    QString resposta;
    if (!chamar([=] { return ConsultarNumeroSessao(consulta, codigo, p.sessao); }, &resposta)) {
        avisarSemConferencia(pai, p, QStringLiteral("O SAT não respondeu em %1 segundos.")
                                         .arg(ChamadaSat::limiteS()));
        return false;
    }
    if (resposta == kSatSemBiblioteca) {
        if (!perguntarConferido(pai, p))
            return false;
        return PendenciasSat::apagar(gDirCupons, p);
    }
    const RespostaSat r = lerRespostaSat(resposta);
    qCInfo(lcSat) << "emissão sem resposta, sessão" << p.sessao << "o SAT diz" << r.codigo;
    if (r.codigo == kSessaoInexistente || (r.codigo / 1000 == 6 && r.codigo != 6000
                                           && r.codigo != 6098)) {
        // The device issued nothing for it.
        return PendenciasSat::apagar(gDirCupons, p);
    }
    if (r.codigo != 6000) {
        avisarSemConferencia(pai, p, (CupomFiscal::mensagemErroSat(r.campos.value(1))
                                      + QLatin1Char('\n') + r.mensagem)
                                         .trimmed());
        return false;
    }
    // The device issued it. Kept with its sale when that was saved after all.
    const QString chave = nomeArquivoCupom(r.campos.value(8));
    bool lido = false;
    if (!chave.isEmpty() && temVenda(chave, &lido))
        return PendenciasSat::apagar(gDirCupons, p);
    if (!lido) {
        avisarSemConferencia(pai, p, QStringLiteral("O banco de dados não respondeu."));
        return false;
    }
    const CupomTardio::Contexto contexto{gDirCupons, codigo, base.pedidoCancelamento, p};
    auto resultado = std::make_shared<CupomTardio::Resultado>();
    auto houve = std::make_shared<bool>(false);
    QString fim;
    // Its file, then its cancellation, on the call's own thread: a late end
    // still writes the record's new state, and is told as a late coupon is.
    if (!chamar(
            [=] {
                *houve = CupomFiscal::guardarRespostaTardia(resposta, contexto, resultado.get());
                return QString();
            },
            &fim,
            [resultado, houve](const QString &) {
                if (*houve)
                    CupomTardio::chegou(*resultado);
            })) {
        // The coupon is known (its record says which): only its cancellation is awaited.
        PendenciaSat cupom = p;
        for (const PendenciaSat &q : PendenciasSat::ler(gDirCupons)) {
            if (q.sessao == p.sessao && q.tipo == PendenciaSat::Tardio)
                cupom = q;
        }
        avisarCancelamentoSemResposta(pai, cupom, true);
        return false;
    }
    if (!*houve)
        return true;
    PendenciaSat cupom = p;
    cupom.chave = resultado->chave;
    cupom.numero = resultado->numero;
    cupom.valor = resultado->valor;
    cupom.emissao = QDateTime::fromString(r.dataHora, QStringLiteral("yyyyMMddhhmmss"));
    avisarCupom(pai, cupom, resultado->cancelado, resultado->motivo, !p.chave.isEmpty());
    return resultado->cancelado;
}

// Daruma: the framework's last coupon. Issued at or after the emission's
// start (give or take the device's clock) and without a sale, it is the
// emission's: no other coupon sale ran at this station since.
bool acertarEmissaoDaruma(QWidget *pai, PendenciaSat p)
{
    struct Ultimo
    {
        QString chave, data;
    };
    auto ultimo = std::make_shared<Ultimo>();
    QString retorno;
    if (!chamar(
            [ultimo] {
                const int r = rInfoEstendida_SAT_Daruma(QStringLiteral("4"), &ultimo->chave);
                if (r != 1)
                    return QString::number(r);
                return QString::number(
                    rInfoEstendida_SAT_Daruma(QStringLiteral("3"), &ultimo->data));
            },
            &retorno)) {
        avisarSemConferencia(pai, p, QStringLiteral("O SAT não respondeu em %1 segundos.")
                                         .arg(ChamadaSat::limiteS()));
        return false;
    }
    if (retorno.toInt() == kDarumaSemFuncao) {
        if (!perguntarConferido(pai, p))
            return false;
        return PendenciasSat::apagar(gDirCupons, p);
    }
    if (retorno.toInt() != 1) {
        avisarSemConferencia(pai, p, textoRetornoDaruma(retorno.toInt()));
        return false;
    }
    const QString nome = nomeArquivoCupom(ultimo->chave);
    const QDateTime emissao =
        QDateTime::fromString(ultimo->data, QStringLiteral("yyyyMMddhhmmss"));
    if (nome.isEmpty() || !emissao.isValid() || emissao < p.momento.addSecs(-kFolgaRelogioS))
        return PendenciasSat::apagar(gDirCupons, p);   // no coupon since
    bool lido = false;
    if (temVenda(nome, &lido))
        return PendenciasSat::apagar(gDirCupons, p);
    if (!lido) {
        avisarSemConferencia(pai, p, QStringLiteral("O banco de dados não respondeu."));
        return false;
    }
    p.tipo = PendenciaSat::Tardio;
    p.chave = nome;
    p.emissao = emissao;
    PendenciasSat::gravar(gDirCupons, p);
    return acertarTardio(pai, p);
}

// A late coupon not cancelled: cancelled now while the device still can.
bool acertarTardio(QWidget *pai, PendenciaSat p)
{
    if (Relogio::agora() >= p.limiteCancelamento()) {
        qCWarning(lcSat) << "cupom tardio" << p.chave << "fora do prazo de cancelamento";
        avisarCupom(pai, p, false, p.motivo);
        return true;
    }
    CupomFiscal fiscal(nullptr, pai);
    CupomEmitido emitido = fiscal.emitidoSemPedido(p.chave, p.documento);
    emitido.biblioteca = p.biblioteca;
    // A cancellation whose answer never came (the program ended during it):
    // the device says whether it cancelled.
    if (p.biblioteca == 2 && p.sessaoCancelamento > 0) {
        const QString codigo = emitido.codigoAtivacao;
        const int consulta = int(QRandomGenerator::global()->bounded(1, 65536));
        const int sessao = p.sessaoCancelamento;
        QString resposta;
        const bool respondeu = chamar(
            [=] { return ConsultarNumeroSessao(consulta, codigo, sessao); }, &resposta);
        const RespostaSat r = lerRespostaSat(resposta);
        if (respondeu && r.codigo == 7000) {
            QString nome, caminho;
            if (!CupomFiscal::gravarDocumentoEm(gDirCupons, r.documento, &nome, &caminho))
                qCWarning(lcSat) << "cancelamento do cupom" << p.chave << "sem arquivo";
            QueryUtility::GravarAuditoria(
                QStringLiteral("Cupom %1 sem venda cancelado no SAT").arg(p.chave));
            PendenciasSat::apagar(gDirCupons, p);
            avisarCupom(pai, p, true, QString());
            return true;
        }
    }
    // The record says the cancellation runs before it is sent: an answer
    // past the limit is then the only one that writes it again.
    p.sessaoCancelamento = int(QRandomGenerator::global()->bounded(1, 65536));
    const QString motivoAnterior = p.motivo;
    p.motivo = CupomTardio::textoCancelamentoSemResposta();
    PendenciasSat::gravar(gDirCupons, p);
    const QString pasta = gDirCupons;
    // A late answer is told as a late coupon's is.
    const auto tardia = [pasta, p](bool cancelado, const QString &motivo) {
        CupomTardio::Resultado r;
        r.chave = p.chave;
        r.numero = p.numero;
        r.valor = p.valor;
        r.biblioteca = p.biblioteca;
        r.cancelado = cancelado;
        r.motivo = motivo;
        PendenciaSat q;
        if (!cancelado && PendenciasSat::porChave(pasta, p.chave, &q)) {
            q.motivo = motivo;
            PendenciasSat::gravar(pasta, q);
        }
        CupomTardio::chegou(r);
    };
    QString motivo;
    const bool cancelado =
        CupomFiscal::cancelarEmitido(emitido, &motivo, p.sessaoCancelamento, tardia);
    if (cancelado) {
        QueryUtility::GravarAuditoria(
            QStringLiteral("Cupom %1 sem venda cancelado no SAT").arg(p.chave));
        PendenciasSat::apagar(gDirCupons, p);
    } else if (motivo != CupomFiscal::textoCancelamentoSemResposta()) {
        // Answered: the device's reason. Still running: its late answer writes it.
        p.motivo = motivo.isEmpty() ? motivoAnterior : motivo;
        PendenciasSat::gravar(gDirCupons, p);
    }
    if (!cancelado && motivo == CupomFiscal::textoCancelamentoSemResposta())
        avisarCancelamentoSemResposta(pai, p, false);
    else
        avisarCupom(pai, p, cancelado, motivo);
    return cancelado;
}

} // namespace

bool AcertoSat::acertar(QWidget *pai)
{
    if (gDirCupons.isEmpty() || ChamadaSat::pendente())
        return PendenciasSat::ler(gDirCupons).isEmpty();
    bool livre = true;
    for (const PendenciaSat &p : PendenciasSat::ler(gDirCupons)) {
        // Its sale's commit has an unknown outcome: the sale may still stand.
        if (!p.chave.isEmpty() && CuponsEmVerificacao::contem(p.chave)) {
            livre = false;
            continue;
        }
        qCInfo(lcSat) << "acertando o registro da sessão" << p.sessao << "pedido" << p.pedido;
        bool resolvido = false;
        if (p.tipo == PendenciaSat::Tardio)
            resolvido = acertarTardio(pai, p);
        else if (p.biblioteca == 1)
            resolvido = acertarEmissaoDaruma(pai, p);
        else
            resolvido = acertarEmissaoPadrao(pai, p);
        livre = livre && resolvido;
    }
    return PendenciasSat::ler(gDirCupons).isEmpty();
}
