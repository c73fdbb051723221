// A station's life around a slow fiscal device: the program's start (what
// the login runs: the device's records settled, then "Cupons sem venda"),
// counter sales, and the program's close (the wait for a device call still
// running, or "Fechar assim mesmo"). The runner (historias.sh) kills the
// process, pulls its cable or starts it again in the same folder.
//
//   ENSAIO_VENDA_APOS_MS  before the first sale (default 0)
//   ENSAIO_ENTRE_MS       between sales (default 1000)
//   ENSAIO_FECHAR_APOS_MS after the last sale, before the close (default 0)
//   ENSAIO_SAT_ATRASOS    the device's pause for each sale in turn (ms, spaces;
//                         the last one repeats), over ENSAIO_SAT_ROTEIRO
//   ENSAIO_INSISTIR_MS    the close's window: "Por quê?", then "Fechar assim
//                         mesmo" this many ms after it showed (unset: waits)

#include "rodadas.h"

#include "core/globais.h"
#include "fiscal/cuponssemvenda.h"
#include "fiscal/esperasatnatela.h"
#include "fiscal/pendenciasat.h"
#include "support/satteste.h"
#include "support/vendateste.h"

#include <QApplication>
#include <QDialog>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

namespace {

// The device's script for sale `i` (from 1) when ENSAIO_SAT_ATRASOS gives its pause.
void atrasoDaVenda(EstacaoEnsaio &e, int i)
{
    const QStringList atrasos = qEnvironmentVariable("ENSAIO_SAT_ATRASOS").split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (atrasos.isEmpty())
        return;
    QJsonObject r = QJsonDocument::fromJson(qgetenv("ENSAIO_SAT_ROTEIRO")).object();
    r.insert(QStringLiteral("nserieSAT"), qEnvironmentVariable("ENSAIO_SAT_SERIE"));
    const int atraso = atrasos.value(qMin(i, atrasos.size()) - 1).toInt();
    r.insert(QStringLiteral("EnviarDadosVenda"), QJsonObject{{QStringLiteral("atraso"), atraso}});
    e.sat->roteiro().definir(r);
    e.log->linha(QStringLiteral("SAT venda %1 em %2 ms").arg(i).arg(atraso));
}

void registrarPendencias(EstacaoEnsaio &e, const QString &quando)
{
    QStringList l;
    for (const PendenciaSat &p : PendenciasSat::ler(gDirCupons))
        l << QStringLiteral("%1:sessao=%2:pedido=%3:chave=%4:motivo=%5")
                 .arg(p.tipo == PendenciaSat::Tardio ? QStringLiteral("tardio") : QStringLiteral("emissao"))
                 .arg(p.sessao)
                 .arg(p.pedido)
                 .arg(p.chave, QString(p.motivo).replace(QLatin1Char('\n'), QLatin1Char(' ')));
    e.log->linha(QStringLiteral("PENDENCIAS %1 n=%2 %3").arg(quando).arg(l.size()).arg(l.join(QStringLiteral(" | "))));
}

// The list "Cupons sem venda": every line logged, then closed.
bool listaCupons(EstacaoEnsaio &e, QWidget *w)
{
    if (QLatin1String(w->metaObject()->className()) != QLatin1String("CuponsSemVenda"))
        return false;
    auto *t = w->findChild<QTableWidget *>(QStringLiteral("tableWidget_cupons"));
    const int n = t ? t->rowCount() : -1;
    e.log->linha(QStringLiteral("LISTA cupons-sem-venda n=%1").arg(n));
    for (int i = 0; i < n; ++i) {
        auto texto = [t, i](int c) {
            return t->item(i, c) ? t->item(i, c)->text().replace(QLatin1Char('\n'), QLatin1Char(' ')) : QString();
        };
        e.log->linha(QStringLiteral("LISTA %1 %2 %3").arg(texto(0), texto(1), texto(2)));
    }
    QTimer::singleShot(0, w, [w] { static_cast<QDialog *>(w)->reject(); });
    return true;
}

// The close's window, answered as the runner asked.
void responderFechamento(EstacaoEnsaio &e, QTimer *vigia)
{
    QObject::connect(vigia, &QTimer::timeout, [&e, vigia] {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (w->objectName() != QLatin1String("dialog_encerrandoSat") || !w->isVisible()
                || w->property("visto").toBool())
                continue;
            w->setProperty("visto", true);
            auto *aviso = w->findChild<QLabel *>(QStringLiteral("label_encerrandoSat"));
            e.log->linha(QStringLiteral("FECHAR janela: %1").arg(aviso ? aviso->text() : QString()));
            QTest::mouseClick(w->findChild<QPushButton *>(QStringLiteral("pushButton_porque")), Qt::LeftButton);
            auto *porque = w->findChild<QLabel *>(QStringLiteral("label_porqueSat"));
            e.log->linha(QStringLiteral("FECHAR por-que: %1")
                             .arg(porque ? porque->text().replace(QLatin1Char('\n'), QLatin1Char(' ')) : QString()));
            bool ok = false;
            const int insistir = qEnvironmentVariableIntValue("ENSAIO_INSISTIR_MS", &ok);
            if (!ok)
                continue;
            QPointer<QWidget> janela(w);
            QTimer::singleShot(insistir, [&e, janela] {
                if (!janela)
                    return;
                e.log->linha(QStringLiteral("FECHAR assim mesmo"));
                QTest::mouseClick(janela->findChild<QPushButton *>(QStringLiteral("pushButton_fecharAssimMesmo")),
                                  Qt::LeftButton);
            });
        }
        (void)vigia;
    });
    vigia->start(20);
}

} // namespace

