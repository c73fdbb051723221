#ifndef CONSUMOESTOQUE_H
#define CONSUMOESTOQUE_H

#include <QDate>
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
class ConsumoEstoque
{
public:
    enum Resultado {
        Feito,      // the log is up to date
        JaFeito,    // the day's run had already been made (by this or another station)
        Adiado,     // the station's connection is inside a transaction: next tick
        Falhou      // nothing written; erro() says why
    };

    // The day's run: at most one per day for the whole store (its day is kept
    // in a settings row, written in the same transaction as the log).
    Resultado executarDia(const QDate &dia);
    // A run whatever the day.
    Resultado executar();

    QString erro() const { return m_erro; }
    // Rows the last run wrote.
    int itens() const { return m_itens; }
    int ingredientes() const { return m_ingredientes; }

private:
    Resultado rodar(const QDate *dia);
    bool registrar();
    bool falhar(const QString &erro);

    QString m_erro;
    int m_itens = 0;
    int m_ingredientes = 0;
};

#endif
