// The sales analysis's figures, texts and files from rows, without the screen.

#include "reports/textosanalise.h"

#include "core/arquivocsv.h"

#include <QTest>

using QueryUtility::PagamentoDia;

// Feeds hand-made rows and totals to the calculating and formatting functions and compares exact
// strings, so no database, screen or server takes part. The slots ending in _data fill a table,
// and the slot of the same name runs once for each of its rows. A changed space, separator or
// rounding in a report shows here first, and the expected text has to be updated together with the
// function. The rows mix ordinary periods with the borders: empty lists, reversed dates, a total
// of zero, half cents and names wider than their column.
class TstTextosAnalise : public QObject
{
    Q_OBJECT
private slots:
    void resumo_data();
    void resumo();
    void periodo_data();
    void periodo();
    void csvItens();
    void emColuna_data();
    void emColuna();
    void diario_data();
    void diario();
    void curva_data();
    void curva();
    void itens_data();
    void itens();
    void faturamento_data();
    void faturamento();
    void retiradas_data();
    void retiradas();
    void listasDoCatalogo();
};

namespace {

// Items named "Item 1", "Item 2", ... worth each value, largest first.
QVector<ItemVendido> itensDeValores(const QVector<double> &valores)
{
    // The values are used in the order given, with no sorting here, so the caller decides the
    // ranking. Type, size and quantity are the same for each item; only the number in the name and
    // the value vary.
    QVector<ItemVendido> itens;
    for (int i = 0; i < valores.size(); ++i)
        itens.append({QStringLiteral("Item %1").arg(i + 1), QStringLiteral("Pizza"),
                      QStringLiteral("G"), QStringLiteral("1"), valores.at(i)});
    return itens;
}

QString arquivo(const QList<QStringList> &linhas)
{
    // Joins the rows as text through the same cell function that csvItens checks, one line break
    // after each. Expected files can then be written as a single string, with quoting and
    // separators included.
    QString t;
    for (const QStringList &l : linhas)
        t += ArquivoCsv::linhaDeCelulas(l) + QLatin1Char('\n');
    return t;
}

} // namespace

void TstTextosAnalise::resumo_data()
{
    QTest::addColumn<QDate>("primeiro");
    QTest::addColumn<QDate>("ultimo");
    QTest::addColumn<QList<int>>("dias");   // Monday first
    // A Monday, so index 0 of the list is this day and Sunday is index 6. The range from the day
    // before to the day after therefore fills positions 6, 0 and 1. A reversed period counts no
    // days at all instead of going negative.
    const QDate segunda(2026, 3, 2);
    QTest::newRow("um dia") << segunda << segunda << QList<int>{1, 0, 0, 0, 0, 0, 0};
    QTest::newRow("uma semana") << segunda << segunda.addDays(6) << QList<int>{1, 1, 1, 1, 1, 1, 1};
    QTest::newRow("catorze dias") << segunda << segunda.addDays(13) << QList<int>{2, 2, 2, 2, 2, 2, 2};
    QTest::newRow("domingo a terça") << segunda.addDays(-1) << segunda.addDays(1)
                                     << QList<int>{1, 1, 0, 0, 0, 0, 1};
    QTest::newRow("período invertido") << segunda << segunda.addDays(-1) << QList<int>{0, 0, 0, 0, 0, 0, 0};
}

