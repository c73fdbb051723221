/*
 * Checks the table delegates in three ways: the text displayText returns, the colour and text
 * position that paint leaves in an image, and the editors they create. Two factories turn the
 * class name in a data row into a delegate, so a single test body serves many rows. The time-based
 * delegates are tested against a clock pinned in init; cleanup releases it and resets gTipoLoja,
 * so a test does not inherit either from the one before.
 */
#include "widgets/delegates.h"
#include "core/globais.h"
#include "core/relogio.h"

#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QTest>

#include <memory>

namespace {

// Monday 11/03/2024 12:00 local time.
const QDateTime kAgora(QDate(2024, 3, 11), QTime(12, 0));

// Rows hold moments as epoch seconds made from local time, and the expected texts are local time
// as well, so the machine's zone cancels out.
qint64 segundos(const QDateTime &momento)
{
    return momento.toSecsSinceEpoch();
}

// The names are the ones in the "classe" column. An unknown name gives null, which textos reports
// through QVERIFY before the delegate is used. A new delegate needs a line here before rows can
// name it.
std::unique_ptr<QStyledItemDelegate> delegateTexto(const QString &classe)
{
    if (classe == "NumberFormat") return std::make_unique<NumberFormatDelegate>();
    if (classe == "CustoPorcao") return std::make_unique<CustoPorcaoDelegate>(nullptr, 3);
    if (classe == "HourFormat") return std::make_unique<HourFormatDelegate>();
    if (classe == "FormatHourColumn") return std::make_unique<FormatHourColumn>();
    if (classe == "TimeFormat") return std::make_unique<TimeFormatDelegate>();
    if (classe == "NumeroPedido") return std::make_unique<NumeroPedidoDelegate>();
    if (classe == "StatusFormat") return std::make_unique<StatusFormatDelegate>();
    if (classe == "ModoPagto") return std::make_unique<ModoPagtoDelegate>();
    if (classe == "JobFunction") return std::make_unique<JobFunctionColumnDelegate>();
    if (classe == "WeekDay") return std::make_unique<WeekDayDelegate>();
    if (classe == "Embalagem") return std::make_unique<EmbalagemColumDelegate>();
    if (classe == "ModoCupom") return std::make_unique<ModoCupomDelegate>();
    if (classe == "QuantCupom") return std::make_unique<QuantCupomDelegate>();
    if (classe == "Descricao") return std::make_unique<DescricaoDelegate>(nullptr, 1);
    return nullptr;
}

// Separate from delegateTexto because these delegates derive from QItemDelegate and not from
// QStyledItemDelegate.
std::unique_ptr<QItemDelegate> delegateCor(const QString &classe)
{
    // Column choices as the order board installs them.
    if (classe == "Color") return std::make_unique<ColorDelegate>(nullptr, 8, 10);
    // Column 8 holds the scheduled moment and column 1 the status, the same columns that the
    // agenda lambda in cores_data fills.
    if (classe == "Schedule") return std::make_unique<ScheduleDelegate>(nullptr, 8, 1);
    if (classe == "ColorQuant") return std::make_unique<ColorQuantDelegate>();
    if (classe == "NCMSat") return std::make_unique<NCMSatDelegate>();
    if (classe == "ColorDeadLine") return std::make_unique<ColorDeadLineDelegate>();
    if (classe == "ColorOrder") return std::make_unique<ColorOrderDelegate>();
    return nullptr;
}

} // namespace

class TstDelegates : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void textos_data();
    void textos();
    void dataConformeTipoDeLoja();
    void troco();
    void cores_data();
    void cores();
    void textoCentralizado();
    void spinBox();
    void lineEdit();
};

void TstDelegates::init()
{
    // With the clock stopped, rows can sit one second apart: agora is still the present and agora
    // + 1 already the future.
    Relogio::fixar(kAgora);
}

void TstDelegates::cleanup()
{
    // QtTest runs cleanup after a failed check as well, so the pinned clock and the store type do
    // not leak into the next test.
    Relogio::liberar();
    gTipoLoja = 0;
}

