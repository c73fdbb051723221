// Tab "Turnos" of the delivery-area screen: two delivery shifts a day and,
// for every weekday and shift, the normal or the reduced fee.

#include "delivery/entrega.h"
#include "ui_entrega.h"

#include "data/conexao.h"
#include "data/configtags.h"
#include "data/queryutility_config.h"
#include "delivery/registro.h"
#include "delivery/turnotaxa.h"

#include <QMessageBox>
#include <QSqlDatabase>
#include <QSqlError>

namespace {

// Shift 1 covers the day from 00:00 to 23:59. Shift 2 starts and ends at 00:00, and conferirTurnos
// reads equal times as "shift 2 off".
const QString kTurnosPadrao = QStringLiteral("00:00-23:59-00:00-00:00");
const QString kFormatoHora = QStringLiteral("hh:mm");
const int kPosicoes = 14;   // 7 weekdays x 2 shifts

} // namespace

// Position p = 2 x (weekday - 1) + (shift - 1): the "Taxa Normal" and "Taxa
// Reduzida" buttons of that weekday and shift.
static QRadioButton *botaoTaxa(Ui::Entrega *ui, int posicao, bool reduzida)
{
    // Both tables must keep the same order, with shift 1 on even positions and shift 2 (the "_2"
    // buttons) on odd ones. Loops that step by 2 from position 1 rely on it to reach shift 2
    // alone. The caller must pass a position from 0 to 13.
    QRadioButton *const normais[kPosicoes] = {
        ui->radioButton_segNormal, ui->radioButton_segNormal_2, ui->radioButton_terNormal,
        ui->radioButton_terNormal_2, ui->radioButton_quaNormal, ui->radioButton_quaNormal_2,
        ui->radioButton_quiNormal, ui->radioButton_quiNormal_2, ui->radioButton_sexNormal,
        ui->radioButton_sexNormal_2, ui->radioButton_sabNormal, ui->radioButton_sabNormal_2,
        ui->radioButton_domNormal, ui->radioButton_domNormal_2};
    QRadioButton *const reduzidas[kPosicoes] = {
        ui->radioButton_segRed, ui->radioButton_segRed_2, ui->radioButton_terRed, ui->radioButton_terRed_2,
        ui->radioButton_quaRed, ui->radioButton_quaRed_2, ui->radioButton_quiRed, ui->radioButton_quiRed_2,
        ui->radioButton_sexRed, ui->radioButton_sexRed_2, ui->radioButton_sabRed, ui->radioButton_sabRed_2,
        ui->radioButton_domRed, ui->radioButton_domRed_2};
    return reduzida ? reduzidas[posicao] : normais[posicao];
}

void Entrega::lerTurnos()
{
    listaTurnos.clear();
    if (QueryUtility::LerConfig(TagConfig::turnosEntrega, &textoConfig)) {
        listaTurnos = textoConfig.split(QLatin1Char('-'));
        // Emptied before the second read, so that when taxaPorTurno cannot be read the padding
        // below fills all 14 places with "1" and nothing from an earlier load stays.
        listaTaxaTurno.clear();
        if (QueryUtility::LerConfig(TagConfig::taxaPorTurno, &textoConfig))
            listaTaxaTurno = textoConfig.split(QLatin1Char(':'));
        // A short setting takes the defaults where it ends: the normal fee,
        // and the times of the setting's absence.
        const QStringList padrao = kTurnosPadrao.split(QLatin1Char('-'));
        // The size doubles as the index of the next missing part: "08:00-14:00" has two parts, so
        // parts 2 and 3 of the default are added, both 00:00, and shift 2 is off.
        while (listaTurnos.size() < padrao.size())
            listaTurnos << padrao.at(listaTurnos.size());
        // The padding must come before the at() calls below, which need an index inside the list.
        while (listaTaxaTurno.size() < kPosicoes)
            listaTaxaTurno << QStringLiteral("1");
        inicioTurno1 = QTime::fromString(listaTurnos.at(0), kFormatoHora);
        fimTurno1 = QTime::fromString(listaTurnos.at(1), kFormatoHora);
        inicioTurno2 = QTime::fromString(listaTurnos.at(2), kFormatoHora);
        fimTurno2 = QTime::fromString(listaTurnos.at(3), kFormatoHora);
        // Assigning by index does not grow a list, so taxaTurno must already hold 14 entries here,
        // as it must in marcarTaxa.
        for (int p = 0; p < kPosicoes; ++p)
            taxaTurno[p] = listaTaxaTurno.at(p);
    } else {
        listaTurnos = kTurnosPadrao.split(QLatin1Char('-'));
        inicioTurno1 = QTime::fromString(listaTurnos.at(0), kFormatoHora);
        fimTurno1 = QTime::fromString(listaTurnos.at(1), kFormatoHora);
        inicioTurno2 = QTime::fromString(listaTurnos.at(2), kFormatoHora);
        fimTurno2 = QTime::fromString(listaTurnos.at(3), kFormatoHora);
        listaTaxaTurno = QStringLiteral("1:1:1:1:1:1:1:1:1:1:1:1:1:1").split(QLatin1Char(':'));
        for (int p = 0; p < kPosicoes; p += 2)
            botaoTaxa(ui, p, false)->setChecked(true);
    }
    // Shown first, then checked: with shift 2 off the check leaves its
    // buttons on "Taxa Normal", whatever kind is stored for them.
    atualizaTela();
    // With false, opening the tab with shift 2 off shows no notice. The two error boxes do not
    // depend on the argument and still appear for bad stored times.
    conferirTurnos(false);
}