// The weekday counts come from the period's days; every payment counts in its
// weekday, only cash, card and carnê in the sales.
void TstTextosAnalise::resumo()
{
    QFETCH(QDate, primeiro);
    QFETCH(QDate, ultimo);
    QFETCH(QList<int>, dias);
    const QDate segunda(2026, 3, 2);
    // Cash is 10 + 5 = 15, card 20.5 and carnê 12, together 47.5. The payment of kind 4 stays out
    // of those sums, but Monday's total has it: 10 + 20.5 + 7 + 5 = 42.5. The 5 is dated a week
    // later and still counts in the one-day period, so the payments are not filtered by date here.
    const QVector<PagamentoDia> pagamentos{{segunda, 1, 10},      {segunda, 2, 20.5},
                                           {segunda, 4, 7},       {segunda.addDays(1), 128, 12},
                                           {segunda.addDays(7), 1, 5}};
    const ResumoDiario r = resumirDiario(pagamentos, primeiro, ultimo);
    for (int d = 0; d < 7; ++d)
        QCOMPARE(r.dias[d], dias.at(d));
    QCOMPARE(r.dinheiro, 15.0);
    QCOMPARE(r.cartao, 20.5);
    QCOMPARE(r.carne, 12.0);
    QCOMPARE(r.vendas(), 47.5);
    QCOMPARE(r.semana[0], 42.5);
    // The average divides by the number of Mondays in the period, not by the days with payments:
    // 42.5 for one and 21.25 for two. With no Monday in the period it is 0 instead of a division
    // by zero.
    QCOMPARE(r.mediaSemana(0), dias.at(0) ? 42.5 / dias.at(0) : 0.0);
    QCOMPARE(r.mediaSemana(2), 0.0);
}

// Both ends are included, which is why the length is fim - inicio + 1. One day gives 86400. In the
// reversed row the end is the last second of the 9th and the start the first of the 10th, so fim
// is inicio - 1 and the length is 0.
void TstTextosAnalise::periodo_data()
{
    QTest::addColumn<QDate>("primeiro");
    QTest::addColumn<QDate>("ultimo");
    QTest::addColumn<qint64>("segundos");   // fim - inicio + 1
    QTest::newRow("um dia") << QDate(2026, 3, 10) << QDate(2026, 3, 10) << qint64(86400);
    QTest::newRow("um ano") << QDate(2025, 1, 1) << QDate(2025, 12, 31) << qint64(365) * 86400;
    QTest::newRow("invertido") << QDate(2026, 3, 10) << QDate(2026, 3, 9) << qint64(0);
}

// From the first second of the first day to the last second of the last.
void TstTextosAnalise::periodo()
{
    QFETCH(QDate, primeiro);
    QFETCH(QDate, ultimo);
    QFETCH(qint64, segundos);
    const QueryUtility::PeriodoAnalise p = QueryUtility::periodoAnalise(primeiro, ultimo);
    QCOMPARE(p.inicio, QDateTime(primeiro, QTime(0, 0)).toSecsSinceEpoch());
    QCOMPARE(p.fim - p.inicio + 1, segundos);
}

// The items file: a title block, then a header and rows of the same width,
// whatever the names hold.
void TstTextosAnalise::csvItens()
{
    // The values add up to 100.004, shown as 100.00. The share of the first is 75 / 100.004, about
    // 74.997 percent, which rounds to 75.00. The first name holds a separator and quotes to test
    // the cells; the quantities are texts and are copied as they are.
    const QVector<ItemVendido> itens{{QStringLiteral("Pizza \"G\"; dupla"), QStringLiteral("Pizza"),
                                      QStringLiteral("G"), QStringLiteral("2"), 75},
                                     {QStringLiteral("Suco"), QStringLiteral("Bebida"),
                                      QStringLiteral("300 ml"), QStringLiteral("1.5"), 25.004}};
    const QList<QStringList> linhas = linhasCsvItens(itens, QDate(2026, 3, 1), QDate(2026, 3, 31));
    // Five lines come before the data, the last of them the column header at index 4, and then one
    // line for each item.
    QCOMPARE(linhas.size(), 7);
    QCOMPARE(linhas.at(1), QStringList{"De 01/03/26 a 31/03/26"});
    QCOMPARE(linhas.at(2), QStringList{"Faturamento: R$100.00"});
    QCOMPARE(linhas.at(4).size(), 7);
    for (int i = 5; i < 7; ++i)
        QCOMPARE(linhas.at(i).size(), linhas.at(4).size());
    // The cell still has the raw name. Quotes are added only when the line is joined, so a
    // function that builds rows must not escape names itself or they would be quoted twice.
    QCOMPARE(linhas.at(5), (QStringList{"1", "Pizza \"G\"; dupla", "Pizza", "G", "2", "75.00", "75.00"}));
    QCOMPARE(ArquivoCsv::linhaDeCelulas(linhas.at(5)),
             QStringLiteral("1;\"Pizza \"\"G\"\"; dupla\";Pizza;G;2;75.00;75.00"));
    QCOMPARE(linhas.at(6).at(5), QStringLiteral("25.00"));
}

