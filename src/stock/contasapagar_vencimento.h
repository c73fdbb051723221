#ifndef CONTASAPAGAR_VENCIMENTO_H
#define CONTASAPAGAR_VENCIMENTO_H

#include <QDate>
#include <QString>

// Repetition of a bill (`contasapagar.periodo`).
enum PeriodoConta { ContaUnica = 0, ContaSemanal = 1, ContaMensal = 2 };

// The due date after a payment: one week or one calendar month on from `vencimento`
// (a day the next month lacks becomes its last day: 31/01 gives 28/02 or 29/02);
// a one-off bill keeps its date.
QDate proximoVencimento(const QDate &vencimento, int periodo);

// "Único", "Semanal", "Mensal"; empty for another number.
QString textoPeriodo(int periodo);
// The repetition of a listed "Período" text ("Semanal", "Mensal"; anything else is one-off).
int periodoDoTexto(const QString &texto);

// Local midnight that starts the day, in epoch seconds (how `contasapagar.data` keeps a day).
qint64 inicioDoDia(const QDate &dia);

#endif
