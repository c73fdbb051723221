#ifndef CONSUMOESTOQUE_H
#define CONSUMOESTOQUE_H

#include <QList>
#include <QMap>
#include <QtGlobal>

class Login;

// Brings stock and the consumption logs up to date with the order lines
// saved since the newest item log row. Nothing starts it.
void calcularConsumoEstoque(Login *login);

// The run in two steps: ler() reads the new order lines and builds the stock
// decreases and the log rows; gravar() writes them in one transaction.
class ConsumoEstoque
{
public:
    struct LinhaLog
    {
        qint64 hora = 0;
        int id = 0;          // id_preco (items) or id_consumivel (ingredients)
        double valor = 0.0;
        double qtde = 0.0;
    };

    // False when there is nothing to consume.
    bool ler();
    // Stock is lowered by the amounts consumed (not set to a value read
    // earlier), so sales made meanwhile on other stations stay counted.
    // Writes nothing while the default connection is inside a transaction.
    bool gravar();

    // Thousandths to take off each stock row, in the order first met.
    const QMap<int, qint64> &baixas() const { return m_baixas; }
    const QList<LinhaLog> &itens() const { return m_itens; }
    const QList<LinhaLog> &ingredientes() const { return m_ingredientes; }

private:
    void baixar(int idEstoque, double quant);

    QList<int> m_ordem;
    QMap<int, qint64> m_baixas;
    QList<LinhaLog> m_itens;
    QList<LinhaLog> m_ingredientes;
};

#endif