// Copies the loaded state to the widgets without running the edit slots: setTime does not emit
// userTimeChanged, and setChecked does not emit clicked. A fee kind other than "1" selects the
// reduced button, so "2" does, and so does text that is not a number, since toInt gives 0.
void Entrega::atualizaTela()
{
    ui->timeEdit_startTurno1->setTime(inicioTurno1);
    ui->timeEdit_endTurno1->setTime(fimTurno1);
    ui->timeEdit_startTurno2->setTime(inicioTurno2);
    ui->timeEdit_endTurno2->setTime(fimTurno2);
    for (int p = 0; p < kPosicoes; ++p)
        botaoTaxa(ui, p, listaTaxaTurno.value(p).toInt() != 1)->setChecked(true);
}

// A shift never crosses midnight; shift 2, when on, comes after shift 1.
bool Entrega::checkShift()
{
    return conferirTurnos(true);
}

// Tests the times held in the members, not the widgets, and returns false when they must not be
// saved. Shift 2 being off is a valid result, so that branch returns true. The order of the tests
// matters: equal times of shift 2 must be caught before the range test, or the default 00:00-00:00
// would fail as starting before the end of shift 1.
bool Entrega::conferirTurnos(bool avisar)
{
    if (!(inicioTurno1 < fimTurno1)) {
        QMessageBox::critical(this, QStringLiteral("Turno 1"), QStringLiteral("Erro na definição de Turno 1"));
        return false;
    }
    if (inicioTurno2 == fimTurno2) {
        for (int p = 1; p < kPosicoes; p += 2)
            botaoTaxa(ui, p, false)->setChecked(true);
        enTurno2(false);
        if (avisar)
            QMessageBox::information(this, QStringLiteral("Turno 2"),
                                     QStringLiteral("Turno 2 desabilitado!"));
        return true;
    }
    // Shift 2 may start at the very minute shift 1 ends: 08:00-14:00 with 14:00-20:00 passes,
    // while 13:59-20:00 is refused.
    if (inicioTurno2 < fimTurno1 || fimTurno2 < inicioTurno2) {
        QMessageBox::critical(this, QStringLiteral("Turno 2"), QStringLiteral("Erro na definição de Turno 2"));
        return false;
    }
    return true;
}

// Reaches the odd positions, which belong to shift 2, and leaves the buttons of shift 1 as they
// are.
void Entrega::enTurno2(bool habilitar)
{
    for (int p = 1; p < kPosicoes; p += 2) {
        botaoTaxa(ui, p, false)->setEnabled(habilitar);
        botaoTaxa(ui, p, true)->setEnabled(habilitar);
    }
}

void Entrega::on_timeEdit_startTurno1_userTimeChanged(const QTime &hora)
{
    inicioTurno1 = hora;
}

