// The coupon of an order: the step-by-step sale through the Daruma framework
// and the framework's items document.

#include "fiscal/cupomfiscal.h"

#include "core/dinheiro.h"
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
#include "fiscal/registro.h"

#include <QMessageBox>
#include <QSqlQueryModel>

using namespace DocumentoCfeApoio;

namespace {

class Passos
{
public:
    explicit Passos(QWidget *pai) : m_pai(pai) {}
    // As MensagemRetornoDaruma, through the coupon's boxes.
    int operator()(int retorno, const char *rotulo) const
    {
        qCInfo(lcSat) << "iRetorno " << rotulo << retorno;
        const QString texto = textoRetornoDaruma(retorno);
        if (!texto.isEmpty())
            AvisosCupomAdiados::avisar(m_pai, AvisoCupom{QMessageBox::Information,
                                                         QString::fromLatin1(rotulo), texto});
        return retorno;
    }
    void imposto(const QString &grupo, const QString &parametros, const char *rotulo) const
    {
        (*this)(aCFConfImposto_SAT_Daruma(grupo.toLatin1().constData(), parametros), rotulo);
    }

private:
    QWidget *m_pai;
};

// PIS or COFINS of one line, by its CST.
struct Contribuicao
{
    const char *grupo;    // "PIS", "COFINS"
    const char *rotulos[6];   // aliq, qtde, nt, sn, outr, st
    int cst, percentual, valorUnidade;
    bool cstNoSt;         // COFINSST carries "9999" in its first field, PISST leaves it empty
};

const Contribuicao kPis{"PIS", {"pisaliq", "pisqtde", "pisnt", "pissn", "pisoutr", "pissst"},
                        KCstPis, KPercPis, KValiqPis, false};
const Contribuicao kCofins{"COFINS",
                           {"cofinsaliq", "cofinsqtde", "cofinsnt", "cofinssn", "cofinsoutr",
                            "cofinsst"},
                           KCstCofins, KPercCofins, KValiqCofins, true};

void contribuicao(const Passos &passo, const Contribuicao &c, const QAbstractItemModel *k,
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
        break;
    }
}

void impostos(const Passos &passo, const QAbstractItemModel *k, const QString &quantidade)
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
    const int csosn = valor(k, 0, KCsosn).toInt();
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

int CupomFiscal::emitirDaruma()
{
    const int id = m_idPedido;
    QSqlQueryModel *modeloPedidoSat = &m_pedidoSat;
    QSqlQueryModel *modeloItens = &m_itens;
    QSqlQueryModel *modeloLoja = &m_loja;
    QueryUtility::LerPedidoSat(m_sessao, id, modeloPedidoSat);
    QueryUtility::LerItensCupom(m_sessao, id, modeloItens, 255);
    QueryUtility::LerRestaurante(m_sessao, modeloLoja);
    const Passos passo(m_pai);

    // The document's digits: the device refuses its punctuation.
    passo(aCFAbrir_SAT_Daruma(somenteNumeros(m_documento), "", ""), "CPF");
    passo(regAlterarValor_SAT_Daruma(
              "EMIT\\CNPJ", valor(modeloLoja, 0, 9).toString().rightJustified(14, QLatin1Char('0'))),
          "CNPJ");
    passo(regAlterarValor_SAT_Daruma("EMIT\\IE", valor(modeloLoja, 0, 8).toString()), "IE");
    passo(regAlterarValor_SAT_Daruma("EMIT\\indRatISSQN", QStringLiteral("N")), "indratissqn");
    passo(regAlterarValor_SAT_Daruma("EMIT\\cRegTribISSQN", QStringLiteral("1")), "cregtribissqn");
    passo(regAlterarValor_SAT_Daruma("PROD\\indRegra", QStringLiteral("A")), "indregra");

    QSqlQueryModel classificacao;
    for (const LinhaDaruma &linha : linhasDaruma(modeloItens)) {
        classificacao.clear();
        QueryUtility::LerSatItembyPreco(m_sessao, valor(modeloItens, linha.linha, CIdPreco).toInt(),
                                        &classificacao);
        const QAbstractItemModel *k = &classificacao;
        const QString quantidade = decimalCfe(linha.quantidade, 4);
        impostos(passo, k, quantidade);
        passo(aCFVenderCompleto_SAT_Daruma(
                  valor(k, 0, KPercIcms).toString(), valor(modeloItens, linha.linha, CQtde).toString(),
                  decimalCfe(linha.unitarioCentavos(), 2), QStringLiteral("D$"),
                  QStringLiteral("0,00"), valor(modeloItens, linha.linha, CCodigo).toString(),
                  somenteNumeros(valor(k, 0, KNcm).toString()),
                  valor(k, 0, KCfop).toString().rightJustified(4, QLatin1Char('0')),
                  QStringLiteral("UN"), valor(modeloItens, linha.linha, CNome).toString(), QString()),
              "vendercompleto");
        const qint64 imposto = linha.impostoCentavos(valor(k, 0, KFederal), valor(k, 0, KEstadual),
                                                     valor(k, 0, KMunicipal));
        passo(aCFValorLeiImposto_SAT_Daruma(decimalCfe(imposto, 2)), "leidoimposto");
    }

    passo(aCFTotalizar_SAT_Daruma("D$", decimalCfe(
                                            centavos(valor(modeloPedidoSat, 0, 1)), 2)),
          "totalizar");
    QString forma = QStringLiteral("Dinheiro");
    QString codigoPagamento;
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
    passo(aCFEfetuarPagamento_SAT_Daruma(
              forma, decimalCfe(centavos(valor(modeloPedidoSat, 0, 0)), 2),
              codigoPagamento),
          "efetuarpagamento");

    if (passo(tCFEncerrar_SAT_Daruma("0", "Obrigado. Volte Sempre!!!"), "encerrar") != 1) {
        passo(tCFeCancelar_SAT_Daruma(), "tCFeCancelar_SAT_Daruma");
        return 0;
    }
    QString chave, data;
    passo(rInfoEstendida_SAT_Daruma(QStringLiteral("4"), &chave), "rInfoEstendida_SAT_Daruma");
    passo(rInfoEstendida_SAT_Daruma(QStringLiteral("3"), &data), "rInfoEstendida_SAT_Daruma");
    const QString nome = nomeArquivoCupom(chave);
    guardarEmitido(nome);
    if (!QueryUtility::GravarSatVenda(m_sessao, id, nome, data, 1)) {
        // The device issued it: it is never cancelled for this.
        qCWarning(lcSat) << "cupom Daruma emitido e não registrado, pedido" << id;
        QueryUtility::GravarAuditoria(
            QStringLiteral("Cupom %1 emitido, mas não registrado: pedido %2").arg(nome).arg(id));
        avisar(QMessageBox::Critical, QStringLiteral("Cupom Fiscal"),
               QStringLiteral("Cupom %1 emitido, mas não registrado! Avise o administrador.")
                   .arg(nome));
        return 0;
    }
    return 1;
}

int CupomFiscal::enviarItensDaruma()
{
    DocumentoCfe cfe(m_sessao, modelosCfe());
    cfe.setDestinatario(m_documento, m_tipoDocumento);
    const QString texto = cfe.itensDaruma(m_idPedido);
    qCDebug(lcSat) << "xml dfw itens" << "pedido" << m_idPedido << "tamanho" << texto.size();
    MensagemRetornoDaruma(m_pai, tCFeEnviar_SAT_Daruma(texto),
                          QStringLiteral("tCFeEnviar_SAT_Daruma"));
    return 0;
}
