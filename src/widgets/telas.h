#ifndef TELAS_H
#define TELAS_H

// Routines the screens share: the yes/no question, combo boxes and item
// models, one-column selection and the reader of the system's CSV files.
// The word filter of list searches is in filtrosql.h.

#include <QChar>
#include <QList>
#include <QString>

class QAbstractButton;
class QAbstractItemModel;
class QAbstractItemView;
class QComboBox;
class QStandardItem;
class QStandardItemModel;
class QSystemTrayIcon;

// Question box with "Sim" and "Não"; true only when "Sim" closed it.
bool confirmar(const QString &titulo, const QString &texto);
// An amount as the store reads it in a question or a message: "R$ 1.500,00".
QString textoReais(double valor);

// Appends one item per model row, after the items already there: the text
// column as text, the data column as int item data.
void preencherCombo(QComboBox *combo, int colunaTexto, int colunaDado, QAbstractItemModel *model);

// True when some row holds exactly `texto` in its fourth column (index 3).
bool existeTextoModelo(const QString &texto, QAbstractItemModel *model);

// The second-column texts of the rows whose third column shares a bit with
// `mascara`, in row order, joined by ", ".
QString nomesSelecionados(int mascara, const QAbstractItemModel *model);

// Shows nomesSelecionados on the button; when there is none, keeps its text
// and enables or disables it by `habilitado`.
void mostrarSelecionados(QAbstractButton *botao, int mascara, const QAbstractItemModel *model,
                         bool habilitado);

// Deselects every selected cell outside the column of the first selected one.
void selecaoUmaColuna(QAbstractItemView *view);

// Appends the rows of a CSV file to the model, one text item per cell:
// ";" between cells, a line feed ends a row, carriage returns are dropped, a
// cell may be enclosed in double quotes (";" and line feeds inside are data)
// and a doubled double quote stands for one. UTF-8 unless told otherwise;
// Automatica reads valid UTF-8 as UTF-8 and anything else as Latin-1. The
// last row needs no final line feed. A file that cannot be read leaves the
// model as it was.
enum class CodificacaoCsv { Utf8, Latin1, Automatica };
void lerCsv(const QString &caminho, QStandardItemModel *model,
            CodificacaoCsv codificacao = CodificacaoCsv::Utf8);

// One step of lerCsv at a terminator: ';', '\n' or QChar() for the end of the
// text. Completes *celula into *linha unless it is inside an open quote (then
// the terminator is kept as data, except at the end of the text), and at a row
// end appends *linha to the model.
void lerCsvLinha(QStandardItemModel *model, QString *celula, QChar terminador,
                 QList<QStandardItem *> *linha);

// Tray notice, shown only when the clock's second is a multiple of `periodo`.
void avisoBandeja(QSystemTrayIcon *icone, const QString &titulo, const QString &mensagem,
                  int periodo);

#endif