void TstTextosAnalise::emColuna_data()
{
    QTest::addColumn<double>("valor");
    QTest::addColumn<QString>("texto");
    QTest::newRow("inteiro") << 40.0 << "   40.00";
    QTest::newRow("negativo") << -500.0 << " -500.00";
    QTest::newRow("mais largo que a coluna") << 12345678.9 << "12345678.90";
    QTest::newRow("resto negativo mínimo") << -0.001 << "    0.00";
    QTest::newRow("meio centavo") << 0.125 << "    0.13";
}

// Amounts that line up in a column of 8: padded, never cut, never "-0.00".
void TstTextosAnalise::emColuna()
{
    QFETCH(double, valor);
    QFETCH(QString, texto);
    QCOMPARE(dinheiroEmColuna(valor, 8), texto);
}

// The two rows differ in the column titles and in the carnê line, which only the clothing variant
// prints. The period's total is the same in both: 1999999.99 + 20.50 + 3.25 + 12.00 = 2000035.74.
// The text and the file have their own column orders, so each is spelled out in full.
void TstTextosAnalise::diario_data()
{
    QTest::addColumn<bool>("vestuario");
    QTest::addColumn<double>("sat");
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QString>("csv");
    QTest::newRow("alimentação")
        << false << 70.0
        << "Resultado de vendas\nPeríodo: 01/03 até 31/03\n\nData|Dinheiro|Cartão|Total|S@T\n\n"
           "Total das vendas no período\nTotal Dinheiro: R$ 1999999.99\nTotal Cartão: R$ 20.50\n"
           "Total PIX: R$ 3.25\nTotal (Período): R$ 2000035.74\n\nTotal S@T: R$ 70.00\n"
        << "Resultado de vendas\nPeríodo: 01/03 até 31/03\n\nData;Cartão;Dinheiro;Pix;Total\n\n"
           "Total das vendas no período\nTotal Dinheiro: R$;1999999.99\nTotal Cartão: R$;20.50\n"
           "Total PIX: R$;3.25\nTotal (Período): R$;2000035.74\n\nTotal S@T: R$;70.00\n";
    QTest::newRow("vestuário, sem S@T")
        << true << -0.001
        << "Resultado de vendas\nPeríodo: 01/03 até 31/03\n\nData|Dinheiro|Cartão|Carnê|Total\n\n"
           "Total das vendas no período\nTotal Dinheiro: R$ 1999999.99\nTotal Cartão: R$ 20.50\n"
           "Total PIX: R$ 3.25\nTotal Carnê: R$ 12.00\nTotal (Período): R$ 2000035.74\n\nTotal S@T: R$ 0.00\n"
        << "Resultado de vendas\nPeríodo: 01/03 até 31/03\n\nData;Dinheiro;Cartão;Carnê;Total\n\n"
           "Total das vendas no período\nTotal Dinheiro: R$;1999999.99\nTotal Cartão: R$;20.50\n"
           "Total PIX: R$;3.25\nTotal Carnê: R$;12.00\nTotal (Período): R$;2000035.74\n\nTotal S@T: R$;0.00\n";
}

