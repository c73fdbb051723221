#ifndef MESASVENDA_H
#define MESASVENDA_H

#include "fechamentofixture.h"
#include "gatilhofalha.h"
#include "modaldriver.h"
#include "testdatabase.h"
#include "vendateste.h"

#include <QDateTime>
#include <QObject>
#include <QString>

#include <memory>

class QAbstractItemModel;
class QTableView;
class QWidget;

// The sales screen's tables tab under test.

// The time the table tests run at (Relogio).
extern const QDateTime kAgoraMesas;

// Bill-closing rows on station `host` (prepararFechamento), table names 1,
// "Varanda" and 3, no change records or order lines; the session as a
// food-service cashier with 3 tables.
bool prepararMesasVenda(TestDatabase &db, const QString &host);

// Replaces the tables, opened an hour before kAgoraMesas: table 1 (occupancy
// 71, order 710 of "Ana") open with its bill printed and no lines; table 2
// (70, order 700 of "Bia", 3 people, discount 2, voucher 1.5) with a
// half-and-half pizza (Calabresa 40, Mussarela 50) and a Catupiry border put
// in together, and two drinks on comanda 101, all entered by user 3, stored
// total 66; number 3 with an unopened (72, order 720) and a closed occupancy.
bool semearMesasVenda(TestDatabase &db);

// The database, session and tables of a table test object: iniciar() once,
// preparar() before each test, limpar() after it.
class FixtureMesasVenda
{
public:
    // A fresh database with the sales catalogue and the made-up staff.
    bool iniciar(QString *erro);
    // prepararMesasVenda on station "caixa-1"; no failing triggers.
    bool preparar();
    // Drops the failing triggers, lets the clock run, the cashier logged again.
    void limpar();

    // The sales screen (a test subclass T of Venda) opened by the cashier under
    // its own modal driver, then the tables of semearMesasVenda (opening the
    // screen rebuilds the unopened tables). *erro says what went wrong.
    template <typename T>
    std::unique_ptr<T> abrir(QString *erro)
    {
        std::unique_ptr<T> v;
        {
            ModalDriver driver;
            v.reset(new T(nullptr));
            if (!driver.ok())
                *erro = driver.relatorio();
        }
        if (erro->isEmpty() && !semearMesasVenda(*m_db))
            *erro = QStringLiteral("semearMesasVenda");
        return v;
    }

    TestDatabase *db() const { return m_db.get(); }
    GatilhosFalha *gatilhos() const { return m_gatilhos.get(); }

private:
    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<GlobaisFechamento> m_globais;
    std::unique_ptr<GatilhosFalha> m_gatilhos;
};

// Base of a table test object: the fixture's iniciar, preparar and limpar run
// as its initTestCase, init and cleanup; abrir() opens the screen (a failure
// is the test's).
class TesteMesasVenda : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

protected:
    std::unique_ptr<VendaTeste> abrir();

    FixtureMesasVenda m_f;
    TestDatabase *m_db = nullptr;
};

QTableView *tabelaMesas(QWidget *venda);
// Selects one cell of the tables list and clicks it, as the cashier does.
void clicarMesa(QWidget *venda, int linha, int coluna = 1);
void selecionarCelulaMesa(QWidget *venda, int linha);
void duploCliqueMesa(QWidget *venda, int linha);
void clicarLinhaMesa(QWidget *venda, int linha);
void duploCliqueLinhaMesa(QWidget *venda, int linha);

// Row of the order line whose item name (column 4) is `nome`; -1 when none.
int linhaDoItem(const QAbstractItemModel *itens, const QString &nome);

#endif
