#ifndef CONSUMOESTOQUE_H
#define CONSUMOESTOQUE_H

#include <QDate>
#include <QSqlDatabase>
#include <QString>

class Login;

// Brings the consumption logs up to date now (outside the daily run); false
// when nothing could be written (see the debug output).
bool calcularConsumoEstoque(Login *login);

// The consumption log of the order lines: one `relatorio_itens` row per order
// line and one `relatorio_ingredientes` row per recipe ingredient with a stock
// row, each dated by its line's time. Stock is not touched: the sale wrote it
// off when the order was saved. Every line is logged once (its id is part of
// the log): the lines of an order still waiting for acceptance, and of a
// return, stay out; a cancelled order's lines count, as its stock was not
// put back.
//
// A run goes through the lines in batches of at most `linhasPorLote` lines
// (by id), each in a short transaction of its own that reads the orders
// without locking them; the settings rows keep where the pass has gone, so a
// run that failed or stopped midway is taken up where it stopped (the tasks
// tick starts one batch a tick on a thread of its own, ConsumoEmSegundoPlano,
// so a pass over a long history never holds the window).
class ConsumoEstoque
{
public:
    enum Resultado {
        Feito,      // the log is up to date
        EmCurso,    // (loteDoDia) a batch went; the pass goes on at the next call
        JaFeito,    // the day's run had already been made (by this or another station)
        Adiado,     // the station's connection is inside a transaction: next tick
        Falhou      // the batch that failed wrote nothing (those before it stay); erro() says why
    };

    static const int kLinhasPorLote = 5000;

    // Over `db` (by default the station's connection).
    explicit ConsumoEstoque(int linhasPorLote = kLinhasPorLote, const QSqlDatabase &db = QSqlDatabase());
    virtual ~ConsumoEstoque() = default;

    // The day's run: at most one per day for the whole store (its day is kept
    // in a settings row, written with the pass's last batch).
    Resultado executarDia(const QDate &dia);
    // One batch of the day's run: EmCurso until the pass's last batch, which
    // marks the day (Feito).
    Resultado loteDoDia(const QDate &dia);
    // A run whatever the day.
    Resultado executar();

    QString erro() const { return m_erro; }
    // Rows the last run wrote (its committed batches).
    int itens() const { return m_itens; }
    int ingredientes() const { return m_ingredientes; }

protected:
    // Inside each batch's transaction, just before its commit: the batch went
    // through the lines after `apos` up to `ate`.
    virtual void loteGravado(qint64 apos, qint64 ate) { Q_UNUSED(apos) Q_UNUSED(ate) }

private:
    enum Lote { Continua, Fim, DiaJaFeito, Erro };

    Resultado rodar(const QDate *dia, bool umLote);
    Lote lote(const QDate *dia);
    Lote escreverLote(const QDate *dia);
    bool iniciarPassagem(qint64 marca);
    bool registrar(qint64 apos, qint64 ate);
    bool falhar(const QString &erro);

    int m_linhasPorLote;
    QSqlDatabase m_db;
    QString m_erro;
    int m_itens = 0;
    int m_ingredientes = 0;
    int m_itensLote = 0;
    int m_ingredientesLote = 0;
};

#endif