// The daily summary and file show the same daily figures: the card's PIX
// apart from its card money; the period's total is card, PIX, cash and carnê.
void TstTextosAnalise::diario()
{
    QFETCH(bool, vestuario);
    QFETCH(double, sat);
    QFETCH(QString, texto);
    QFETCH(QString, csv);
    ResumoDiario r;
    // An amount of nine digits, which a format limited to six significant digits would round or
    // turn into an exponent.
    r.dinheiro = 1999999.99;
    r.cartao = 20.5;
    r.pixCartao = 3.25;
    r.carne = 12;
    r.sat = sat;
    // Set to a value that appears in neither expected text. The PIX line must come from pixCartao,
    // 3.25, and a mix-up of the two fields would show as 99.00.
    r.pix = 99;
    const QDate inicio(2026, 3, 1), fim(2026, 3, 31);
    QCOMPARE(textoResultadoDiario(r, inicio, fim, vestuario), texto);
    QCOMPARE(arquivo(linhasCsvDiario(r, inicio, fim, vestuario)), csv);
}

// In the first row the running share is 50 and 75 for the two A items and 85 for the B item; from
// 93 on it is C, worth 8 + 4 + 2 + 1 = 15. The second row has the same shape in cents, where sums
// of doubles drift most easily. With a total of zero there is no share to compute and the items
// fall in C.
void TstTextosAnalise::curva_data()
{
    QTest::addColumn<QVector<double>>("valores");
    QTest::addColumn<QList<int>>("quantidades");
    QTest::addColumn<QList<double>>("somas");
    QTest::newRow("A, B e C") << QVector<double>{50, 25, 10, 8, 4, 2, 1} << QList<int>{2, 1, 4}
                              << QList<double>{75, 10, 15};
    QTest::newRow("centavos") << QVector<double>{0.4, 0.3, 0.12, 0.07, 0.06, 0.05} << QList<int>{2, 1, 3}
                              << QList<double>{0.7, 0.12, 0.18};
    QTest::newRow("total zero") << QVector<double>{0, 0} << QList<int>{0, 0, 2} << QList<double>{0, 0, 0};
    QTest::newRow("nenhum") << QVector<double>{} << QList<int>{0, 0, 0} << QList<double>{0, 0, 0};
}

// Count and value of each class of the items list.
void TstTextosAnalise::curva()
{
    QFETCH(QVector<double>, valores);
    QFETCH(QList<int>, quantidades);
    QFETCH(QList<double>, somas);
    // Each item keeps its line whatever its class. The sums below are compared with == because
    // QCOMPARE accepts a small relative difference between doubles, and 17 digits in the failure
    // text are enough to show one.
    const CurvaItens c = curvaItens(itensDeValores(valores));
    QCOMPARE(c.linhas.size(), valores.size());
    for (int k = 0; k < 3; ++k) {
        QCOMPARE(c.quantidade[k], quantidades.at(k));
        // Summed in cents: the very amount, not one a rounding away.
        QVERIFY2(c.soma[k] == somas.at(k), qPrintable(QString::number(c.soma[k], 'g', 17)));
    }
}

