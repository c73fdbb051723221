/*
 * Keeps the user informed, and stray input away, while the program waits for the SAT device.
 * During a wait on an open screen, ChamadaSat's observer paints a notice and swallows keyboard,
 * mouse and touch events through an application-wide filter, which stays on until the input queued
 * during the wait has come out. At program end a separate function polls a call still in progress
 * behind a small dialog, up to a limit or until the user insists. The dialog's explanation is
 * built from the pending records of the coupon folder.
 */
#include "fiscal/esperasatnatela.h"

#include "core/globais.h"
#include "fiscal/cupomtardio.h"
#include "fiscal/pendenciasat.h"
#include "fiscal/registro.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWidget>

namespace {

QString textoAviso(int segundos)
{
    return QStringLiteral("Aguardando o SAT (cupom fiscal): até %1 segundos.\n"
                          "Não digite nada até ele responder.")
        .arg(segundos);
}

// Delivered after every event queued during the wait.
const QEvent::Type kFimDaFila = QEvent::Type(QEvent::User + 227);

// Shortcut events stand beside key presses because Qt offers a key as a shortcut before the widget
// gets it. A close() made by code is not spontaneous and passes.
bool entrada(const QEvent *evento)
{
    switch (evento->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
        return true;
    case QEvent::Close:
        return evento->spontaneous();   // the window's close button
    default:
        return false;
    }
}

} // namespace

// Registers itself as ChamadaSat's observer and keeps the one it replaces, which the destructor
// puts back. Nested instances must therefore be destroyed in reverse order of creation. The label
// belongs to `tela` and goes with it.
EsperaSatNaTela::EsperaSatNaTela(QWidget *tela)
    : QObject(tela), m_tela(tela), m_aviso(new QLabel(tela)),
      m_anterior(ChamadaSat::setObservador(this))
{
    m_aviso->setObjectName(QStringLiteral("label_esperaSat"));
    m_aviso->setAlignment(Qt::AlignCenter);
    m_aviso->setWordWrap(true);
    m_aviso->setAutoFillBackground(true);
    m_aviso->setFrameStyle(QFrame::Box | QFrame::Plain);
    m_aviso->setLineWidth(2);
    QFont fonte = m_aviso->font();
    fonte.setPointSize(fonte.pointSize() + 6);
    fonte.setBold(true);
    m_aviso->setFont(fonte);
    m_aviso->setStyleSheet(QStringLiteral("QLabel { background: #fff3c4; color: #000; }"));
    m_aviso->hide();
}

EsperaSatNaTela::~EsperaSatNaTela()
{
    if (m_descartando)
        qApp->removeEventFilter(this);
    ChamadaSat::setObservador(m_anterior);
}

// m_esperas counts nested waits: two starts and two ends run 1, 2, 1, 0; only the first shows the
// notice and the last hides it. A wait begun on a hidden screen is not counted, so its
// esperaTerminada finds 0 and does nothing.
void EsperaSatNaTela::esperaIniciada(int limiteS)
{
    // A screen not on display has nothing to show nor to drop.
    if (m_esperas == 0 && !m_tela->isVisible())
        return;
    if (m_esperas++ > 0)
        return;
    m_aviso->setText(textoAviso(limiteS));
    const QRect area = m_tela->rect();
    // Two thirds of the width, at least 360, but not beyond the screen: 1024 gives 682, 480 gives
    // 360, 300 gives 300.
    const int largura = qMin(area.width(), qMax(area.width() * 2 / 3, 360));
    const int altura = qMin(area.height(), 140);
    m_aviso->setGeometry(area.center().x() - largura / 2, area.center().y() - altura / 2,
                         largura, altura);
    m_aviso->raise();
    m_aviso->show();
    // No event loop runs until the device answers: painted now.
    m_aviso->repaint();
    ++m_pinturas;
    // Still true when a new wait begins before the last one's input has been dropped; the filter
    // is then in place already.
    if (!m_descartando) {
        m_descartando = true;
        qApp->installEventFilter(this);
    }
}

void EsperaSatNaTela::esperaEmCurso(int restantesS)
{
    if (m_esperas == 0 || m_aviso->isHidden())
        return;
    m_aviso->setText(textoAviso(restantesS));
    m_aviso->repaint();
    ++m_pinturas;
}

