// Pricing rules of the cart: item groups, quantity promotions, free delivery.

#include "sales/regrascarrinho.h"

#include <QTest>

// Feeds carts, promotions and clock times to four pricing functions and compares the amounts or
// flags they return. Small builders fill the input structs, the _data slots lay out rows of inputs
// with the expected result, and Qt Test runs the slot of the same name once per row. The metatype
// declarations let those vectors travel as test columns, and a column's name and type must match
// the QFETCH that reads it. Nothing is shared between rows, so they can run in any order.
Q_DECLARE_METATYPE(QVector<LinhaCarrinho>)
Q_DECLARE_METATYPE(QVector<LinhaPromocao>)
Q_DECLARE_METATYPE(QVector<PromocaoQuantidade>)
Q_DECLARE_METATYPE(QVector<LinhaLancada>)

namespace {

LinhaCarrinho linha(int tipomenu, qint64 hora, double qde, double preco)
{
    LinhaCarrinho l;
    l.tipomenu = tipomenu;
    l.hora = hora;
    l.qde = qde;
    l.preco = preco;
    return l;
}

// nitens is the unit from which preco starts to apply, not a pack size. The default window covers
// the whole day, so rows that pass no times test quantity alone.
PromocaoQuantidade promocao(int idPreco, int nitens, double preco, QTime inicio = QTime(0, 0),
                            QTime fim = QTime(23, 59, 59))
{
    PromocaoQuantidade p;
    p.idPreco = idPreco;
    p.nitens = nitens;
    p.preco = preco;
    p.inicio = inicio;
    p.fim = fim;
    return p;
}

LinhaPromocao pedida(int idPreco, double quantidade, double preco)
{
    LinhaPromocao l;
    l.idPreco = idPreco;
    l.quantidade = quantidade;
    l.preco = preco;
    return l;
}

// Tuesday 10 March 2026.
QDateTime as(int h, int m, int dias = 0)
{
    return QDateTime(QDate(2026, 3, 10).addDays(dias), QTime(h, m));
}

// idPreco is fixed at 5 to match the promotion built in promocoesLancadas; with another id the
// lines would earn no discount.
LinhaLancada lancada(double quantidade, const QDateTime &quando, double preco = 6)
{
    LinhaLancada l;
    l.idPreco = 5;
    l.quantidade = quantidade;
    l.preco = preco;
    l.lancamento = quando;
    return l;
}

} // namespace

class TstRegrasCarrinho : public QObject
{
    Q_OBJECT
private slots:
    void total_data();
    void total();
    void promocoes_data();
    void promocoes();
    void promocoesLancadas_data();
    void promocoesLancadas();
    void entregaGratis_data();
    void entregaGratis();
};

void TstRegrasCarrinho::total_data()
{
    QTest::addColumn<QVector<LinhaCarrinho>>("linhas");
    QTest::addColumn<bool>("media");
    QTest::addColumn<double>("total");

    // Lines of tipomenu 1 with the same hora are flavours of one item and are charged once. By the
    // highest price this gives 50 + 2 x 4 = 58, by the average 45 + 8 = 53.
    const QVector<LinhaCarrinho> meia{linha(1, 100, 1, 40), linha(1, 100, 1, 50),
                                      linha(2, 100, 2, 4)};
    QTest::newRow("meio a meio pela maior") << meia << false << 58.0;
    QTest::newRow("meio a meio pela média") << meia << true << 53.0;
    QTest::newRow("vazio") << QVector<LinhaCarrinho>() << false << 0.0;
    QTest::newRow("adicional fracionado") << QVector<LinhaCarrinho>{linha(1, 5, 1, 10),
                                                                    linha(2, 5, 2.5, 4)}
                                          << false << 20.0;
    // Both flavours carry quantity 2, yet the item counts as 2, not 4: 2 x 40 + 3 x 6 = 98. The
    // different hora keeps the last line a separate item.
    QTest::newRow("dois itens, quantidade do primeiro sabor")
        << QVector<LinhaCarrinho>{linha(1, 5, 2, 30), linha(1, 5, 2, 40), linha(1, 6, 3, 6)}
        << false << 98.0;
    QTest::newRow("pesado") << QVector<LinhaCarrinho>{linha(1, 7, 0.35, 30)} << false << 10.5;
}