// The lines for Telegram carry the number in three places followed by the class letter; those for
// the screen have neither padding nor letter and leave out type and size. A single item is A with
// 100 percent, and the second of two is B although the running share is then 100.
void TstTextosAnalise::itens_data()
{
    QTest::addColumn<QVector<double>>("valores");
    QTest::addColumn<QString>("faturamento");
    QTest::addColumn<QStringList>("telegram");
    QTest::addColumn<QStringList>("tela");
    QTest::newRow("um item") << QVector<double>{12.5} << "R$12.50"
                             << QStringList{"  1A;Item 1;Pizza;G;1;R$12.50;100.00%\n"}
                             << QStringList{"1;Item 1;1;12.50;100.00\n"};
    QTest::newRow("letras do Telegram")
        << QVector<double>{50, 25, 10, 5, 5, 5} << "R$100.00"
        << QStringList{"  1A;Item 1;Pizza;G;1;R$50.00;50.00%\n", "  2A;Item 2;Pizza;G;1;R$25.00;25.00%\n",
                       "  3B;Item 3;Pizza;G;1;R$10.00;10.00%\n", "  4C;Item 4;Pizza;G;1;R$5.00;5.00%\n",
                       "  5C;Item 5;Pizza;G;1;R$5.00;5.00%\n", "  6C;Item 6;Pizza;G;1;R$5.00;5.00%\n"}
        << QStringList{"1;Item 1;1;50.00;50.00\n", "2;Item 2;1;25.00;25.00\n", "3;Item 3;1;10.00;10.00\n",
                       "4;Item 4;1;5.00;5.00\n", "5;Item 5;1;5.00;5.00\n", "6;Item 6;1;5.00;5.00\n"};
    // The smaller value comes first, so the numbering follows the order received. The revenue must
    // read 0.30 although 0.1 + 0.2 is not exactly 0.3 in a double.
    QTest::newRow("centavos") << QVector<double>{0.1, 0.2} << "R$0.30"
                              << QStringList{"  1A;Item 1;Pizza;G;1;R$0.10;33.33%\n",
                                             "  2B;Item 2;Pizza;G;1;R$0.20;66.67%\n"}
                              << QStringList{"1;Item 1;1;0.10;33.33\n", "2;Item 2;1;0.20;66.67\n"};
    QTest::newRow("nenhum") << QVector<double>{} << "R$0.00" << QStringList{} << QStringList{};
}

// The items sold: the report by Telegram (ABC letter in the first field) and
// the one the screen keeps, under the same title block.
void TstTextosAnalise::itens()
{
    QFETCH(QVector<double>, valores);
    QFETCH(QString, faturamento);
    QFETCH(QStringList, telegram);
    QFETCH(QStringList, tela);
    const QVector<ItemVendido> itens = itensDeValores(valores);
    const QDate inicio(2026, 3, 10), fim(2026, 3, 12);
    // Both texts start with this block and differ from the column titles on, so a change to the
    // title has to reach both functions.
    const QString titulo = QStringLiteral("Relatório de itens vendidos no período\nDe 10/03/26 a 12/03/26\n"
                                          "Faturamento: %1\n\n").arg(faturamento);
    // The Telegram text comes as a title and separate lines, while the one for the screen is a
    // single string, hence the join below.
    const TextoEmLinhas t = textoItensTelegram(itens, inicio, fim);
    QCOMPARE(t.titulo, titulo + QStringLiteral("Item|Nome|Tam|Qtde|Total(R$)|%|ABC\n"));
    QCOMPARE(t.linhas, telegram);
    QCOMPARE(textoRelatorioItens(itens, inicio, fim),
             titulo + QStringLiteral("Item;Nome;Qtde;Total(R$);%\n") + tela.join(QString()));
}

