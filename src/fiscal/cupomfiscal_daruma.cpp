// The coupon of an order: the step-by-step sale through the Daruma framework
// and the framework's items document.

#include "fiscal/cupomfiscal.h"

#include "core/dinheiro.h"
#include "core/globais.h"
#include "core/texto.h"
#include "data/queryutility_auditoria.h"
#include "data/queryutility_config.h"
#include "data/queryutility_leiturapedidos.h"
#include "data/queryutility_sat.h"
#include "fiscal/darumasat.h"
#include "fiscal/documentocfe.h"
#include "fiscal/documentocfe_apoio.h"
#include "fiscal/linhasdaruma.h"
#include "fiscal/nomearquivocupom.h"
#include "fiscal/pendenciasat.h"
#include "fiscal/registro.h"
#include "core/relogio.h"
#include "fiscal/chamadasat.h"
#include "fiscal/cupomtardio.h"

#include <QMessageBox>
#include <QRandomGenerator>
#include <QSqlQueryModel>

#include <functional>
#include <memory>
#include <vector>

using namespace DocumentoCfeApoio;

namespace {

// The framework's steps of one sale, gathered on the window's thread (where
// the database is read) and run in order on the call's own thread; their
// boxes are kept for the window's thread.
class Passos
{
public:
    using Chamada = std::function<int()>;

