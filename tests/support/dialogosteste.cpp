/*
 * Queues ready-made answers on a ModalDriver for the calendar, the keypad and any other modal, and
 * builds the result of a payment split. Each answer must be queued before the code that opens the
 * dialog runs, because that call blocks until the dialog closes.
 */
#include "dialogosteste.h"

#include "modaldriver.h"

#include "core/globais.h"
#include "core/relogio.h"
#include "payments/dividirpagamento.h"

#include <QAbstractButton>
#include <QCalendarWidget>
#include <QWidget>

void responderCalendario(ModalDriver &driver, const QDate &data)
{
    driver.responderDialogo([data](QWidget *w) {
        auto *cal = w->findChild<QCalendarWidget *>(QStringLiteral("calendarWidget"));
        if (!cal) {
            qWarning("responderCalendario: %s não é um calendário", w->metaObject()->className());
            w->close();
            return;
        }
        cal->setSelectedDate(data);
        // setSelectedDate does not emit clicked, so the signal is sent by hand for the dialog to
        // take the date as a user's choice.
        emit cal->clicked(data);
    });
}

void responderKeypad(ModalDriver &driver, const QString &texto)
{
    // For "12,5" the buttons pressed are AC, 1, 2, Dot, 5 and Enter. Characters other than digits,
    // "." and "," are skipped without a warning.
    driver.responderDialogo([texto](QWidget *w) {
        auto tecla = [w](const QString &nome) {
            auto *b = w->findChild<QAbstractButton *>(QStringLiteral("pushButtonKey") + nome);
            if (b)
                b->click();
            else
                qWarning("responderKeypad: tecla %s não encontrada", qPrintable(nome));
        };
        tecla(QStringLiteral("AC"));
        for (const QChar c : texto) {
            if (c.isDigit())
                tecla(QString(c));
            else if (c == QLatin1Char('.') || c == QLatin1Char(','))
                tecla(QStringLiteral("Dot"));
        }
        tecla(QStringLiteral("Enter"));
        // If Enter left the keypad open, closing it here keeps the test from hanging in the modal
        // loop.
        if (w->isVisible())
            w->close();
    });
}

void fecharDialogo(ModalDriver &driver)
{
    driver.responderDialogo([](QWidget *w) { w->close(); });
}

PagamentoDividido pagamentoEmCartao(double total, int bandeira)
{
    // numPagamentos is 1, so each list holds exactly one element; they are parallel and must grow
    // together.
    PagamentoDividido p;
    p.numPagamentos = 1;
    p.modoPagto = 2;
    p.valores = {total};
    p.trocos = {0.0};
    p.modos = {2};
    p.bandeiras = {bandeira};
    p.idCaixa = {gIdUsuario};
    p.datas = {Relogio::agoraSegundos()};
    return p;
}