void TstTextosAnalise::faturamento_data()
{
    QTest::addColumn<bool>("vazio");
    QTest::addColumn<QString>("texto");
    QTest::newRow("período com vendas")
        << false
        << "Faturamento\nPeríodo: 10/03 até 11/03\n\n"
           "Total Vendas: R$550.00\nTotal Desconto: R$6.00\nTotal Entregas: R$15.00\n"
           "Total Serviços: R$12.00\nTotal Couvert: R$8.00\n"
           "Não Recebido no Dia: R$30.00\nRecebido de Outros Dias: R$12.50\n"
           "Sub-Total: R$390.30\nDescontos iFood: R$5.00\nDespesas: R$20.00\nContas pagas: R$530.00\n"
           "Total Faturamento: R$-154.70\n"
           "\niFood\nPagamento Online: R$40.10\nDescontos: R$5.00\nTotal: R$45.10\n"
           "\nPagamentos\nCARTÃO               R$250.00\nDINHEIRO             R$100.20\n"
           "PAGO ONLINE          R$40.10\n"
           "\nBandeiras\nVisa                 R$150.00\nBandeira de nome bem longo R$100.00\n"
           "\nInformações\nTicket Médio (fone): R$36.00 (1 pedidos)\n"
           "Ticket Médio (mesa): R$32.50 (4 pessoas em 2 ocorrências)\n"
           "Ticket Médio (comanda): R$25.00 (2 ocorrências)\n"
           "Média Geral: R$42.80 (5 ocorrências)\nTotal Pessoas: 6\n";
    QTest::newRow("período vazio")
        << true
        << "Faturamento\nPeríodo: 10/03 até 11/03\n\n"
           "Total Vendas: R$0.00\nTotal Desconto: R$0.00\nTotal Entregas: R$0.00\n"
           "Total Serviços: R$0.00\nTotal Couvert: R$0.00\n"
           "Não Recebido no Dia: R$0.00\nRecebido de Outros Dias: R$0.00\n"
           "Sub-Total: R$0.00\nDescontos iFood: R$0.00\nDespesas: R$0.00\nContas pagas: R$0.00\n"
           "Total Faturamento: R$0.00\n"
           "\niFood\nPagamento Online: R$0.00\nDescontos: R$0.00\nTotal: R$0.00\n"
           "\nPagamentos\n\nBandeiras\n"
           "\nInformações\nTicket Médio (fone): R$0.00 (0 pedidos)\n"
           "Ticket Médio (mesa): R$0.00 (0 pessoas em 0 ocorrências)\n"
           "Ticket Médio (comanda): R$0.00 (0 ocorrências)\n"
           "Média Geral: R$0.00 (0 ocorrências)\nTotal Pessoas: 0\n";
}

// The billing summary: the period's lines as the tab has them (the
// filtered orders play no part), the billing by kind and brand (names padded to 20, never cut) and the
// averages.
void TstTextosAnalise::faturamento()
{
    QFETCH(bool, vazio);
    QFETCH(QString, texto);
    FigurasFaturamento f;
    QueryUtility::MediasAnalise m;
    if (!vazio) {
        f.periodo.pedidos = 10;
        f.periodo.total = 550;
        f.periodo.descontos = 6;
        f.periodo.entregas = 15;
        f.periodo.servicos = 12;
        f.periodo.couverts = 8;
        f.periodo.aReceber = 30;
        f.periodo.recebidoContas = 12.5;
        // The selection has figures different from the period's, so a line that took the wrong set
        // would not match. It counts only in the percentage checked at the end, 110 / 550 = 20.
        f.selecao.total = 130;
        f.selecao.vendas = 110;
        f.selecao.descontos = 3;
        f.selecao.entregas = 9;
        // Pairs of payment kind and amount, printed in the order given: 2 appears as CARTÃO, 1 as
        // DINHEIRO and 32 as PAGO ONLINE.
        f.pagamentos = {{2, 250}, {1, 100.2}, {32, 40.1}};
        f.bandeiras = {{QStringLiteral("Visa"), 150}, {QStringLiteral("Bandeira de nome bem longo"), 100}};
        f.descontoIfood = 5;
        f.contasPagas = 530;
        f.despesas = 20;
        // The table average divides by people, 130 / 4 = 32.50, while the others divide by
        // occurrences: 36 / 1, 50 / 2 and 214 / 5 = 42.80. The expected 6 people are the 4 at
        // tables plus one for each of the 2 comandas.
        m.fone = 1;
        m.valorFone = 36;
        m.mesa = 2;
        m.valorMesa = 130;
        m.pessoasMesa = 4;
        m.comanda = 2;
        m.valorComanda = 50;
        m.geral = 5;
        m.valorGeral = 214;
    }
    QCOMPARE(textoFaturamento(f, m, QDate(2026, 3, 10), QDate(2026, 3, 11)), texto);
    // With a period total of zero the percentage is 0 instead of a division by zero.
    QCOMPARE(f.percentualSelecao(), vazio ? 0.0 : 20.0);
}