    // Only stores the step; nothing reaches the framework until executar runs, in the order of
    // these calls.
    void operator()(Chamada chamada, const char *rotulo)
    {
        m_passos.push_back({std::move(chamada), rotulo});
    }
    void imposto(const QString &grupo, const QString &parametros, const char *rotulo)
    {
        // The bytes are captured by value, so constData() still points to living text when the
        // step finally runs.
        const QByteArray g = grupo.toLatin1();
        (*this)([g, parametros] { return aCFConfImposto_SAT_Daruma(g.constData(), parametros); },
                rotulo);
    }
    // A step that fails does not stop the ones after it; its text is collected and the closing
    // call decides whether there is a coupon.
    void executar(QList<AvisoCupom> *avisos) const
    {
        for (const Passo &p : m_passos)
            anotar(p.chamada(), p.rotulo, avisos);
    }
    // As MensagemRetornoDaruma, into `avisos`.
    static int anotar(int retorno, const char *rotulo, QList<AvisoCupom> *avisos)
    {
        qCInfo(lcSat) << "iRetorno " << rotulo << retorno;
        const QString texto = textoRetornoDaruma(retorno);
        if (!texto.isEmpty())
            avisos->append(
                AvisoCupom{QMessageBox::Information, QString::fromLatin1(rotulo), texto});
        return retorno;
    }

private:
    struct Passo
    {
        Chamada chamada;
        // The pointer is stored, not the text, so labels must be string literals or live as long
        // as the steps.
        const char *rotulo;
    };
    std::vector<Passo> m_passos;
};

// What the framework's sale ended with, written on the call's thread.
struct VendaDaruma
{
    // Written on the call's thread and read on the window's thread only after executar reported an
    // answer. After a timeout it belongs to the late callback alone.
    QList<AvisoCupom> avisos;
    bool encerrada = false;
    QString chave, data;
};

// PIS or COFINS of one line, by its CST.
struct Contribuicao
{
    const char *grupo;    // "PIS", "COFINS"
    // The positions are fixed: contribuicao picks a label by index, so the order must match in
    // both tables.
    const char *rotulos[6];   // aliq, qtde, nt, sn, outr, st
    // Column numbers in the classification model, not tax values.
    int cst, percentual, valorUnidade;
    bool cstNoSt;         // COFINSST carries "9999" in its first field, PISST leaves it empty
};

const Contribuicao kPis{"PIS", {"pisaliq", "pisqtde", "pisnt", "pissn", "pisoutr", "pissst"},
                        KCstPis, KPercPis, KValiqPis, false};
const Contribuicao kCofins{"COFINS",
                           {"cofinsaliq", "cofinsqtde", "cofinsnt", "cofinssn", "cofinsoutr",
                            "cofinsst"},
                           KCstCofins, KPercCofins, KValiqCofins, true};

// The CST chooses the group suffix and which fields are filled; fields without a value stay empty
// between their semicolons so that the later ones keep their place. For PIS with CST 49 the step
// is group "PISSN" with "49;", while CST 1 gives "PISALIQ" with the CST, an empty field and the
// percentage.
void contribuicao(Passos &passo, const Contribuicao &c, const QAbstractItemModel *k,
                  const QString &quantidade)
{
    const int cst = valor(k, 0, c.cst).toInt();
    const QString cstTexto = zeros(cst, 2);
    const QString percentual = quatroCasas(valor(k, 0, c.percentual));
    const QString porUnidade = quatroCasas(valor(k, 0, c.valorUnidade));
    const QString g = QLatin1String(c.grupo);
    switch (cst) {
    case 1: case 2: case 5:
        passo.imposto(g + QLatin1String("ALIQ"), QStringLiteral("%1;;%2;").arg(cstTexto, percentual),
                      c.rotulos[0]);
        break;
    case 3:
        passo.imposto(g + QLatin1String("QTDE"),
                      QStringLiteral("%1;%2;%3;").arg(cstTexto, quantidade, porUnidade),
                      c.rotulos[1]);
        break;
    case 4: case 6: case 7: case 8: case 9:
        passo.imposto(g + QLatin1String("NT"), cstTexto + QLatin1Char(';'), c.rotulos[2]);
        break;
    case 49:
        passo.imposto(g + QLatin1String("SN"), cstTexto + QLatin1Char(';'), c.rotulos[3]);
        break;
    case 99:
        passo.imposto(g + QLatin1String("OUTR"),
                      QStringLiteral("%1;;%2;%3;%4;").arg(cstTexto, percentual, quantidade,
                                                          porUnidade),
                      c.rotulos[4]);
        break;
    case 9999:
        passo.imposto(g + QLatin1String("ST"),
                      QStringLiteral("%1;;%2;%3;%4;").arg(c.cstNoSt ? cstTexto : QString(),
                                                          percentual, quantidade, porUnidade),
                      c.rotulos[5]);
        break;
    default:
        // Any other CST queues no step for this contribution.
        break;
    }
}

// Queues the tax steps of one line: ICMS by CST, then by CSOSN, then PIS and COFINS. All read row
// 0 of the line's classification.
void impostos(Passos &passo, const QAbstractItemModel *k, const QString &quantidade)
{
    const int cst = valor(k, 0, KCstIcms).toInt();
    const QString pIcms = quatroCasas(valor(k, 0, KPercIcms));
    switch (cst) {
    case 0: case 20: case 90:
        passo.imposto(QStringLiteral("ICMS00"), QStringLiteral("0;%1;%2;").arg(zeros(cst, 2), pIcms),
                      "icms00");
        break;
    case 40: case 41: case 50: case 60:
        passo.imposto(QStringLiteral("ICMS40"), QStringLiteral("0;%1;").arg(zeros(cst, 2)),
                      "icms40");
        break;
    default:
        break;
    }
    // Tested apart from the CST above. A missing value converts to 0 and matches neither branch.
    const int csosn = valor(k, 0, KCsosn).toInt();
    // These four codes share one group and carry no percentage: 102 gives "0;102;". Code 900 has
    // its own group and adds the ICMS percentage.
    if (csosn == 102 || csosn == 300 || csosn == 400 || csosn == 500)
        passo.imposto(QStringLiteral("ICMSSN102"), QStringLiteral("0;%1;").arg(zeros(csosn, 3)),
                      "icms102");
    else if (csosn == 900)
        passo.imposto(QStringLiteral("ICMSSN900"),
                      QStringLiteral("0;%1;%2;").arg(zeros(csosn, 3), pIcms), "icms900");
    contribuicao(passo, kPis, k, quantidade);
    contribuicao(passo, kCofins, k, quantidade);
}

} // namespace

