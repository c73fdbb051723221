#ifndef RELATORIOSIMPRESSAO_H
#define RELATORIOSIMPRESSAO_H

// Receipts and reports of the print queue, one renderer per job kind:
// relatoriocaixa.cpp (cash-session report, kind 10), recibosimpressao.cpp
// (instalment 8, staff vale 9, courier or waiter payment 6) and
// vendascategoria.cpp (sales by category, 12). Each reads its record by the id
// in the job's `pedido` column (the instalment receipt also `nummesa`) from the
// jobs model of QueryUtility::LerFilaImpressao.

#include <QByteArray>
#include <QString>

class Login;
class QSqlQueryModel;

QByteArray montarImpressaoFechamentoCaixa(Login *login, QSqlQueryModel *fila, int linha,
                                          const QString &nomeLoja, const QString &apelido,
                                          bool html);

QByteArray montarImpressaoParcela(Login *login, QSqlQueryModel *fila, int linha,
                                  const QString &nomeLoja, const QString &apelido, bool html);
QByteArray montarImpressaoVale(Login *login, QSqlQueryModel *fila, int linha,
                               const QString &nomeLoja, const QString &apelido, bool html);
QByteArray montarImpressaoPagtoEntregador(Login *login, QSqlQueryModel *fila, int linha,
                                          const QString &nomeLoja, const QString &apelido,
                                          bool html);

// The session's id, opening and closing times (epoch seconds), and the four
// date and time texts of them. True when the query ran.
bool lerFechamentoCaixa(Login *login, int idFechamento, QSqlQueryModel *model);
// The same columns for the last `limite` sessions, newest first; the model
// shows no rows when the query failed.
bool lerUltimosFechamentos(Login *login, int limite, QSqlQueryModel *model);
// Units sold per category and size ("Categoria", "Tamanho", "Total") in the
// session, smallest total first; the lines of every cashier count, of sold
// orders only (QueryUtility::condicaoPedidoVendido). Equal times
// (a session not signed yet) count every line after the opening; otherwise the
// lines between the session's own opening and closing. True when the query ran.
bool lerVendasCategoria(Login *login, int idFechamento, qint64 abertura, qint64 fechamento,
                        QSqlQueryModel *model);
// The sales-by-category report appended to `saida`.
QByteArray montarImpressaoVendasCategoria(Login *login, QSqlQueryModel *fila, int linha,
                                          const QString &nomeLoja, const QString &apelido,
                                          int setor, QByteArray saida, bool html);

#endif
