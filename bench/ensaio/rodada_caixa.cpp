// Money taken or given out at the cash register: an instalment paid through
// the bill-closing dialog of the sales screen's Crediário list, a withdrawal
// through the cash screen's "Retirada" dialog, and the cash screen's figures.

#include "rodadas.h"

#include "cash/caixa.h"
#include "core/dinheiro.h"
#include "support/vendateste.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

namespace {

// A cashier presses again after a refusal this many times.
int repeticoes()
{
    // An unset, non-numeric or zero ENSAIO_REPETIR reads as 0, and a negative one fails the same
    // test, so each of them falls back to 3.
    const int n = qEnvironmentVariableIntValue("ENSAIO_REPETIR");
    return n > 0 ? n : 3;
}

// Reads a value until the server answers (at most `limiteMs`).
QVariant lerComEspera(const QString &sql, int limiteMs = 120000)
{
    // The limit is tested only after a read, so there is at least one read even with a limit of 0,
    // and the wait can overrun by the last query and its pause. On giving up the caller receives
    // the invalid variant, which toInt() turns into 0.
    QElapsedTimer t;
    t.start();
    for (;;) {
        const QVariant v = valorSql(sql);
        if (v.isValid() || t.elapsed() > limiteMs)
            return v;
        QTest::qWait(1000);
    }
}

// Gives the instalment's paid flag and the number of payments on its order in one string for the
// log. The orders made by preparar() start with no payment, so a single settled instalment should
// read "pagamentos=1", and a higher count shows that it was paid more than once.
QString estadoParcela(int pedido)
{
    const QVariant v = valorSql(QStringLiteral("select concat('pago=', pa.pago, ' pagamentos=',"
                                               " (select count(*) from formapagto f where f.id_pedido=%1))"
                                               " from parcelamento pa where pa.id_pedido=%1")
                                    .arg(pedido));
    return v.isValid() ? v.toString() : QStringLiteral("sem-leitura");
}

} // namespace

bool rodadaParcela(EstacaoEnsaio &e, int numero)
{
    // ENSAIO_PARCELA_DE: another station's instalments (both stations paying
    // the same one).
    const QString dono = qEnvironmentVariable("ENSAIO_PARCELA_DE", e.host);
    // Must match letter for letter the note preparar() writes in obsfinal, such as "ensaio caixa-1
    // carne 4". A numero above the count of instalments prepared there matches no order.
    const QString marca = QStringLiteral("ensaio %1 carne %2").arg(dono).arg(numero);
    const int pedido = lerComEspera(QStringLiteral("select id_pedido from pedido where obsfinal='%1'")
                                        .arg(marca)).toInt();
    if (pedido <= 0) {
        e.log->linha(QStringLiteral("PARCELA %1 sem-pedido (%2)").arg(numero).arg(marca));
        return false;
    }
    VendaTeste *v = e.venda;
    auto *busca = v->findChild<QLineEdit *>(QStringLiteral("lineEdit_carneprocura"));
    auto *vista = v->findChild<QTableView *>(QStringLiteral("tableView_carne"));
    // The list is searched again on each attempt, so a retry works on fresh rows. Once the
    // station's time is up no new attempt starts, and the round returns false.
    for (int vez = 1; vez <= 3 && e.duracao.elapsed() < e.limiteMs; ++vez) {
        const MarcaRodada rodada(e);
        // As a cashier: the order's number searched in the open instalments,
        // its row double-clicked.
        busca->setText(QString::number(pedido));
        QMetaObject::invokeMethod(v, "on_pushButton_carneprocura_clicked");
        QAbstractItemModel *modelo = vista->model();
        int linha = -1;
        // Column 3 is compared with the order's number. A missing model or no match leaves linha
        // at -1, logged as "nao-listada" and tried again.
        for (int i = 0; modelo && i < modelo->rowCount(); ++i) {
            if (modelo->index(i, 3).data().toInt() == pedido)
                linha = i;
        }
        QString resultado;
        if (linha < 0) {
            resultado = QStringLiteral("nao-listada");
        } else {
            const QModelIndex indice = modelo->index(linha, 0);
            vista->selectionModel()->select(indice, QItemSelectionModel::ClearAndSelect);
            // The responder has to be set before the double click, because the slot runs to its
            // end inside invokeMethod. Clearing ultimoTotal keeps an earlier round's amount from
            // being added to e.dinheiro if this dialog shows none.
            e.respostas->acao = Respondedor::Acao::Fechar;
            e.respostas->teclar({QStringLiteral("100")});
            e.respostas->repetir = repeticoes();
            e.respostas->marcarCupom = false;
            e.respostas->ultimoTotal.clear();
            QMetaObject::invokeMethod(v, "on_tableView_carne_doubleClicked", Q_ARG(QModelIndex, indice));
            // The responder is shared by the station's rounds, so these two settings go back to
            // their usual values.
            e.respostas->repetir = 0;
            e.respostas->marcarCupom = true;
            // Payment is judged by the message the screen showed, not by the database;
            // estadoParcela() is logged beside it so the two can be compared. A change in that
            // message's wording would make every attempt count as unpaid.
            const QString ditos = rodada.ditos().join(QLatin1Char('|'));
            resultado = ditos.contains(QStringLiteral("finalizado com sucesso")) ? QStringLiteral("paga")
                                                                               : QStringLiteral("nao-paga");
        }
        QTest::qWait(300);
        e.log->linha(QStringLiteral("PARCELA %1.%2 %3 pedido=%4 valor=%5 %6 ms=%7 pausa=%8 caixas=%9")
                         .arg(numero)
                         .arg(vez)
                         .arg(resultado)
                         .arg(pedido)
                         .arg(e.respostas->ultimoTotal, estadoParcela(pedido))
                         .arg(rodada.ms())
                         .arg(e.pausas->trecho())
                         .arg(rodada.caixas()));
        if (resultado == QLatin1String("paga")) {
            // Summed in cents for conferirCaixa(), so an instalment of 15.00 adds 1500. The qMax
            // keeps a negative reading from lowering the sum.
            e.dinheiro += qMax<qint64>(0, centavosDoTexto(e.respostas->ultimoTotal));
            return true;
        }
        QTest::qWait(2000);
    }
    return false;
}