void Entrega::on_timeEdit_endTurno1_userTimeChanged(const QTime &hora)
{
    fimTurno1 = hora;
}

void Entrega::on_timeEdit_startTurno2_userTimeChanged(const QTime &hora)
{
    inicioTurno2 = hora;
    // The buttons follow the edit at once, as soon as the two times differ. Whether the times are
    // in a valid order is not tested until the save.
    enTurno2(hora != fimTurno2);
}

void Entrega::on_timeEdit_endTurno2_userTimeChanged(const QTime &hora)
{
    fimTurno2 = hora;
    enTurno2(hora != inicioTurno2);
}

void Entrega::marcarTaxa(int posicao, const char *tipo)
{
    // Changes memory alone; the choice reaches the settings when on_pushButton_salvar_clicked
    // joins the list.
    taxaTurno[posicao] = QString::fromLatin1(tipo);
}

// Each use defines the two click slots of one weekday and shift. TAXA_TURNO(ter, _2, 3) defines
// on_radioButton_terNormal_2_clicked, which stores "1" at position 3, and
// on_radioButton_terRed_2_clicked, which stores "2" there. The position must agree with the tables
// in botaoTaxa, here 2 x (2 - 1) + (2 - 1) = 3.
#define TAXA_TURNO(dia, fim, posicao)                                                                       \
    void Entrega::on_radioButton_##dia##Normal##fim##_clicked() { marcarTaxa(posicao, "1"); }              \
    void Entrega::on_radioButton_##dia##Red##fim##_clicked() { marcarTaxa(posicao, "2"); }

// The empty second argument is shift 1, whose button names carry no suffix.
TAXA_TURNO(seg, , 0)
TAXA_TURNO(seg, _2, 1)
TAXA_TURNO(ter, , 2)
TAXA_TURNO(ter, _2, 3)
TAXA_TURNO(qua, , 4)
TAXA_TURNO(qua, _2, 5)
TAXA_TURNO(qui, , 6)
TAXA_TURNO(qui, _2, 7)
TAXA_TURNO(sex, , 8)
TAXA_TURNO(sex, _2, 9)
TAXA_TURNO(sab, , 10)
TAXA_TURNO(sab, _2, 11)
TAXA_TURNO(dom, , 12)
TAXA_TURNO(dom, _2, 13)

#undef TAXA_TURNO

void Entrega::on_pushButton_salvar_clicked()
{
    // A disabled shift 2 brings up a notice but does not stop the save.
    if (!checkShift())
        return;
    // The parts go out in the order lerTurnos reads them, for example "08:00-14:00-18:00-23:00".
    const QString turnos = QStringLiteral("%1-%2-%3-%4")
                               .arg(inicioTurno1.toString(kFormatoHora), fimTurno1.toString(kFormatoHora),
                                    inicioTurno2.toString(kFormatoHora), fimTurno2.toString(kFormatoHora));
    const QString taxas = taxaTurno.mid(0, kPosicoes).join(QLatin1Char(':'));

    // Both settings or neither: the fee kinds mean nothing without their shifts.
    QSqlDatabase db = QSqlDatabase::database();
    bool ok = db.transaction();
    // Each step runs only if the ones before it succeeded, so a failed first write skips the
    // second write and the commit.
    ok = ok && QueryUtility::GravarConfig(TagConfig::turnosEntrega, turnos);
    ok = ok && QueryUtility::GravarConfig(TagConfig::taxaPorTurno, taxas);
    ok = ok && db.commit();
    if (!ok) {
        // The error text is read before the rollback, which is itself a database operation and
        // could replace it.
        qCWarning(lcEntrega) << "turnos não gravados" << db.lastError().text();
        db.rollback();
        QMessageBox::critical(this, QStringLiteral("Turnos"), Conexao::mensagemFalhaGravacao());
        return;
    }
    qCDebug(lcEntrega) << "turnos" << turnos << "taxas" << taxas;
    // The call is part of the log statement, so it is not made when debug output for lcEntrega is
    // off.
    qCDebug(lcEntrega) << "taxa reduzida agora" << (turnoTaxaReduzida() ? "true" : "false");
}
