#ifndef NOTAFORNECEDOR_H
#define NOTAFORNECEDOR_H

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>

class ContasaPagar;
class Entrada;

// The supplier's invoice of the evening (NF-e layout, number 7890): rice and
// steak, paid in two bank-slip duplicates; and the stock clerk's and the
// manager's gestures on it.
namespace NotaFornecedor {

QByteArray xml();

struct Duplicata
{
    QString numero;       // nDup
    QDate vencimento;     // dVenc
    QString valor;        // vDup, as printed on the invoice
};
// The duplicates of the invoice file at `caminho`, in the invoice's order.
QList<Duplicata> duplicatas(const QString &caminho);

// On the goods-receipt screen: the pending entry with the supplier's
// `codigo` opened, our code `nosso` typed, the sale price kept at 0 on the
// keypad, "Ok", the one price line picked and "Gravação de dados Ok!" seen.
void lancarEntrada(Entrada &tela, const QString &codigo, const QString &nosso);

// On the "Cadastro de Contas" tab of "Contas a Pagar": the due date on the
// calendar, `descricao`, "Única", "Boleto", the amount on the keypad, "Novo".
void lancarDuplicata(ContasaPagar &tela, const Duplicata &d, const QString &descricao);

} // namespace NotaFornecedor

#endif