void TstDelegates::textos_data()
{
    QTest::addColumn<QString>("classe");
    QTest::addColumn<QVariant>("valor");
    QTest::addColumn<QString>("texto");

    // QtTest calls a _data function before init, so the moment comes from kAgora itself and not
    // from the pinned clock.
    const qint64 agora = segundos(kAgora);
    QTest::newRow("valor vazio") << "NumberFormat" << QVariant(QString()) << "";
    QTest::newRow("valor nulo") << "NumberFormat" << QVariant() << "";
    // Amounts are padded on the left to ten characters: 1.234,50 has eight, so two blanks come
    // first.
    QTest::newRow("valor milhar") << "NumberFormat" << QVariant(1234.5) << "  1.234,50";
    // Text that is not a number shows as zero, unlike the empty and null values above, which show
    // nothing.
    QTest::newRow("valor texto") << "NumberFormat" << QVariant("abc") << "      0,00";
    // Thirteen characters exceed the padded width, and the amount must come out whole.
    QTest::newRow("valor longo") << "NumberFormat" << QVariant(12345678.9) << "12.345.678,90";
    // As the database's format(x,2) writes them.
    QTest::newRow("banco milhar") << "NumberFormat" << QVariant("1,250.00") << "  1.250,00";
    // Here the comma groups thousands and the point marks decimals, the reverse of the text shown,
    // so the two have to be swapped and not just copied.
    QTest::newRow("banco milhoes") << "NumberFormat" << QVariant("12,345,678.90") << "12.345.678,90";
    QTest::newRow("banco centena") << "NumberFormat" << QVariant("999.99") << "    999,99";
    QTest::newRow("banco zero") << "NumberFormat" << QVariant("0.00") << "      0,00";
    // The sign counts towards the width: -1.000,50 has nine characters, leaving one blank.
    QTest::newRow("banco negativo") << "NumberFormat" << QVariant("-1,000.50") << " -1.000,50";
    QTest::newRow("numero simples") << "NumberFormat" << QVariant(1250.5) << "  1.250,50";
    QTest::newRow("custo banco") << "CustoPorcao" << QVariant("3,000.10") << "  3.000,10";
    // An empty cost shows the word itself, where NumberFormat leaves the cell blank.
    QTest::newRow("custo vazio") << "CustoPorcao" << QVariant(QString()) << "custo";
    QTest::newRow("custo") << "CustoPorcao" << QVariant("2.5") << "      2,50";

    // Zero and negative moments mean no hour, so the cell stays blank and does not show an hour of
    // 1970.
    QTest::newRow("hora zero") << "HourFormat" << QVariant(0) << "";
    QTest::newRow("hora negativa") << "HourFormat" << QVariant(-5) << "";
    QTest::newRow("hora") << "HourFormat" << QVariant(agora - 3600) << "11:00";
    // 2040 is past the last second a signed 32-bit integer can hold, so this row fails if the
    // value is narrowed on the way.
    QTest::newRow("hora depois de 2038") << "HourFormat"
                                         << QVariant(segundos(QDateTime(QDate(2040, 1, 2), QTime(7, 5))))
                                         << "07:05";

    // The date appears only for a moment after now. The present second and even yesterday's noon
    // show the bare hour, while one second ahead shows "11/03 12:00".
    QTest::newRow("coluna hora: agora") << "FormatHourColumn" << QVariant(agora) << "12:00";
    QTest::newRow("coluna hora: passado") << "FormatHourColumn" << QVariant(agora - 86400) << "12:00";
    QTest::newRow("coluna hora: 1s depois") << "FormatHourColumn" << QVariant(agora + 1)
                                            << "11/03 12:00";

    // Whole minutes elapsed, cut towards zero: 59 s gives 0, 61 s gives 1, and 61 s ahead gives
    // -1, where rounding down would give -2.
    QTest::newRow("minutos: 59s") << "TimeFormat" << QVariant(agora - 59) << "0";
    QTest::newRow("minutos: 61s") << "TimeFormat" << QVariant(agora - 61) << "1";
    QTest::newRow("minutos: futuro") << "TimeFormat" << QVariant(agora + 61) << "-1";
    // The same count from a number that arrives as text: 600 / 60 = 10.
    QTest::newRow("minutos: texto do banco") << "TimeFormat" << QVariant(QString::number(agora - 600))
                                             << "10";

    // The rows fit the remainder by 1000, with a remainder of 0 shown as 1000: 1001 gives 1, 2999
    // gives 999, and both 0 and 1000 give 1000.
    QTest::newRow("pedido 1000") << "NumeroPedido" << QVariant(1000) << "1000";
    QTest::newRow("pedido 0") << "NumeroPedido" << QVariant(0) << "1000";
    QTest::newRow("pedido 1001") << "NumeroPedido" << QVariant(1001) << "1";
    QTest::newRow("pedido 2999") << "NumeroPedido" << QVariant(2999) << "999";

    QTest::newRow("status entrada") << "StatusFormat" << QVariant(1) << "ENTRADA";
    QTest::newRow("status integracao") << "StatusFormat" << QVariant(128) << "INTEGRAÇÂO";
    QTest::newRow("status canc ifood") << "StatusFormat" << QVariant(32384) << "CANC IFOOD";
    // 3 has the bit of 1 (ENTRADA) set but is not taken as 1: the cell stays blank.
    QTest::newRow("status desconhecido") << "StatusFormat" << QVariant(3) << "";

    QTest::newRow("pagto dinheiro") << "ModoPagto" << QVariant(1) << "DINHEIRO";
    QTest::newRow("pagto varios") << "ModoPagto" << QVariant(16) << "VÁRIOS";
    QTest::newRow("pagto cartao") << "ModoPagto" << QVariant(2) << "CARTÃO";
    // 3 joins the bits of 1 and 2, yet shows neither name; it falls back to the same text as 0.
    QTest::newRow("pagto combinado") << "ModoPagto" << QVariant(3) << "ABERTO";
    QTest::newRow("pagto zero") << "ModoPagto" << QVariant(0) << "ABERTO";

    QTest::newRow("funcao caixa") << "JobFunction" << QVariant(4) << "CAIXA";
    // 5 is 4 + 1: a user with two roles has no single name here, so the fallback text shows.
    QTest::newRow("funcao combinada") << "JobFunction" << QVariant(5) << "erro";

    // One bit per day, from 1 for Monday up to 64 for Sunday. 127 sets all seven, 65 = 1 + 64
    // gives the two ends, and 128 lies above the last day and adds nothing.
    QTest::newRow("semana toda") << "WeekDay" << QVariant(127) << "SEG|TER|QUA|QUI|SEX|SAB|DOM";
    QTest::newRow("seg e dom") << "WeekDay" << QVariant(65) << "SEG|DOM";
    QTest::newRow("sem dia") << "WeekDay" << QVariant(0) << "";
    QTest::newRow("bit acima") << "WeekDay" << QVariant(128) << "";

    QTest::newRow("viagem") << "Embalagem" << QVariant(1) << "Viagem";
    QTest::newRow("entrega") << "Embalagem" << QVariant(2) << "Entrega";
    QTest::newRow("embalagem outra") << "Embalagem" << QVariant(0) << "";

    QTest::newRow("cupom %") << "ModoCupom" << QVariant(1) << "(%)";
    QTest::newRow("cupom R$") << "ModoCupom" << QVariant(2) << "(R$)";
    // 1 and 2 have texts of their own; 0 and 3 both land on the fallback.
    QTest::newRow("cupom 0") << "ModoCupom" << QVariant(0) << "1a Compra";
    QTest::newRow("cupom 3") << "ModoCupom" << QVariant(3) << "1a Compra";

    // -1 is the mark for no limit, while 0 is a real quantity and must be printed.
    QTest::newRow("ilimitado") << "QuantCupom" << QVariant(-1) << "Ilimitado";
    QTest::newRow("quantidade 0") << "QuantCupom" << QVariant(0) << "0";
    QTest::newRow("quantidade 7") << "QuantCupom" << QVariant(7) << "7";

    // The expected text is fixed: the 42 in the cell does not appear in it.
    QTest::newRow("descricao") << "Descricao" << QVariant(42) << "DescricaoDelegate";
}

