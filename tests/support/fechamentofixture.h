#ifndef FECHAMENTOFIXTURE_H
#define FECHAMENTOFIXTURE_H

#include "payments/fechamentoconta.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QScopedPointer>
#include <QSqlQueryModel>
#include <QString>
#include <QVariantList>

class TestDatabase;

// The session globals the bill-closing dialog reads, set for a test and put
// back as they were when the object goes away.
class GlobaisFechamento
{
public:
    GlobaisFechamento();
    ~GlobaisFechamento();
    GlobaisFechamento(const GlobaisFechamento &) = delete;
    GlobaisFechamento &operator=(const GlobaisFechamento &) = delete;

private:
    int m_tipoUsuario, m_tipoLoja, m_satAtivo, m_idUsuario, m_modoSpooler;
    bool m_couvertLigado, m_consignacao, m_imprimeCupom;
    double m_valorCouvert;
    QString m_username, m_hostName, m_lojaNome;
};

// A model holding exactly these rows (one QVariant per column), read by the
// dialog by column position as the sales screen's lists are.
QSqlQueryModel *modeloFixo(const QList<QVariantList> &linhas, QObject *pai = nullptr);

// The bill-closing dialog with its calls into other subsystems scripted.
class FechamentoTeste : public FechamentoConta
{
public:
    explicit FechamentoTeste(Login *login = nullptr) : FechamentoConta(login) {}

    // Fiscal coupon: what the emission answers; every call is recorded.
    bool respostaFiscal = true;
    QList<int> pedidosFiscais;
    // Customer picker for an open account: `cliente`, or the real picker.
    ClienteEscolhido cliente;
    int clientesPedidos = 0;
    bool seletorReal = false;

protected:
    bool emitirCupomFiscal(int idPedido, double, const EnderecoImpressora &, bool,
                           const QString &, CupomEmitido *) override
    {
        pedidosFiscais << idPedido;
        return respostaFiscal;
    }
    ClienteEscolhido escolherClienteConta() override
    {
        ++clientesPedidos;
        return seletorReal ? FechamentoConta::escolherClienteConta() : cliente;
    }
};

// Rows most bill-closing tests need: the payment modes Dinheiro (1), Cartão (2),
// Cheque (4), Consignação (8), Carnê (128) and an inactive Caderno (64); brands
// VISA (id 1) and MASTER (id 2); a store "Loja Teste" with taxa_servico
// `taxaServico`; printer EPSON of station CAIXA1 (id 1) routed for place 8 on
// `host`; customers 1 "Ana Cliente" and 2 "Beto Cliente".
bool semearFechamento(TestDatabase &db, double taxaServico, const QString &host);

// semearFechamento on station `host` plus empty orders, tables, payments,
// instalments, print jobs, vouchers, coupons, cashback and settings; the
// session globals as a food-service cashier (id 3, "caio") on `host`, without
// SAT, cover charge or print notices, consignment sales on, store "Loja Teste".
bool prepararFechamento(TestDatabase &db, double taxaServico, const QString &host);

// Replaces the setting of `tag`.
bool gravarConfigTeste(TestDatabase &db, int tag, const QString &valor);

// Table `numMesa` occupied by two, its order of `total` open (ENTRADA): the
// order's id (0 when not written); *idMesa gets the occupancy's.
int abrirContaMesaTeste(TestDatabase &db, int numMesa, double total, int *idMesa = nullptr);

// Customer 1 picked for cashback on order `idPedido` at station `host`, with a
// credit of `credito` earned an hour ago on order 50.
bool creditoNaContaTeste(TestDatabase &db, const QString &host, int idPedido, double credito);

// Picks the entry of the payment-kind combo with this data, as the cashier does.
void escolherFormaPagamento(QWidget *tela, int dado);

// Clicks the named button of a screen.
void clicarBotao(QWidget *tela, const char *nome);

// Base of a bill-closing test object: abrirFechamento() in its initTestCase;
// at cleanupTestCase the model, the session globals and the clock go.
class TesteFechamento : public QObject
{
    Q_OBJECT
public:
    ~TesteFechamento() override;

private slots:
    void cleanupTestCase();

protected:
    // A fresh database (with the made-up staff when `equipe`), the session
    // globals kept to be put back (GlobaisFechamento) and the clock pinned at
    // `agora`; false (with *erro) on failure.
    bool abrirFechamento(const QDateTime &agora, bool equipe, QString *erro);

    QScopedPointer<TestDatabase> m_db;
    QScopedPointer<GlobaisFechamento> m_globais;
    // The list the dialog is opened on, kept while it is open.
    QScopedPointer<QSqlQueryModel> m_modelo;
};

#endif
