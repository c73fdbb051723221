#ifndef DOCUMENTOCFE_H
#define DOCUMENTOCFE_H

// The CF-e requests handed to the SAT device, built from the order, store and
// station rows. Amounts are whole cents and quantities ten-thousandths, so
// the device's own per-item rounding meets the same values.

#include <QDomDocument>
#include <QString>
#include <QVector>

#include <memory>

class Login;
class QAbstractItemModel;
class QSqlQueryModel;

// One sold item of the coupon: the order line that opens it (its first row of
// menu kind 1) with the values of the whole group (flavours and extras).
struct ItemCupom
{
    int linha = 0;            // row of the opening line in the items model
    qint64 hora = 0;
    qint64 quantidade = 0;    // ten-thousandths
    qint64 valorGrupo = 0;    // cents
    qint64 unitario = 0;      // cents: valorGrupo / quantidade
    qint64 valor = 0;         // cents: quantidade x unitario
};

// Running sums of one sale request.
struct TotaisCupom
{
    qint64 itens = 0;         // cents
    // Approximate taxes, in millionths of a cent (rate x value, kept exact).
    qint64 federal = 0;
    qint64 estadual = 0;
    qint64 municipal = 0;

    qint64 federalCentavos() const;
    qint64 estadualCentavos() const;
    qint64 municipalCentavos() const;
    // The sum of the three parts as shown, so the note adds up.
    qint64 impostosCentavos() const;
};

// The models a build fills (each null one is the builder's own): order lines
// (LerItensCupom), order payment (LerPedidoSat), store (LerRestaurante) and
// this station's settings (LerSatConfig, read by the builder only when no
// model is given).
struct ModelosCfe
{
    QSqlQueryModel *itens = nullptr;
    QSqlQueryModel *pedidoSat = nullptr;
    QSqlQueryModel *loja = nullptr;
    QSqlQueryModel *satConfig = nullptr;
};

class DocumentoCfe
{
public:
    enum class Leiaute { V007, V008 };

    explicit DocumentoCfe(Login *login, const ModelosCfe &modelos = ModelosCfe());
    ~DocumentoCfe();
    DocumentoCfe(const DocumentoCfe &) = delete;
    DocumentoCfe &operator=(const DocumentoCfe &) = delete;

    // The layout gVersaoCfe asks for: 0.07 only when it is exactly "0.07".
    static Leiaute leiauteConfigurado();

    // The customer's document as typed and its kind (1 CNPJ, else CPF).
    void setDestinatario(const QString &documento, int tipoDocumento);

    // Sale request; empty when an item has no fiscal classification.
    QString venda(bool semDeclaracao, int idPedido, Leiaute leiaute);
    QString venda008(bool semDeclaracao, int idPedido)
    {
        return venda(semDeclaracao, idPedido, Leiaute::V008);
    }
    QString venda007(bool semDeclaracao, int idPedido)
    {
        return venda(semDeclaracao, idPedido, Leiaute::V007);
    }
    // Cancellation request of the coupon `chave` ("CFe" + its key), written
    // as given.
    QString cancelamento(bool semDeclaracao, const QString &chave);

    // The Daruma framework's items document: dest, a prod and an imposto per
    // line, total and pgto side by side, no root (documentocfe_daruma.cpp).
    QString itensDaruma(int idPedido);

    const TotaisCupom &totais() const { return m_totais; }
    int quantidadeItens() const { return m_quantidadeItens; }
    // vMP of the last sale request, in cents.
    qint64 valorPago() const { return m_valorPago; }

    // The sold items of an order's lines (columns of LerItensCupom, in its
    // order): a line of menu kind 1 with a time value not seen before opens
    // one; further flavours and extras go into its group value.
    static QVector<ItemCupom> itensCupom(const QAbstractItemModel *linhas);
    // Value in cents of the line group with time value `hora`: extras at
    // quantity x price, plus the quantity x flavour price (the average of the
    // flavours with loja.config bit 0x2, else the dearest).
    static qint64 valorGrupo(qint64 hora, const QAbstractItemModel *linhas);

private:
    void lerModelos(int idPedido);
    void identificacao(QDomDocument &doc, QDomElement &infCFe);
    void emitente(QDomDocument &doc, QDomElement &infCFe, Leiaute leiaute);
    // One det per item (documentocfe_itens.cpp); false when an item has no
    // classification.
    bool itens(QDomDocument &doc, QDomElement &infCFe, Leiaute leiaute);
    void total(QDomDocument &doc, QDomElement &infCFe, Leiaute leiaute);
    void pagamento(QDomDocument &doc, QDomElement &infCFe);

    Login *m_login;
    ModelosCfe m_modelos;
    std::unique_ptr<QSqlQueryModel> m_proprios[4];
    std::unique_ptr<QSqlQueryModel> m_codigosPagamento;
    QString m_documento;
    int m_tipoDocumento = 0;
    TotaisCupom m_totais;
    int m_quantidadeItens = 0;
    qint64 m_valorPago = 0;
};

#endif