// Works in three stages. The database is read here and each framework call is stored as a step;
// then the emission's record is written; last, the steps run on the call's own thread while this
// method waits up to the limit. No step may touch the database or this object, because the call
// can outlive both the wait and the coupon.
int CupomFiscal::emitirDaruma()
{
    // emitirPedido reads this flag afterwards, so an earlier emission's timeout must not linger.
    m_semResposta = false;
    const int id = m_idPedido;
    QSqlQueryModel *modeloPedidoSat = &m_pedidoSat;
    QSqlQueryModel *modeloItens = &m_itens;
    QSqlQueryModel *modeloLoja = &m_loja;
    QueryUtility::LerPedidoSat(m_sessao, id, modeloPedidoSat);
    QueryUtility::LerItensCupom(m_sessao, id, modeloItens, 255);
    QueryUtility::LerRestaurante(m_sessao, modeloLoja);
    Passos passo;

    // The document's digits: the device refuses its punctuation.
    const QString documento = somenteNumeros(m_documento);
    passo([documento] { return aCFAbrir_SAT_Daruma(documento, "", ""); }, "CPF");
    // Keeps `chave` and `rotulo` as pointers, so both must be literals; the value is copied.
    const auto registro = [&passo](const char *chave, const QString &valor, const char *rotulo) {
        passo([chave, valor] { return regAlterarValor_SAT_Daruma(chave, valor); }, rotulo);
    };
    // Left-padded with zeros to 14 places, so a stored number of 13 digits gets one zero in front.
    // A longer one is not cut.
    registro("EMIT\\CNPJ",
             valor(modeloLoja, 0, 9).toString().rightJustified(14, QLatin1Char('0')), "CNPJ");
    registro("EMIT\\IE", valor(modeloLoja, 0, 8).toString(), "IE");
    registro("EMIT\\indRatISSQN", QStringLiteral("N"), "indratissqn");
    registro("EMIT\\cRegTribISSQN", QStringLiteral("1"), "cregtribissqn");
    registro("PROD\\indRegra", QStringLiteral("A"), "indregra");

    QSqlQueryModel classificacao;
    for (const LinhaDaruma &linha : linhasDaruma(modeloItens)) {
        // Emptied for each line so that a failed read cannot leave the previous product's taxes in
        // place.
        classificacao.clear();
        QueryUtility::LerSatItembyPreco(m_sessao, valor(modeloItens, linha.linha, CIdPreco).toInt(),
                                        &classificacao);
        const QAbstractItemModel *k = &classificacao;
        const QString quantidade = decimalCfe(linha.quantidade, 4);
        // The line's tax steps are queued ahead of its sale step, and Passos keeps that order.
        impostos(passo, k, quantidade);
        // The eleven entries stand in the order of the call's parameters, a[0] to a[10], so
        // inserting one shifts all those after it. They are copied into the step because the
        // models are refilled for the next line.
        const QStringList a{
            valor(k, 0, KPercIcms).toString(), valor(modeloItens, linha.linha, CQtde).toString(),
            decimalCfe(linha.unitarioCentavos(), 2), QStringLiteral("D$"), QStringLiteral("0,00"),
            valor(modeloItens, linha.linha, CCodigo).toString(),
            somenteNumeros(valor(k, 0, KNcm).toString()),
            valor(k, 0, KCfop).toString().rightJustified(4, QLatin1Char('0')), QStringLiteral("UN"),
            valor(modeloItens, linha.linha, CNome).toString(), QString()};
        passo([a] {
            return aCFVenderCompleto_SAT_Daruma(a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7],
                                                a[8], a[9], a[10]);
        }, "vendercompleto");
        // Worked out from the line's federal, state and municipal rates and queued right after the
        // line it belongs to.
        const QString imposto = decimalCfe(
            linha.impostoCentavos(valor(k, 0, KFederal), valor(k, 0, KEstadual),
                                  valor(k, 0, KMunicipal)),
            2);
        passo([imposto] { return aCFValorLeiImposto_SAT_Daruma(imposto); }, "leidoimposto");
    }

    // Column 1 of the order's row is the total to close with; the amount paid, further down, comes
    // from column 0.
    const QString total = decimalCfe(centavos(valor(modeloPedidoSat, 0, 1)), 2);
    passo([total] { return aCFTotalizar_SAT_Daruma("D$", total); }, "totalizar");
    QString forma = QStringLiteral("Dinheiro");
    QString codigoPagamento;
    // Only type 2 sends a payment code, padded to three places: "1" becomes "001". Types other
    // than 2 and 4 go out as "Dinheiro" with the code empty.
    switch (valor(modeloPedidoSat, 0, 2).toInt()) {
    case 2:
        forma = QStringLiteral("Cartão de Crédito");
        codigoPagamento = valor(modeloPedidoSat, 0, 3).toString().rightJustified(3, QLatin1Char('0'));
        break;
    case 4:
        forma = QStringLiteral("Cheque");
        break;
    default:
        break;
    }
    const QString pago = decimalCfe(centavos(valor(modeloPedidoSat, 0, 0)), 2);
    passo([forma, pago, codigoPagamento] {
        return aCFEfetuarPagamento_SAT_Daruma(forma, pago, codigoPagamento);
    }, "efetuarpagamento");

    // The emission's record: a close or a crash before the answer leaves it
    // for the next start, which asks the framework for its last coupon.
    const PendenciaSat pendencia =
        novaPendencia(int(QRandomGenerator::global()->bounded(1, 65536)));
    // Must come before the first framework call: without the record, an interrupted sale could not
    // be traced at the next start. If it cannot be written, nothing is sent. With no coupon folder
    // set, the sale goes on without a record.
    if (!gDirCupons.isEmpty() && !PendenciasSat::gravar(gDirCupons, pendencia)) {
        avisar(QMessageBox::Warning, QStringLiteral("Cupom Fiscal"),
               QStringLiteral("Não foi possível registrar a emissão na pasta de cupons (%1): "
                              "nenhum cupom foi emitido.")
                   .arg(gDirCupons));
        return 0;
    }

    // Shared ownership keeps the steps and the result alive for the call's thread after a timeout
    // has ended this method. `passo` is moved from below and must not be used again.
    auto venda = std::make_shared<VendaDaruma>();
    auto passos = std::make_shared<Passos>(std::move(passo));
    const auto chamada = [passos, venda] {
        passos->executar(&venda->avisos);
        // Only 1 means the sale closed. Otherwise the open sale is cancelled in the framework, so
        // it does not stay behind for the next one.
        if (Passos::anotar(tCFEncerrar_SAT_Daruma("0", "Obrigado. Volte Sempre!!!"), "encerrar",
                           &venda->avisos)
            != 1) {
            Passos::anotar(tCFeCancelar_SAT_Daruma(), "tCFeCancelar_SAT_Daruma", &venda->avisos);
            return QString();
        }
        // Set before the key and date are asked for, so a failure in those queries does not hide
        // that a coupon was issued.
        venda->encerrada = true;
        Passos::anotar(rInfoEstendida_SAT_Daruma(QStringLiteral("4"), &venda->chave),
                       "rInfoEstendida_SAT_Daruma", &venda->avisos);
        Passos::anotar(rInfoEstendida_SAT_Daruma(QStringLiteral("3"), &venda->data),
                       "rInfoEstendida_SAT_Daruma", &venda->avisos);
        return QString();
    };
    const QString pasta = gDirCupons;
    // Captures copies and no `this`, as the coupon object may be gone when the answer comes.
    const auto tardia = [venda, pendencia, pasta](const QString &) {
        guardarDarumaTardio(venda->encerrada, venda->chave, pendencia, pasta);
    };
    QString nada;
    if (!ChamadaSat::executar(chamada, &nada, tardia)) {
        // From here `venda` must not be read, since the call's thread may still be writing to it.
        m_semResposta = true;
        avisar(QMessageBox::Critical, QStringLiteral("Cupom Fiscal"),
               QStringLiteral("O SAT não respondeu em %1 segundos: nada foi gravado. Se o SAT "
                              "ainda emitir o cupom, ele será cancelado no SAT assim que chegar, "
                              "e você será avisado.")
                   .arg(ChamadaSat::limiteS()));
        return 0;
    }
    // The steps' texts appear only now, on the window's thread, and through avisar, so a live
    // collector keeps them.
    for (const AvisoCupom &a : qAsConst(venda->avisos))
        avisar(a.icone, a.titulo, a.texto);
    if (!venda->encerrada) {
        // No coupon came out, so there is nothing for the next start to look for.
        if (!pasta.isEmpty())
            PendenciasSat::apagar(pasta, pendencia);
        return 0;
    }
    const QString nome = nomeArquivoCupom(venda->chave);
    // Done before the row is written, so that the caller can still cancel the coupon when that
    // write fails.
    guardarEmitido(nome);
    if (!QueryUtility::GravarSatVenda(m_sessao, id, nome, venda->data, 1)) {
        // The device issued it: it is never cancelled for this.
        qCWarning(lcSat) << "cupom Daruma emitido e não registrado, pedido" << id;
        QueryUtility::GravarAuditoria(
            QStringLiteral("Cupom %1 emitido, mas não registrado: pedido %2").arg(nome).arg(id));
        avisar(QMessageBox::Critical, QStringLiteral("Cupom Fiscal"),
               QStringLiteral("Cupom %1 emitido, mas não registrado! Avise o administrador.")
                   .arg(nome));
        // Zero here does not mean that no coupon exists: m_emitido already holds it.
        return 0;
    }
    // No file of it: its record stays until its sale is saved (a crash before
    // the commit leaves it for the next start), or it is cancelled.
    if (!pasta.isEmpty()) {
        PendenciaSat emitida = pendencia;
        // With the key in the record, cancelarEmitido can find it through PendenciasSat::porChave.
        emitida.chave = nome;
        PendenciasSat::gravar(pasta, emitida);
    }
    return 1;
}

