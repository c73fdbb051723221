// "Resultados diários" as the manager reads it: the totals above the cash
// sessions' list are the sums of its columns, for every cashier chosen.

#include "diaaleatorio.h"

#include "atendente.h"

#include "core/dinheiro.h"
#include "core/relogio.h"
#include "reports/analisevendas.h"
#include "support/filho.h"
#include "support/relatoriosteste.h"

#include <QAbstractItemModel>
#include <QComboBox>
#include <QTableView>

namespace {

// Gives the check a window with no parent and a way to set its period directly, by writing the
// inherited dates before the screen is shown.
class Analise : public AnaliseVendas
{
public:
    Analise() : AnaliseVendas(nullptr) {}
    void periodo(const QDate &de, const QDate &ate)
    {
        // Both days count whole: the period runs from 00:00:00 of the first to 23:59:59 of the
        // last.
        dataInicial = QDateTime(de, QTime(0, 0, 0));
        dataFinal = QDateTime(ate, QTime(23, 59, 59));
    }
};

QString reais(qint64 c)
{
    return QString::number(c / 100.0, 'f', 2);
}

// "Total Cartão R$1,234.50" -> cents.
qint64 rotulo(QWidget *tela, const char *nome)
{
    QString t = textoDe(tela, nome);
    t = t.mid(t.indexOf(QStringLiteral("R$")) + 2).remove(QLatin1Char(','));
    return centavos(t.trimmed().toDouble());
}

} // namespace

QString DiaAleatorio::conferirResultadosDiarios()
{
    // Plays on each fifth step and on the step whose number equals m_passos; on the others the
    // empty string means nothing to report.
    if (m_numero % 5 != 0 && m_numero != m_passos)
        return QString();
    Atendente a;
    Analise tela;
    tela.periodo(m_primeiroDia, Relogio::agora().date());
    tela.show();
    clicarAba(&tela, "tabWidget", 1);
    auto *caixas = filho<QComboBox>(&tela, "comboBox_caixaDiario");
    QAbstractItemModel *lista = filho<QTableView>(&tela, "tableView_selecao")->model();
    for (int i = 0; i < caixas->count(); ++i) {
        escolherItem(caixas, i);
        // One sum for each name in nomes, in the same order, started again from zero for each
        // cashier.
        qint64 colunas[3] = {};
        const QStringList nomes{QStringLiteral("Venda Cartão (R$)"), QStringLiteral("Venda Dinheiro (R$)"),
                                QStringLiteral("Venda Pix (R$)")};
        for (int c = 0; c < lista->columnCount(); ++c) {
            // Columns are found by their header text, not their position. Another header gives k =
            // -1, and the row loop then ends before it reads a cell.
            const int k = nomes.indexOf(lista->headerData(c, Qt::Horizontal).toString());
            for (int r = 0; k >= 0 && r < lista->rowCount(); ++r)
                colunas[k] += centavos(lista->index(r, c).data().toString().remove(QLatin1Char(',')).toDouble());
        }
        const qint64 cartao = rotulo(&tela, "label_totalCartao"), dinheiro = rotulo(&tela, "label_totalDinheiro"),
                     pix = rotulo(&tela, "label_pixDiario");
        // Compared in whole cents, so that no rounding of doubles can make equal sums differ. The
        // first cashier that disagrees ends the check.
        if (cartao != colunas[0] || dinheiro != colunas[1] || pix != colunas[2])
            return QStringLiteral("[diários:totais] Resultados diários de \"%1\": cartão %2, dinheiro %3,"
                                  " PIX %4 acima da lista que soma %5, %6, %7")
                .arg(caixas->itemText(i), reais(cartao), reais(dinheiro), reais(pix), reais(colunas[0]),
                     reais(colunas[1]), reais(colunas[2]));
    }
    return QString();
}