bool rodadaRetirada(EstacaoEnsaio &e, int numero)
{
    // The station and round number in the description let the count further down find this round's
    // rows, so more than one row means the withdrawal was saved twice.
    const QString descricao = QStringLiteral("ensaio %1 ret %2").arg(e.host).arg(numero);
    const QString valor = QStringLiteral("7");
    const MarcaRodada rodada(e);
    e.respostas->teclar({valor});
    int vezes = 0;
    bool feita = false, vista = false;
    // The "Retirada" dialog: the description typed, "Nova", the amount on the
    // keypad, "Sim". It is recorded, as the dialog sees it, once the
    // description is cleared (at once, or once an unknown save is known); a
    // refusal leaves it: "Nova" again 2 s later. Then the dialog closed (a
    // dialog that refuses to close while a save is unknown: again every second).
    e.respostas->outro = [&](QWidget *w) {
        if (QString::fromLatin1(w->metaObject()->className()) != QLatin1String("Retirada"))
            return false;
        vista = true;
        // Deferred with a zero timer so that this handler returns first and the work runs from the
        // event loop. The dialog pointer is captured by value because the outer lambda's parameter
        // is gone by then; the other captures refer to this function's locals.
        QTimer::singleShot(0, w, [&, w] {
            auto *obs = w->findChild<QLineEdit *>(QStringLiteral("lineEdit_obs"));
            auto *nova = w->findChild<QPushButton *>(QStringLiteral("pushButton_nova"));
            obs->setText(descricao);
            QElapsedTimer espera;
            espera.start();
            // One press plus up to repeticoes() repeats: with 3, vezes goes from 0 to 4 and "Nova"
            // is clicked at most four times.
            while (!feita && vezes <= repeticoes()) {
                ++vezes;
                e.respostas->teclar({valor});
                QTest::mouseClick(nova, Qt::LeftButton);
                for (int i = 0; i < 20 && !obs->text().isEmpty(); ++i)
                    QTest::qWait(100);
                feita = obs->text().isEmpty();
                if (!feita)
                    e.log->linha(QStringLiteral("RETIRADA %1 recusada (vez %2)").arg(numero).arg(vezes));
            }
            // The 180 s count from before the first press. The description is looked at again
            // after each try to close, so a save confirmed late still counts as done.
            for (auto *d = qobject_cast<QDialog *>(w); d && d->isVisible() && espera.elapsed() < 180000;) {
                d->reject();
                QTest::qWait(1000);
                feita = feita || obs->text().isEmpty();
            }
        });
        return true;
    };
    {
        Caixa caixa(nullptr);
        if (caixa.pronta()) {
            caixa.show();
            QMetaObject::invokeMethod(&caixa, "on_pushButton_retirada_clicked");
        }
    }
    // The handler refers to locals of this function, so it must be removed before returning.
    e.respostas->outro = nullptr;
    QTest::qWait(300);
    const QVariant registros = valorSql(
        QStringLiteral("select count(*) from retirada where descricao='%1'").arg(descricao));
    // "sem-tela" means the dialog never appeared, for instance because the cash screen was not
    // ready; "nao-feita" means it appeared but its description was never cleared.
    e.log->linha(QStringLiteral("RETIRADA %1 %2 valor=%3 vezes=%4 registros=%5 ms=%6 pausa=%7 caixas=%8")
                     .arg(numero)
                     .arg(feita ? QStringLiteral("feita") : vista ? QStringLiteral("nao-feita")
                                                                  : QStringLiteral("sem-tela"))
                     .arg(valor)
                     .arg(vezes)
                     .arg(registros.isValid() ? registros.toString() : QStringLiteral("sem-leitura"))
                     .arg(rodada.ms())
                     .arg(e.pausas->trecho())
                     .arg(rodada.caixas()));
    if (feita)
        e.retiradas += centavos(valor.toDouble());
    else
        QTest::qWait(2000);
    return feita;
}