void EsperaSatNaTela::esperaTerminada()
{
    // The zero test comes first, so an uncounted wait cannot take the counter below zero.
    if (m_esperas == 0 || --m_esperas > 0)
        return;
    m_aviso->hide();
    // What was typed meanwhile sits in the queues: dropped as it comes out.
    QCoreApplication::postEvent(this, new QEvent(kFimDaFila), Qt::LowEventPriority);
}

// Second stage of the dropping. A mark that arrives while another wait runs is ignored; that wait
// posts its own at its end. Otherwise the filter stays until the dispatcher wakes or is about to
// block, whichever comes first.
void EsperaSatNaTela::customEvent(QEvent *evento)
{
    if (evento->type() != kFimDaFila || m_esperas > 0 || !m_descartando)
        return;
    // The window system's events of this pass of the loop are delivered too;
    // the next pass starts clean.
    QAbstractEventDispatcher *despachante = QAbstractEventDispatcher::instance();
    // Without a dispatcher neither signal would come, and the filter would stay on.
    if (!despachante) {
        pararDescarte();
        return;
    }
    // On the heap because both connections share it after this method returns. The first signal
    // cuts both, so the list is deleted once.
    auto *conexoes = new QList<QMetaObject::Connection>;
    const auto parar = [this, conexoes] {
        for (const QMetaObject::Connection &c : *conexoes)
            disconnect(c);
        delete conexoes;
        pararDescarte();
    };
    *conexoes << connect(despachante, &QAbstractEventDispatcher::awake, this, parar)
              << connect(despachante, &QAbstractEventDispatcher::aboutToBlock, this, parar);
}

// A wait begun since the signals were connected keeps the filter; its own end leads back here.
void EsperaSatNaTela::pararDescarte()
{
    if (!m_descartando || m_esperas > 0)
        return;
    m_descartando = false;
    qApp->removeEventFilter(this);
}

// Installed on qApp, so it also sees input meant for other windows. True ends the event here;
// paint and timer events pass.
bool EsperaSatNaTela::eventFilter(QObject *objeto, QEvent *evento)
{
    if (m_descartando && entrada(evento))
        return true;
    return QObject::eventFilter(objeto, evento);
}

// Reads the pending records anew at each call. Emissions get one line each, cancellations only
// when their motive is an unanswered cancellation; other records are left out.
QString textoPorqueEsperaSat()
{
    QStringList emissoes, cancelamentos;
    for (const PendenciaSat &p : PendenciasSat::ler(gDirCupons)) {
        if (p.tipo == PendenciaSat::Emissao) {
            emissoes << QStringLiteral("O SAT ainda não respondeu à emissão do cupom fiscal da "
                                       "venda do pedido %1, de %2, iniciada às %3 (sessão %4 do "
                                       "SAT).")
                            .arg(p.pedido)
                            .arg(PendenciasSat::reais(p.valor),
                                 p.momento.toString(QStringLiteral("hh:mm:ss")))
                            .arg(p.sessao);
        } else if (p.motivo == CupomTardio::textoCancelamentoSemResposta()) {
            // The late coupon is there: it is its cancellation that runs.
            cancelamentos << QStringLiteral("O SAT emitiu depois do limite o cupom fiscal nº %1, "
                                            "de %2 (%3), para a venda do pedido %4, que não foi "
                                            "gravada, e ainda não respondeu ao cancelamento dele.")
                                 .arg(p.numero, PendenciasSat::reais(p.valor), p.chave)
                                 .arg(p.pedido);
        }
    }
    QStringList linhas = emissoes + cancelamentos;
    if (linhas.isEmpty())
        linhas << QStringLiteral("O SAT ainda não terminou uma chamada que passou do limite de "
                                 "%1 segundos.")
                      .arg(ChamadaSat::limiteS());
    // One closing line for the whole text. An emission, or no record to name, selects the first;
    // the second is for cancellations alone. One emission with one cancellation gives two lines
    // and the first ending.
    if (!emissoes.isEmpty() || cancelamentos.isEmpty())
        linhas << QStringLiteral("A venda foi desfeita; se o SAT ainda emitir o cupom, ele será "
                                 "cancelado no SAT assim que chegar. Se fechar agora, o programa "
                                 "confere esse cupom no SAT na próxima entrada, antes de qualquer "
                                 "venda com cupom fiscal.");
    else
        linhas << QStringLiteral("Se fechar agora, o programa confere no SAT, na próxima entrada, "
                                 "se esse cupom foi cancelado, e tenta de novo se não foi, antes "
                                 "de qualquer venda com cupom fiscal.");
    return linhas.join(QLatin1Char('\n'));
}

