#ifndef BENCH_CASO_H
#define BENCH_CASO_H

#include <QSqlQueryModel>
#include <QString>
#include <QTextStream>
#include <QVariant>
#include <QVector>

#include <functional>

// A case of the benchmark: a call of the program and the plain SQL that
// answers the same question.
namespace Bench {

struct Caso {
    QString nome;
    std::function<int()> funcao;   // rows it read
    QString sql;
    // The plain side when it takes more than one statement (then `sql` is unused).
    std::function<int()> puro = {};
    // Untimed, around every call of either side: set-up, and the undoing of
    // what a call wrote, so that the generated store stays as it was.
    std::function<void()> antes = {};
    std::function<void()> depois = {};
    // Repetitions whatever the size (e.g. whole words typed); 0: the size's.
    int vezes = 0;
};

// What every group of cases may need of the generated store.
struct Contexto {
    qint64 hoje;       // start of the busy last day
    qint64 fim;        // end of the generated year ("now")
    qint64 anoAtras;
    int caixa;         // cashier of the last payment
    qint64 abertura;   // that cashier's session opening
};

// First value of the first row; ends the run on failure.
QVariant valor(const QString &sql);
// The session's "Questions" counter.
qint64 perguntas();
// Reads every row and column, as a list showing all of it would.
int esvaziar(QSqlQueryModel &model);
// Runs the statement and reads every value; rows read.
int executarPuro(const QString &sql);
// Runs a statement that reads nothing; ends the run on failure.
void executar(const QString &sql);

// A text as an SQL string literal.
QString literal(const QString &texto);
// The columns of the order lists, as the data layer reads them (a select
// without its tables).
extern const QString colunasListaPedidos;
// The columns and tables of a menu section's search, as the data layer reads them.
extern const QString colunasCardapioSecao;

// The payments the money figures count, as a plain statement writes them:
// the payment table as `f` with its order, if any, as `p`, and the condition.
extern const QString pagamentosContados;
extern const QString condicaoPagamentosContados;

// Groups of cases kept in files of their own.
void casosVendas(QVector<Caso> &casos, const Contexto &contexto);
void casosPrecos(QVector<Caso> &casos, const Contexto &contexto);
void casosAnalise(QVector<Caso> &casos, const Contexto &contexto);
void casosTarefas(QVector<Caso> &casos, const Contexto &contexto);

// Three consumables with stock rows, used by every pizza (the generated store
// has no recipes); the consumption run's settings rows start over at `marca`.
void prepararReceitas(qint64 marca);
// The consumption log's day and first pass, once, on a database just
// generated (it is marked used); ends the run if a line is logged twice or missed.
void consumoEmBancoNovo(QTextStream &saida, const Contexto &contexto, const QString &banco);

}

#endif