void TstRegrasCarrinho::total()
{
    QFETCH(QVector<LinhaCarrinho>, linhas);
    QFETCH(bool, media);
    QFETCH(double, total);
    QCOMPARE(totalCarrinho(linhas, media), total);
}

void TstRegrasCarrinho::promocoes_data()
{
    QTest::addColumn<QVector<LinhaPromocao>>("linhas");
    QTest::addColumn<QVector<PromocaoQuantidade>>("regras");
    QTest::addColumn<QTime>("hora");
    QTest::addColumn<bool>("aplicou");
    QTest::addColumn<double>("desconto");

    const QVector<PromocaoQuantidade> tresPor4{promocao(9, 3, 4)};
    // Units from the third on cost 4 instead of 10, so five units save (5 - 2) x (10 - 4) = 18.
    QTest::newRow("cinco unidades") << QVector<LinhaPromocao>{pedida(9, 5, 10)} << tresPor4
                                    << QTime(12, 0) << true << 18.0;
    QTest::newRow("duas unidades") << QVector<LinhaPromocao>{pedida(9, 2, 10)} << tresPor4
                                   << QTime(12, 0) << false << 0.0;
    QTest::newRow("outra linha de preço") << QVector<LinhaPromocao>{pedida(8, 5, 10)} << tresPor4
                                          << QTime(12, 0) << false << 0.0;
    const QVector<PromocaoQuantidade> noite{promocao(9, 3, 4, QTime(18, 0), QTime(23, 0))};
    QTest::newRow("fora do horário") << QVector<LinhaPromocao>{pedida(9, 5, 10)} << noite
                                     << QTime(17, 59) << false << 0.0;
    // The closing time belongs to the window: 23:00 still earns the discount.
    QTest::newRow("no fim do horário") << QVector<LinhaPromocao>{pedida(9, 5, 10)} << noite
                                       << QTime(23, 0) << true << 18.0;
    // The discounts are not added up. Price 4 from the third unit saves 18, price 8 from the
    // second saves 4 x 2 = 8, and the result is 18 rather than 26.
    QTest::newRow("duas promoções, vale a menor")
        << QVector<LinhaPromocao>{pedida(9, 5, 10)}
        << QVector<PromocaoQuantidade>{promocao(9, 3, 4), promocao(9, 2, 8)} << QTime(12, 0)
        << true << 18.0;
    QTest::newRow("só a linha promovida")
        << QVector<LinhaPromocao>{pedida(9, 5, 10), pedida(8, 5, 12)} << tresPor4 << QTime(12, 0)
        << true << 18.0;
}

void TstRegrasCarrinho::promocoes()
{
    QFETCH(QVector<LinhaPromocao>, linhas);
    QFETCH(QVector<PromocaoQuantidade>, regras);
    QFETCH(QTime, hora);
    QFETCH(bool, aplicou);
    QFETCH(double, desconto);
    // Starts as the opposite of the expected flag, so a call that leaves it unwritten fails the
    // second comparison.
    bool visto = !aplicou;
    QCOMPARE(descontoPromocoes(linhas, regras, hora, &visto), desconto);
    QCOMPARE(visto, aplicou);
}