void TstDelegates::textos()
{
    QFETCH(QString, classe);
    QFETCH(QVariant, valor);
    QFETCH(QString, texto);
    const auto delegate = delegateTexto(classe);
    QVERIFY(delegate);
    // The locale is given explicitly so that the argument does not change with the machine's
    // settings.
    QCOMPARE(delegate->displayText(valor, QLocale(QLocale::Portuguese, QLocale::Brazil)), texto);
}

// One delegate object serves all the checks, so gTipoLoja has to be read at each displayText call;
// a format chosen in the constructor would fail after the switch to 1.
void TstDelegates::dataConformeTipoDeLoja()
{
    DateFormatDelegate delegate;
    const QLocale locale(QLocale::Portuguese, QLocale::Brazil);
    const QVariant valor(segundos(QDateTime(QDate(2024, 3, 5), QTime(9, 7))));
    gTipoLoja = 0;
    QCOMPARE(delegate.displayText(valor, locale), QStringLiteral("05/03/24 09:07"));
    gTipoLoja = 1;
    QCOMPARE(delegate.displayText(valor, locale), QStringLiteral("05/03/2024"));
    gTipoLoja = 0;
    // Zero is formatted like any other moment here, unlike in HourFormat. The expected text is
    // computed because the local date of second 0 depends on the time zone.
    QCOMPARE(delegate.displayText(QVariant(0), locale),
             QDateTime::fromSecsSinceEpoch(0).toString(QStringLiteral("dd/MM/yy hh:mm")));
}