// True when no call is running, at once or after the wait; false when the limit was reached or the
// user insisted while it still ran.
bool aguardarSatAoEncerrar()
{
    if (!ChamadaSat::pendente())
        return true;
    const qint64 limiteMs = ChamadaSat::limiteEncerrarS() * 1000LL;
    qCWarning(lcSat) << "encerrando com uma chamada ao SAT em curso: aguardando até"
                     << ChamadaSat::limiteEncerrarS() << "s desde o início dela";
    QDialog janela;
    janela.setObjectName(QStringLiteral("dialog_encerrandoSat"));
    janela.setWindowTitle(QStringLiteral("SAT"));
    auto *aviso = new QLabel(&janela);
    aviso->setObjectName(QStringLiteral("label_encerrandoSat"));
    aviso->setAlignment(Qt::AlignCenter);
    aviso->setMargin(24);
    auto *porque = new QLabel(textoPorqueEsperaSat(), &janela);
    porque->setObjectName(QStringLiteral("label_porqueSat"));
    porque->setWordWrap(true);
    porque->hide();
    auto *botaoPorque = new QPushButton(QStringLiteral("Por quê?"), &janela);
    botaoPorque->setObjectName(QStringLiteral("pushButton_porque"));
    auto *botaoFechar = new QPushButton(QStringLiteral("Fechar assim mesmo"), &janela);
    botaoFechar->setObjectName(QStringLiteral("pushButton_fecharAssimMesmo"));
    auto *botoes = new QHBoxLayout;
    botoes->addWidget(botaoPorque);
    botoes->addStretch();
    botoes->addWidget(botaoFechar);
    auto *layout = new QVBoxLayout(&janela);
    layout->addWidget(aviso);
    layout->addWidget(porque);
    layout->addLayout(botoes);
    bool insistiu = false;
    // Read when asked: the emission's answer may have come, and the late coupon's cancellation run.
    QObject::connect(botaoPorque, &QPushButton::clicked, porque, [porque] {
        porque->setText(textoPorqueEsperaSat());
        porque->show();
    });
    // Its window closed is the same as the button.
    QObject::connect(botaoFechar, &QPushButton::clicked, &janela, [&insistiu] { insistiu = true; });
    QObject::connect(&janela, &QDialog::rejected, &janela, [&insistiu] { insistiu = true; });
    // Rounds up, so the last second still reads 1: 2300 ms left show 3, 1 ms shows 1, 0 shows 0.
    const auto atualizar = [aviso, limiteMs](qint64 decorrido) {
        aviso->setText(QStringLiteral("Aguardando o SAT terminar a chamada em curso antes de "
                                      "fechar o programa: até %1 segundos.")
                           .arg((limiteMs - decorrido + 999) / 1000));
    };
    atualizar(qMax<qint64>(0, ChamadaSat::decorridoPendenteMs()));
    janela.show();
    bool livre = false;
    const int passoMs = 100;
    // The call is asked first and the user's wish second, so a call that ended in the same pass
    // still counts as ended. Time spent before this function began counts too: 20 s used of a
    // limit of 60 leave 40.
    while (!(livre = ChamadaSat::aguardarLivre(passoMs)) && !insistiu) {
        const qint64 decorrido = ChamadaSat::decorridoPendenteMs();
        if (decorrido >= limiteMs)
            break;
        atualizar(qMax<qint64>(0, decorrido));
        // Keeps the dialog painted and its buttons working between the waits; insistiu can change
        // here.
        QCoreApplication::processEvents();
    }
    // The late coupon's notice, queued as the call ended, is told before the end.
    if (livre)
        QCoreApplication::processEvents();
    if (!livre)
        qCWarning(lcSat) << "programa encerrado com a chamada ao SAT em curso"
                         << (insistiu ? "(fechado pelo usuário)" : "")
                         << ": a próxima entrada confere o cupom";
    return livre;
}
