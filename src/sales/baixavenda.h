#ifndef BAIXAVENDA_H
#define BAIXAVENDA_H

// The stock a saved order takes: the controlled ingredients of every line's
// recipe, then the stock of every line whose own entry controls it, read in
// one statement and written in one, inside the caller's transaction. The lines
// are decided one after another, as a station sells them: a line whose
// ingredients or stock fall short is named and takes nothing; the order then
// fails, and the caller rolls it back. The write-off still refuses a row that
// another station emptied after the read.

#include <QHash>
#include <QString>
#include <QStringList>

class BaixaEstoqueVenda
{
public:
    // The lines of `idPedido` from `primeiraLinha` (id_pedidodetalhe) on: a
    // table's order keeps the lines of earlier rounds, already written off.
    // `nomes`: the name shown for each catalogue entry of those lines.
    BaixaEstoqueVenda(int idPedido, qint64 primeiraLinha, const QHash<int, QString> &nomes);

    enum Resultado { Baixado, Faltou, ErroBanco };
    Resultado baixar();

    // Names of the lines that fell short, each once, in line order.
    QStringList faltas() const { return m_faltas; }
    QString erro() const { return m_erro; }

private:
    struct Parcela;
    bool ler(QList<Parcela> *parcelas);
    void nomear(const QString &nome);

    int m_idPedido;
    qint64 m_primeiraLinha;
    QHash<int, QString> m_nomes;
    QStringList m_faltas;
    QString m_erro;
};

#endif