void TstDelegates::troco()
{
    // Row 0 holds two different amounts and row 1 two equal ones. The value passed below is empty,
    // so the text has to come from the index.
    QStandardItemModel modelo(2, 2);
    modelo.setData(modelo.index(0, 0), 10.0);
    modelo.setData(modelo.index(0, 1), 20.0);
    modelo.setData(modelo.index(1, 0), 10.0);
    modelo.setData(modelo.index(1, 1), 10.0);
    CalculaTrocoDelegate delegate;
    const QLocale locale;
    QCOMPARE(delegate.textoTroco(QVariant(), locale, modelo.index(0, 0)), QStringLiteral("      aqui"));
    // Still ten characters, all blank, the same width as "      aqui".
    QCOMPARE(delegate.textoTroco(QVariant(), locale, modelo.index(1, 1)), QString(10, QLatin1Char(' ')));
}

void TstDelegates::cores_data()
{
    QTest::addColumn<QString>("classe");
    QTest::addColumn<QVariantMap>("colunas");   // column number -> value
    QTest::addColumn<qint64>("agora");
    QTest::addColumn<QString>("cor");

    // Start and end go to columns 8 and 10, the ones delegateCor gives ColorDelegate. The colour
    // follows the share of time used: at 1495, 495 of 1000 s is 49.5%. The limits 50% and 85%
    // already belong to the next colour.
    const auto prazo = [](qint64 inicio, qint64 fim) {
        return QVariantMap{{"8", inicio}, {"10", fim}};
    };
    QTest::newRow("prazo 49,5%") << "Color" << prazo(1000, 2000) << qint64(1495) << "lightgreen";
    QTest::newRow("prazo 50%") << "Color" << prazo(1000, 2000) << qint64(1500) << "yellow";
    QTest::newRow("prazo 84,9%") << "Color" << prazo(1000, 2000) << qint64(1849) << "yellow";
    QTest::newRow("prazo 85%") << "Color" << prazo(1000, 2000) << qint64(1850) << "red";
    // The share is negative here (-100 of 1000 s) and counts as the start of the period.
    QTest::newRow("prazo antes do inicio") << "Color" << prazo(1000, 2000) << qint64(900)
                                           << "lightgreen";
    QTest::newRow("prazo vencido") << "Color" << prazo(1000, 2000) << qint64(2500) << "red";
    // Start equals end, so there is no duration to divide by; the result must be red even though
    // now is before both.
    QTest::newRow("prazo sem duracao") << "Color" << prazo(1000, 1000) << qint64(900) << "red";
    // With a duration of 1 s the percentage runs to about 170 billion, too large for a 32-bit
    // integer. A wrapped value could turn up as green.
    QTest::newRow("prazo vencido ha muito") << "Color" << prazo(1000, 1001) << qint64(1700000000)
                                            << "red";

    const qint64 agora = segundos(kAgora);
    const auto agenda = [](qint64 hora, int status) {
        return QVariantMap{{"8", hora}, {"1", status}};
    };
    // A future moment is red unless the status is 4096 or 128. A moment equal to now no longer
    // counts as future, so status 1 turns green as well.
    QTest::newRow("agendado futuro") << "Schedule" << agenda(agora + 60, 1) << agora << "red";
    QTest::newRow("agendado integr agend") << "Schedule" << agenda(agora + 60, 4096) << agora
                                           << "lightgreen";
    QTest::newRow("agendado integracao") << "Schedule" << agenda(agora + 60, 128) << agora
                                         << "lightgreen";
    QTest::newRow("agendado na hora") << "Schedule" << agenda(agora, 1) << agora << "lightgreen";

    // Minimum, ideal and current stock, in columns 6, 7 and 8. Above the ideal is green, above the
    // minimum yellow, the rest red, so a stock equal to a limit takes the lower colour.
    const auto estoque = [](const QVariant &minimo, const QVariant &otimo, const QVariant &atual) {
        return QVariantMap{{"6", minimo}, {"7", otimo}, {"8", atual}};
    };
    QTest::newRow("estoque acima do otimo") << "ColorQuant" << estoque(5, 10, 11) << agora
                                            << "lightgreen";
    QTest::newRow("estoque no otimo") << "ColorQuant" << estoque(5, 10, 10) << agora << "yellow";
    // The half unit matters: cut to 5, this stock would equal the minimum and turn red.
    QTest::newRow("estoque acima do minimo") << "ColorQuant" << estoque(5, 10, 5.5) << agora
                                             << "yellow";
    QTest::newRow("estoque no minimo") << "ColorQuant" << estoque(5, 10, 5) << agora << "red";
    // The texts must be compared as numbers; as strings, "12.5" sorts before "5".
    QTest::newRow("estoque texto do banco") << "ColorQuant" << estoque("5", "10", "12.5") << agora
                                            << "lightgreen";

    QTest::newRow("ncm vazio") << "NCMSat" << QVariantMap{{"6", ""}} << agora << "red";
    QTest::newRow("ncm") << "NCMSat" << QVariantMap{{"6", "21069090"}} << agora << "green";

    const auto vence = [](const QDateTime &quando) {
        return QVariantMap{{"0", quando.toSecsSinceEpoch()}};
    };
    // The comparison goes by day and not by hour: 08:00 is four hours past at noon and still
    // green, while 23:59 of the day before is red.
    QTest::newRow("vence hoje cedo") << "ColorDeadLine" << vence(QDateTime(kAgora.date(), QTime(8, 0)))
                                     << agora << "lightgreen";
    QTest::newRow("venceu ontem a noite")
        << "ColorDeadLine" << vence(QDateTime(kAgora.date().addDays(-1), QTime(23, 59))) << agora
        << "red";
    QTest::newRow("vence amanha") << "ColorDeadLine" << vence(kAgora.addDays(1)) << agora
                                  << "lightgreen";

    // Day and hour in March 2024. The rows sit on the edges around Monday the 11th: the last hour
    // of the 10th, midnight of the 11th, the last hour of Sunday the 17th and midnight of the
    // 18th, when the next week starts.
    const auto dia = [](int d, int h) {
        return QVariantMap{{"2", QDateTime(QDate(2024, 3, d), QTime(h, 0)).toSecsSinceEpoch()}};
    };
    QTest::newRow("pedido ontem") << "ColorOrder" << dia(10, 23) << agora << "red";
    QTest::newRow("pedido hoje") << "ColorOrder" << dia(11, 0) << agora << "yellow";
    QTest::newRow("pedido domingo") << "ColorOrder" << dia(17, 23) << agora << "yellow";
    QTest::newRow("pedido semana que vem") << "ColorOrder" << dia(18, 0) << agora << "green";
}