// The name is aligned to the right in 20 places, so "Ana" gets 17 spaces, and a longer one is kept
// whole and pushes the rest along. The description keeps its semicolon and quotes as typed,
// because this is message text and not a file of cells.
void TstTextosAnalise::retiradas_data()
{
    QTest::addColumn<int>("quantas");
    QTest::addColumn<QString>("nome");
    QTest::addColumn<QString>("titulo");
    QTest::addColumn<QString>("primeira");
    QTest::newRow("nenhuma") << 0 << "Ana" << "" << "";
    QTest::newRow("uma") << 1 << "Ana" << "\nRetiradas\n"
                         << "10/03/26 09:05                  Ana R$ 2.50 troco; \"moedas\"\n";
    QTest::newRow("nome mais longo que a coluna")
        << 31 << "Maria Aparecida dos Santos" << "\nRetiradas\n"
        << "10/03/26 09:05 Maria Aparecida dos Santos R$ 2.50 troco; \"moedas\"\n";
}

// The withdrawals after the billing summary: a title only when there are any.
void TstTextosAnalise::retiradas()
{
    QFETCH(int, quantas);
    QFETCH(QString, nome);
    QFETCH(QString, titulo);
    QFETCH(QString, primeira);
    QVector<RetiradaCaixa> r;
    for (int i = 0; i < quantas; ++i)
        r.append({QDateTime(QDate(2026, 3, 10), QTime(9, 5)), nome, 2.5,
                  QStringLiteral("troco; \"moedas\"")});
    const TextoEmLinhas t = textoRetiradas(r);
    QCOMPARE(t.titulo, titulo);
    // The lines come back one for each withdrawal, also for 31 of them; this function does not
    // group them into messages.
    QCOMPARE(t.linhas.size(), quantas);
    // first() may not be called on an empty list, and the row without withdrawals has no line to
    // compare.
    if (quantas)
        QCOMPARE(t.linhas.first(), primeira);
}

// The twelve months and the items never sold: title, header, numbered rows.
void TstTextosAnalise::listasDoCatalogo()
{
    // The quantity is a text and comes before the price in the data, but the line prints the price
    // first. Swapping the two in either place would show here.
    const TextoEmLinhas ano = textoUltimoAno(
        {{QStringLiteral("Calabresa"), QStringLiteral("Pizzas"), QStringLiteral("12.5"), 1234.5},
         {QStringLiteral("Suco"), QStringLiteral("Bebidas"), QStringLiteral("3"), 0.1}});
    QCOMPARE(ano.titulo, QStringLiteral("Relatório de Vendas (12 meses)\nItem|Nome|Menu|Preço(R$)|Qtde\n"));
    QCOMPARE(ano.linhas, (QStringList{"  1;Calabresa;Pizzas;R$1234.50;12.5\n",
                                      "  2;Suco;Bebidas;R$0.10;3\n"}));

    // A hundred items reach the full width of the number, so "  1" and "100" line up in three
    // places.
    QVector<ItemNaoVendido> nunca;
    for (int i = 0; i < 100; ++i)
        nunca.append({QStringLiteral("Item %1").arg(i + 1), QStringLiteral("Pizzas"), 10});
    const TextoEmLinhas nao = textoNaoVendidos(nunca);
    QCOMPARE(nao.titulo, QStringLiteral("Relatório de itens não vendidos\nItem|Nome|Menu|Preço(R$)\n"));
    QCOMPARE(nao.linhas.size(), 100);
    QCOMPARE(nao.linhas.first(), QStringLiteral("  1;Item 1;Pizzas;R$10.00\n"));
    QCOMPARE(nao.linhas.last(), QStringLiteral("100;Item 100;Pizzas;R$10.00\n"));
    QVERIFY(textoUltimoAno({}).linhas.isEmpty());
}

// No application object is created. The functions tested here work on values alone, and a test
// that needed a widget would have to change this line.
QTEST_APPLESS_MAIN(TstTextosAnalise)
#include "tst_textosanalise.moc"