// Makes up to 60 attempts, 2 s apart, each on a newly built cash screen so the figures are read
// afresh. The result is marked lidas only when both the cash and withdrawal labels parse as
// amounts; a label that isn't found gives an empty text.
FigurasTela figurasCaixa(EstacaoEnsaio &e, const QString &quando)
{
    FigurasTela f;
    for (int vez = 0; vez < 60 && !f.lidas; ++vez) {
        if (vez > 0)
            QTest::qWait(2000);
        Caixa caixa(nullptr);
        if (!caixa.pronta())
            continue;
        auto texto = [&caixa](const char *nome) {
            auto *l = caixa.findChild<QLabel *>(QLatin1String(nome));
            return l ? l->text() : QString();
        };
        // A refund may leave a figure below zero.
        bool dinheiroLido = false, retiradasLidas = false;
        f.dinheiro = centavosDoTexto(texto("label_dinheiro"), &dinheiroLido);
        f.retiradas = centavosDoTexto(texto("label_retirada"), &retiradasLidas);
        f.lidas = dinheiroLido && retiradasLidas;
        e.log->linha(QStringLiteral("CAIXA-TELA %1 dinheiro=%2 retiradas=%3 pagamentos=%4 saldo=%5")
                         .arg(quando, texto("label_dinheiro"), texto("label_retirada"),
                              texto("label_pagtodinheiro"), texto("label_saldo")));
    }
    if (!f.lidas)
        e.log->linha(QStringLiteral("CAIXA-TELA %1 sem-leitura").arg(quando));
    return f;
}

// Compares how much the screen's figures grew since inicio with what the station's rounds added
// up, so inicio has to be taken before the first of them. If cash goes from 100.00 to 115.00,
// vendas is 1500 and e.dinheiro must be 1500 too. Whole cents make exact equality usable, and the
// outcome goes only to the log.
void conferirCaixa(EstacaoEnsaio &e, const FigurasTela &inicio)
{
    const FigurasTela fim = figurasCaixa(e, QStringLiteral("fim"));
    if (!inicio.lidas || !fim.lidas) {
        e.log->linha(QStringLiteral("CAIXA-CONFERE sem-leitura"));
        return;
    }
    const qint64 vendas = fim.dinheiro - inicio.dinheiro;
    const qint64 tiradas = fim.retiradas - inicio.retiradas;
    const bool igual = vendas == e.dinheiro && tiradas == e.retiradas;
    e.log->linha(QStringLiteral("CAIXA-CONFERE %1 dinheiro tela=+%2 estacao=+%3 retiradas tela=+%4 estacao=+%5")
                     .arg(igual ? QStringLiteral("ok") : QStringLiteral("DIFERENTE"))
                     .arg(dinheiro(deCentavos(vendas)), dinheiro(deCentavos(e.dinheiro)),
                          dinheiro(deCentavos(tiradas)), dinheiro(deCentavos(e.retiradas))));
}