void TstDelegates::cores()
{
    QFETCH(QString, classe);
    QFETCH(QVariantMap, colunas);
    QFETCH(qint64, agora);
    QFETCH(QString, cor);
    // Replaces the moment set by init, because the deadline rows use small round numbers as their
    // own "now".
    Relogio::fixar(QDateTime::fromSecsSinceEpoch(agora));

    // Twelve columns leave room for the highest one used, 10; the model would drop a value written
    // outside its range without a word.
    QStandardItemModel modelo(1, 12);
    for (auto it = colunas.cbegin(); it != colunas.cend(); ++it)
        modelo.setData(modelo.index(0, it.key().toInt()), it.value());
    const auto delegate = delegateCor(classe);
    QVERIFY(delegate);

    QImage imagem(80, 24, QImage::Format_RGB32);
    imagem.fill(Qt::white);
    QStyleOptionViewItem opcao;
    opcao.rect = imagem.rect();
    // Enabled but not selected, so no selection highlight comes into play.
    opcao.state = QStyle::State_Enabled;
    {
        // The inner block ends the painter before the pixels are read.
        QPainter painter(&imagem);
        delegate->paint(&painter, opcao, modelo.index(0, 3));
    }
    // Corners carry only the fill: the cell's text sits away from them.
    const QColor esperada(cor);
    // In an 80 by 24 image the last pixel is (79, 23), so both points lie one pixel inside
    // opposite corners. Matching both shows that the fill spans the cell.
    QCOMPARE(imagem.pixelColor(1, 1), esperada);
    QCOMPARE(imagem.pixelColor(78, 22), esperada);
}