void TstRegrasCarrinho::promocoesLancadas_data()
{
    QTest::addColumn<QVector<LinhaLancada>>("linhas");
    QTest::addColumn<int>("dias");        // weekday bits of the promotion
    QTest::addColumn<double>("desconto");
    // From the 2nd drink at 3.00, 18:00 to 20:00, from the 9th to the 12th.
    QTest::newRow("três às 19:00") << QVector<LinhaLancada>{lancada(3, as(19, 0))} << 127 << 6.0;
    QTest::newRow("a quarta às 20:10 não entra")
        << QVector<LinhaLancada>{lancada(3, as(19, 0)), lancada(1, as(20, 10))} << 127 << 6.0;
    // Units add up across lines inside the window. The 18:00 unit is the first and the 19:59 unit
    // the second, saving 6 - 3 = 3; the lines at 17:59 and 20:01 neither count nor get a discount.
    QTest::newRow("só a das 19:59 chega à segunda")
        << QVector<LinhaLancada>{lancada(1, as(17, 59)), lancada(1, as(18, 0)),
                                 lancada(1, as(19, 59)), lancada(2, as(20, 1))}
        << 127 << 3.0;
    // Monday is bit 1 and Tuesday bit 2, and the lines fall on a Tuesday; 127 sets all seven bits.
    QTest::newRow("às terças") << QVector<LinhaLancada>{lancada(3, as(19, 0))} << 2 << 6.0;
    QTest::newRow("só às segundas") << QVector<LinhaLancada>{lancada(3, as(19, 0))} << 1 << 0.0;
    QTest::newRow("depois do último dia")
        << QVector<LinhaLancada>{lancada(3, as(19, 0, 3))} << 127 << 0.0;
    QTest::newRow("antes do primeiro dia")
        << QVector<LinhaLancada>{lancada(3, as(19, 0, -2))} << 127 << 0.0;
}

// A promotion counts and discounts only the lines launched while it ran.
void TstRegrasCarrinho::promocoesLancadas()
{
    QFETCH(QVector<LinhaLancada>, linhas);
    QFETCH(int, dias);
    QFETCH(double, desconto);
    PromocaoQuantidade p = promocao(5, 2, 3, QTime(18, 0), QTime(20, 0));
    p.de = as(18, 0, -1);
    p.ate = as(20, 0, 2);
    p.dias = dias;
    QCOMPARE(descontoPromocoesLancadas(linhas, {p}), desconto);
}

void TstRegrasCarrinho::entregaGratis_data()
{
    QTest::addColumn<QDateTime>("agora");
    QTest::addColumn<int>("mascara");
    QTest::addColumn<bool>("vigente");

    // 01/12/2024 18:00 to 31/12/2024 23:00; 07/12/2024 is a Saturday (bit 32).
    QTest::newRow("sábado à noite") << QDateTime(QDate(2024, 12, 7), QTime(20, 0)) << 96 << true;
    // This moment lies between the two dates, but 17:00 is before the 18:00 start: the hours limit
    // each day, not just the first and last. Mask 96 is Saturday 32 plus Sunday 64.
    QTest::newRow("sábado à tarde") << QDateTime(QDate(2024, 12, 7), QTime(17, 0)) << 96 << false;
    QTest::newRow("sexta à noite") << QDateTime(QDate(2024, 12, 6), QTime(20, 0)) << 96 << false;
    // Also a Saturday, so the mask lets it through and the end of the period alone refuses it.
    QTest::newRow("depois do período") << QDateTime(QDate(2025, 1, 4), QTime(20, 0)) << 96 << false;
    QTest::newRow("último dia, última hora")
        << QDateTime(QDate(2024, 12, 31), QTime(23, 0)) << 127 << true;
    QTest::newRow("primeiro dia, antes da hora")
        << QDateTime(QDate(2024, 12, 1), QTime(17, 59)) << 127 << false;
}

void TstRegrasCarrinho::entregaGratis()
{
    QFETCH(QDateTime, agora);
    QFETCH(int, mascara);
    QFETCH(bool, vigente);
    QCOMPARE(entregaGratisVigente(QDateTime(QDate(2024, 12, 1), QTime(18, 0)),
                                  QDateTime(QDate(2024, 12, 31), QTime(23, 0)), mascara, agora),
             vigente);
}

// No application object is created; the functions under test work on plain values and need no
// event loop.
QTEST_APPLESS_MAIN(TstRegrasCarrinho)
#include "tst_regrascarrinho.moc"