int historia(EstacaoEnsaio &e, int vendas)
{
    e.respostas->outro = [&e](QWidget *w) { return listaCupons(e, w); };
    registrarPendencias(e, QStringLiteral("inicio"));
    QElapsedTimer t;
    t.start();
    // What the login runs on a station with a SAT.
    const bool lista = CuponsSemVenda::verificar(e.venda);
    e.log->linha(QStringLiteral("ACERTO lista=%1 ms=%2 caixas=%3")
                     .arg(lista)
                     .arg(t.elapsed())
                     .arg(e.respostas->textos.join(QStringLiteral(" | ")).replace(QLatin1Char('\n'), QLatin1Char(' '))));
    registrarPendencias(e, QStringLiteral("depois-do-acerto"));
    QTest::qWait(qEnvironmentVariableIntValue("ENSAIO_VENDA_APOS_MS"));
    const int entre = qEnvironmentVariableIsSet("ENSAIO_ENTRE_MS") ? qEnvironmentVariableIntValue("ENSAIO_ENTRE_MS")
                                                                  : 1000;
    int gravadas = 0;
    for (int i = 1; i <= vendas; ++i) {
        atrasoDaVenda(e, i);
        if (venderUmaVez(e, i))
            ++gravadas;
        if (i < vendas)
            QTest::qWait(entre);
    }
    registrarPendencias(e, QStringLiteral("depois-das-vendas"));
    QTest::qWait(qEnvironmentVariableIntValue("ENSAIO_FECHAR_APOS_MS"));
    e.log->linha(QStringLiteral("FECHAR gravadas=%1").arg(gravadas));
    // The window gone, then what main() runs after the event loop.
    e.venda->hide();
    QTimer vigia;
    responderFechamento(e, &vigia);
    QElapsedTimer f;
    f.start();
    const bool livre = aguardarSatAoEncerrar();
    vigia.stop();
    registrarPendencias(e, QStringLiteral("fechado"));
    for (const QStringList &c : e.sat->roteiro().chamadas()) {
        QStringList curtos;
        for (const QString &arg : c)
            curtos << arg.left(60).replace(QLatin1Char('\n'), QLatin1Char(' '));
        e.log->linha(QStringLiteral("SAT ") + curtos.join(QStringLiteral(" ; ")));
    }
    e.log->linha(QStringLiteral("FIM historia gravadas=%1 livre=%2 espera-ms=%3").arg(gravadas).arg(livre).arg(f.elapsed()));
    return 0;
}