void TstDelegates::textoCentralizado()
{
    // The stock colours centre the cell's own text; the deadline colour keeps the view's alignment.
    QStandardItemModel modelo(1, 12);
    // For ColorQuant these are the stock columns; ColorDelegate reads 8 and 10 as start and end.
    // The resulting colour does not matter, since the text is searched for against whatever
    // background is found.
    modelo.setData(modelo.index(0, 6), 5);
    modelo.setData(modelo.index(0, 7), 10);
    modelo.setData(modelo.index(0, 8), 11);
    modelo.setData(modelo.index(0, 9), QStringLiteral("IIIIII"));
    modelo.setData(modelo.index(0, 10), 1);
    // Paints column 9 and returns the first pixel column, from the left, that holds a colour other
    // than the background, which is where the text begins; -1 when nothing was drawn.
    const auto colunaDoTexto = [&](QItemDelegate &delegate) {
        QImage imagem(300, 24, QImage::Format_RGB32);
        imagem.fill(Qt::white);
        QStyleOptionViewItem opcao;
        opcao.rect = imagem.rect();
        opcao.state = QStyle::State_Enabled;
        opcao.displayAlignment = Qt::AlignLeft | Qt::AlignVCenter;
        {
            QPainter painter(&imagem);
            delegate.paint(&painter, opcao, modelo.index(0, 9));
        }
        // Taken from the corner because each delegate fills with a colour of its own.
        const QRgb fundo = imagem.pixel(0, 0);
        for (int x = 0; x < imagem.width(); ++x) {
            for (int y = 0; y < imagem.height(); ++y) {
                if (imagem.pixel(x, y) != fundo)
                    return x;
            }
        }
        return -1;
    };
    ColorQuantDelegate quant;
    ColorDelegate prazo(nullptr, 8, 10);
    const int centro = colunaDoTexto(quant);
    const int esquerda = colunaDoTexto(prazo);
    // The lower bound rejects the -1 of a cell painted without text.
    QVERIFY(esquerda >= 0 && esquerda < 20);
    // The middle is at 150, so centred text starts after 100 as long as it is narrower than 100
    // pixels, which six thin letters are meant to ensure.
    QVERIFY2(centro > 100, qPrintable(QString::number(centro)));
}

void TstDelegates::spinBox()
{
    QStandardItemModel modelo(1, 1);
    // Beyond the editor's upper limit on purpose: loading 500 must give 100, and the 0 set later
    // must become 1.
    modelo.setData(modelo.index(0, 0), 500);
    QWidget pai;
    SpinBoxDelegate delegate;
    QStyleOptionViewItem opcao;
    opcao.rect = QRect(3, 4, 50, 20);
    QWidget *editor = delegate.createEditor(&pai, opcao, modelo.index(0, 0));
    auto *spin = qobject_cast<QSpinBox *>(editor);
    QVERIFY(spin);
    // The parent owns the editor, so pai destroys it at the end of the test.
    QCOMPARE(spin->parent(), &pai);
    QVERIFY(!spin->hasFrame());

    delegate.setEditorData(spin, modelo.index(0, 0));
    QCOMPARE(spin->value(), 100);
    spin->setValue(0);
    QCOMPARE(spin->value(), 1);
    spin->setValue(7);
    delegate.setModelData(spin, &modelo, modelo.index(0, 0));
    QCOMPARE(modelo.data(modelo.index(0, 0), Qt::EditRole), QVariant(7));

    // The editor has to cover the cell exactly, offset included, or it would open over its
    // neighbours.
    delegate.updateEditorGeometry(spin, opcao, modelo.index(0, 0));
    QCOMPARE(spin->geometry(), opcao.rect);
}

void TstDelegates::lineEdit()
{
    QStandardItemModel modelo(1, 1);
    modelo.setData(modelo.index(0, 0), QStringLiteral("sem cebola"));
    QWidget pai;
    LineEditDelegate delegate;
    QStyleOptionViewItem opcao;
    opcao.rect = QRect(0, 0, 80, 20);
    // The parent again owns the editor. The text then makes a round trip: model to field, edited,
    // and back to the model.
    auto *linha = qobject_cast<QLineEdit *>(delegate.createEditor(&pai, opcao, modelo.index(0, 0)));
    QVERIFY(linha);
    QVERIFY(!linha->hasFrame());
    delegate.setEditorData(linha, modelo.index(0, 0));
    QCOMPARE(linha->text(), QStringLiteral("sem cebola"));
    linha->setText(QStringLiteral("com queijo"));
    delegate.setModelData(linha, &modelo, modelo.index(0, 0));
    QCOMPARE(modelo.data(modelo.index(0, 0)).toString(), QStringLiteral("com queijo"));
}

QTEST_MAIN(TstDelegates)
#include "tst_delegates.moc"
