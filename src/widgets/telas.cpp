/*
 * Gathers helpers for screens: a yes/no question, money text, combos and button captions filled
 * from models, a one-column selection, a CSV reader and a periodic tray notice. lerCsv cuts plain
 * cells itself and hands those with other quoting, and a last unterminated one, to lerCsvLinha.
 * Both add to the same row list, which goes to the model when a line ends.
 */
#include "telas.h"

#include "core/dinheiro.h"
#include "core/relogio.h"
#include "data/leituramodelo.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QComboBox>
#include <QSystemTrayIcon>
#include <QFile>
#include <QTextCodec>
#include <QItemSelectionModel>
#include <QLocale>
#include <QMessageBox>
#include <QStandardItemModel>

bool confirmar(const QString &titulo, const QString &texto)
{
    QMessageBox box(QMessageBox::Question, titulo, texto, QMessageBox::Yes | QMessageBox::No,
                    nullptr, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
    box.button(QMessageBox::Yes)->setText(QStringLiteral("Sim"));
    box.button(QMessageBox::No)->setText(QStringLiteral("Não"));
    box.setWindowFlags(Qt::WindowFlags());
    box.exec();
    // Only a press of "Sim" answers true; leaving the box with Esc counts as a no.
    return box.clickedButton() == box.button(QMessageBox::Yes);
}

QString textoReais(double valor)
{
    // Whatever locale the station runs in: a question about money must name
    // the amount the way the staff reads it.
    return QStringLiteral("R$ ") + dinheiroLocal(valor, QLocale(QLocale::Portuguese, QLocale::Brazil));
}

void preencherCombo(QComboBox *combo, int colunaTexto, int colunaDado, QAbstractItemModel *model)
{
    // rowCount() of a model that fetches on demand counts only the rows fetched so far, so this
    // call must come before the loop.
    lerTodasLinhas(model);
    for (int linha = 0; linha < model->rowCount(); ++linha) {
        combo->addItem(model->index(linha, colunaTexto).data().toString(),
                       model->index(linha, colunaDado).data().toInt());
    }
}

bool existeTextoModelo(const QString &texto, QAbstractItemModel *model)
{
    lerTodasLinhas(model);
    for (int linha = 0; linha < model->rowCount(); ++linha) {
        if (model->index(linha, 3).data().toString() == texto)
            return true;
    }
    return false;
}

QString nomesSelecionados(int mascara, const QAbstractItemModel *model)
{
    QStringList nomes;
    for (int linha = 0; linha < model->rowCount(); ++linha) {
        // Column 2 is tested as bits and column 1 gives the name: with mask 5, rows of bits 1 and
        // 4 are named and one of bit 2 is left out.
        if (model->index(linha, 2).data().toInt() & mascara)
            nomes << model->index(linha, 1).data().toString();
    }
    return nomes.join(QStringLiteral(", "));
}

void mostrarSelecionados(QAbstractButton *botao, int mascara, const QAbstractItemModel *model,
                         bool habilitado)
{
    const QString nomes = nomesSelecionados(mascara, model);
    // The enabled state is touched only when there is no name to show; the caption then stays as
    // it was.
    if (!nomes.isEmpty())
        botao->setText(nomes);
    else
        botao->setEnabled(habilitado);
}

void selecaoUmaColuna(QAbstractItemView *view)
{
    QItemSelectionModel *selecao = view->selectionModel();
    if (!selecao)
        return;
    const QModelIndexList celulas = selecao->selectedIndexes();
    if (celulas.isEmpty())
        return;
    // The first selected cell decides which column is kept.
    const int coluna = celulas.first().column();
    for (const QModelIndex &celula : celulas) {
        if (celula.column() != coluna)
            selecao->select(celula, QItemSelectionModel::Deselect);
    }
}

// Closes or continues one cell. `terminador` is the character that ended it, null at the end of
// the text; once a cell is stored, anything but ";" also ends the row.
void lerCsvLinha(QStandardItemModel *model, QString *celula, QChar terminador,
                 QList<QStandardItem *> *linha)
{
    const QChar aspas = QLatin1Char('"');
    const bool fimTexto = terminador.isNull();
    QString &texto = *celula;
    if (texto.count(aspas) % 2 != 0) {
        if (!fimTexto) {
            texto += terminador;
            return;
        }
        // The text ended inside a quoted cell: take it as closed there.
        if (texto.startsWith(aspas))
            texto.remove(0, 1);
    } else if (texto.size() >= 2 && texto.startsWith(aspas) && texto.endsWith(aspas)) {
        texto = texto.mid(1, texto.size() - 2);
    }
    // Must follow the removal of the outer quotes: "a ""b""" first becomes a ""b"" and then a "b".
    texto.replace(QStringLiteral("\"\""), QStringLiteral("\""));
    linha->append(new QStandardItem(texto));
    texto.clear();
    if (terminador != QLatin1Char(';')) {
        // The model takes ownership of the items here; until then only the row list holds them.
        model->appendRow(*linha);
        linha->clear();
    }
}

void lerCsv(const QString &caminho, QStandardItemModel *model, CodificacaoCsv codificacao)
{
    QFile arquivo(caminho);
    if (!arquivo.open(QIODevice::ReadOnly))
        return;
    QByteArray bytes = arquivo.readAll();
    arquivo.close();
    // The text ends at the first zero byte; whatever follows it is dropped.
    const int zero = bytes.indexOf('\0');
    if (zero >= 0)
        bytes.truncate(zero);
    QString texto;
    if (codificacao == CodificacaoCsv::Latin1) {
        texto = QString::fromLatin1(bytes);
    } else if (codificacao == CodificacaoCsv::Automatica) {
        QTextCodec::ConverterState estado;
        texto = QTextCodec::codecForName("UTF-8")->toUnicode(bytes.constData(), bytes.size(),
                                                              &estado);
        // Invalid or cut-short UTF-8 sequences send the bytes to Latin-1, which has a character
        // for each byte value.
        if (estado.invalidChars > 0 || estado.remainingChars > 0)
            texto = QString::fromLatin1(bytes);
    } else {
        texto = QString::fromUtf8(bytes);
    }
    texto.remove(QLatin1Char('\r'));

    // Cells are cut straight from the text: a terminator inside an open quote
    // is data, as lerCsvLinha keeps it.
    const QChar aspas = QLatin1Char('"');
    const QChar *dados = texto.constData();
    const int tamanho = texto.size();
    QList<QStandardItem *> linha;
    int inicio = 0;
    int quantasAspas = 0;
    for (int i = 0; i < tamanho; ++i) {
        const QChar c = dados[i];
        if (c == aspas) {
            ++quantasAspas;
            continue;
        }
        // An odd count means an open quote: in "a;b";c the first ";" comes after one quote and is
        // data, the second after two and ends the cell.
        if ((c != QLatin1Char(';') && c != QLatin1Char('\n')) || quantasAspas % 2 != 0)
            continue;
        const int largura = i - inicio;
        // Two quotes are not enough, they must be the cell's ends: a""b also has two, and goes to
        // lerCsvLinha to become a"b.
        const bool entreAspas = quantasAspas == 2 && largura >= 2 && dados[inicio] == aspas
                                && dados[i - 1] == aspas;
        if (quantasAspas == 0 || entreAspas) {
            // No quotes, or only the two around the cell: the text stands as it is.
            linha.append(new QStandardItem(entreAspas ? texto.mid(inicio + 1, largura - 2)
                                                      : texto.mid(inicio, largura)));
            if (c == QLatin1Char('\n')) {
                const int colunas = linha.size();
                model->appendRow(linha);
                linha.clear();
                linha.reserve(colunas);
            }
        } else {
            QString celula = texto.mid(inicio, largura);
            lerCsvLinha(model, &celula, c, &linha);
        }
        inicio = i + 1;
        quantasAspas = 0;
    }
    // A last row without a final line feed (also one ending in ";" or inside
    // an open quote) still counts.
    if (inicio < tamanho || !linha.isEmpty()) {
        // For a text "a;" the row already holds "a" and gains an empty cell here; "a" with a line
        // feed leaves nothing pending and adds no row.
        QString celula = texto.mid(inicio);
        lerCsvLinha(model, &celula, QChar(), &linha);
    }
}

void avisoBandeja(QSystemTrayIcon *icone, const QString &titulo, const QString &mensagem,
                  int periodo)
{
    if (!icone || periodo <= 0)
        return;
    // A period of 20 shows the notice at seconds 0, 20 and 40; above 59 only second 0 matches.
    // Calls must therefore land on those seconds.
    if (Relogio::agora().time().second() % periodo == 0)
        icone->showMessage(titulo, mensagem, QSystemTrayIcon::Information, 10000);
}