// Runs on the call's thread, so it uses no member, no database and no box; the outcome goes to
// CupomTardio::chegou. `pendencia` is its own copy and may be changed freely.
void CupomFiscal::guardarDarumaTardio(bool encerrada, const QString &chave,
                                      PendenciaSat pendencia, const QString &pasta)
{
    const QString nome = nomeArquivoCupom(chave);
    // A closed sale without a usable key is treated like no coupon, since the cancellation needs
    // the key.
    if (!encerrada || nome.isEmpty()) {
        qCWarning(lcSat) << "SAT Daruma respondeu depois do limite sem cupom";
        if (!pasta.isEmpty())
            PendenciasSat::apagar(pasta, pendencia);
        return;
    }
    // Issued for a sale undone: cancelled while it is still the device's last.
    pendencia.tipo = PendenciaSat::Tardio;
    pendencia.chave = nome;
    pendencia.emissao = Relogio::agora();
    // Saved before the cancellation is tried, so a crash in between leaves a record that already
    // names the coupon.
    if (!pasta.isEmpty())
        PendenciasSat::gravar(pasta, pendencia);
    CupomTardio::Resultado t;
    t.chave = nome;
    t.valor = pendencia.valor;
    t.biblioteca = 1;
    // The device gets the key as the framework returned it; `nome` serves the record and the
    // notice.
    const int codigo = tCFeCancelarParametrizado_SAT_Daruma(pendencia.documento, chave);
    t.cancelado = codigo == 1;
    if (t.cancelado) {
        if (!pasta.isEmpty())
            PendenciasSat::apagar(pasta, pendencia);
    } else {
        const QString texto = textoRetornoDaruma(codigo);
        t.motivo = texto.isEmpty() ? QStringLiteral("retorno %1").arg(codigo) : texto;
        // The record stays after a refused cancellation, now with the reason in it.
        pendencia.motivo = t.motivo;
        if (!pasta.isEmpty())
            PendenciasSat::gravar(pasta, pendencia);
    }
    // Reached for both outcomes; t.cancelado and t.motivo tell them apart.
    CupomTardio::chegou(t);
}

int CupomFiscal::enviarItensDaruma()
{
    DocumentoCfe cfe(m_sessao, modelosCfe());
    cfe.setDestinatario(m_documento, m_tipoDocumento);
    const QString texto = cfe.itensDaruma(m_idPedido);
    qCDebug(lcSat) << "xml dfw itens" << "pedido" << m_idPedido << "tamanho" << texto.size();
    // Runs directly on the calling thread without the time limit of ChamadaSat, so it blocks until
    // the framework returns. The framework's number is only shown, not passed on.
    MensagemRetornoDaruma(m_pai, tCFeEnviar_SAT_Daruma(texto),
                          QStringLiteral("tCFeEnviar_SAT_Daruma"));
    return 0;
}
