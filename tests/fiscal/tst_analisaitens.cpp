// The merge of equal coupon items over an order's item lines (the columns of
// LerItensCupom) in a plain item model.

#include "core/globais.h"
#include "data/configtags.h"
#include "fiscal/analisaitenspedido.h"

#include <QStandardItemModel>
#include <QTest>

namespace {

// One row of the item model. Rows with the same `hora` form one group: an item, or its two
// flavours, with its extras.
struct Linha
{
    int tipomenu;
    int hora;
    double qtde;
    int fracao;
    int idPreco;
    double preco;
};

// A whole item, a flavour of a two-flavour item, an extra.
Linha item(int hora, double qtde, int idPreco, double preco)
{
    return {1, hora, qtde, 1, idPreco, preco};
}
// Two of these under one `hora` make a whole item: each keeps quantity 1 and carries 2 in
// `fracao`.
Linha sabor(int hora, int idPreco, double preco)
{
    return {1, hora, 1, 2, idPreco, preco};
}
// `idPreco` is 90 for every extra, so two extras differ only by `hora` and price.
Linha extra(int hora, double preco)
{
    return {2, hora, 1, 1, 90, preco};
}

} // namespace

// The "linhas" column needs a metatype for this list. The macro specialises a template, so it
// stands outside the anonymous namespace.
Q_DECLARE_METATYPE(QList<Linha>)

class TstAnalisaItens : public QObject
{
    Q_OBJECT
private slots:
    // Runs after each data row, even a failed one, so the flavour setting of one case doesn't
    // reach the next.
    void cleanup() { gLojaConfig = 0; }
    void juntar_data();
    void juntar();
};

void TstAnalisaItens::juntar_data()
{
    QTest::addColumn<int>("lojaConfig");
    QTest::addColumn<QList<Linha>>("linhas");
    QTest::addColumn<QList<double>>("quantidades");

    QTest::newRow("vazio") << 0 << QList<Linha>{} << QList<double>{};
    QTest::newRow("uma linha") << 0 << QList<Linha>{item(1, 1, 5, 30)} << QList<double>{1};
    // The first item takes the sum, 1 + 1 = 2, and the second drops to 0; both extras keep their
    // own 1.
    QTest::newRow("iguais com os mesmos extras")
        << 0 << QList<Linha>{item(1, 1, 5, 30), extra(1, 5), item(2, 1, 5, 30), extra(2, 5)}
        << QList<double>{2, 1, 0, 1};
    QTest::newRow("extras diferentes")
        << 0 << QList<Linha>{item(1, 1, 5, 30), extra(1, 5), item(2, 1, 5, 30), extra(2, 6)}
        << QList<double>{1, 1, 1, 1};
    // Both cost 30, but `idPreco` 5 and 6 keep them apart.
    QTest::newRow("outra entrada de preço, mesmo valor")
        << 0 << QList<Linha>{item(1, 1, 5, 30), item(2, 1, 6, 30)} << QList<double>{1, 1};
    // 1.5 x 10.00 and 1 x 10.00 + 5.00: the same group value.
    QTest::newRow("quantidades 1,5 e 1")
        << 0 << QList<Linha>{item(1, 1.5, 5, 10), item(2, 1, 5, 10), extra(2, 5)}
        << QList<double>{2.5, 0, 1};
    QTest::newRow("dois sabores nunca")
        << 0
        << QList<Linha>{sabor(1, 7, 30), sabor(1, 8, 40), sabor(2, 7, 30), sabor(2, 8, 40)}
        << QList<double>{1, 1, 1, 1};
    // The flavours average (30 + 40) / 2 = 35, the whole item's price, and one shares its
    // `idPreco` 7; still nothing merges.
    QTest::newRow("dois sabores na média, inteiro do mesmo valor")
        << int(LojaConfig::saborMedia)
        << QList<Linha>{item(1, 1, 7, 35), sabor(2, 7, 30), sabor(2, 8, 40)}
        << QList<double>{1, 1, 1};
    // 0 is a valid `hora`, not a mark for no group.
    QTest::newRow("primeiro item com hora 0")
        << 0 << QList<Linha>{item(0, 1, 5, 30), item(4, 1, 5, 30)} << QList<double>{2, 0};
    QTest::newRow("três iguais no primeiro")
        << 0 << QList<Linha>{item(1, 1, 5, 30), item(2, 1, 5, 30), item(3, 1, 5, 30)}
        << QList<double>{3, 0, 0};
    QTest::newRow("quantidade 0 fica de fora")
        << 0 << QList<Linha>{item(1, 0, 5, 0), item(2, 0, 5, 0)} << QList<double>{0, 0};
}

void TstAnalisaItens::juntar()
{
    QFETCH(int, lojaConfig);
    QFETCH(QList<Linha>, linhas);
    QFETCH(QList<double>, quantidades);
    gLojaConfig = lojaConfig;
    QStandardItemModel modelo(linhas.size(), 11);
    for (int r = 0; r < linhas.size(); ++r) {
        const Linha &l = linhas.at(r);
        // The position in this array is the model's column, so the order matters: quantity at 3,
        // `fracao` at 8, price entry and price at 9 and 10.
        const QVariant celulas[11] = {QStringLiteral("P%1").arg(l.idPreco), l.tipomenu, l.hora,
                                      l.qtde, QStringLiteral("Item"), 0, 0, 0, l.fracao,
                                      l.idPreco, l.preco};
        for (int c = 0; c < 11; ++c)
            modelo.setData(modelo.index(r, c), celulas[c]);
    }
    // The result is the index of the last row, merged or not: -1 for the empty model, 3 for four
    // rows.
    QCOMPARE(AnalisaItensPedido(&modelo), linhas.size() - 1);
    QList<double> lidas;
    // Merged rows stay in the model with quantity 0, so every original row is read back.
    for (int r = 0; r < linhas.size(); ++r)
        lidas << modelo.index(r, 3).data().toDouble();
    QCOMPARE(lidas, quantidades);
}

QTEST_MAIN(TstAnalisaItens)
#include "tst_analisaitens.moc"
