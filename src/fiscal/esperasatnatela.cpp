#include "fiscal/esperasatnatela.h"

#include "fiscal/registro.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QElapsedTimer>
#include <QWidget>

namespace {

// Delivered after every event queued during the wait.
const QEvent::Type kFimDaFila = QEvent::Type(QEvent::User + 227);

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

void EsperaSatNaTela::esperaIniciada(int limiteS)
{
    // A screen not on display has nothing to show nor to drop.
    if (m_esperas == 0 && !m_tela->isVisible())
        return;
    if (m_esperas++ > 0)
        return;
    m_aviso->setText(QStringLiteral("Aguardando o SAT (cupom fiscal): até %1 segundos.\n"
                                    "Não digite nada até ele responder.")
                         .arg(limiteS));
    const QRect area = m_tela->rect();
    const int largura = qMin(area.width(), qMax(area.width() * 2 / 3, 360));
    const int altura = qMin(area.height(), 140);
    m_aviso->setGeometry(area.center().x() - largura / 2, area.center().y() - altura / 2,
                         largura, altura);
    m_aviso->raise();
    m_aviso->show();
    // No event loop runs until the device answers: painted now.
    m_aviso->repaint();
    if (!m_descartando) {
        m_descartando = true;
        qApp->installEventFilter(this);
    }
}

void EsperaSatNaTela::esperaTerminada()
{
    if (m_esperas == 0 || --m_esperas > 0)
        return;
    m_aviso->hide();
    // What was typed meanwhile sits in the queues: dropped as it comes out.
    QCoreApplication::postEvent(this, new QEvent(kFimDaFila), Qt::LowEventPriority);
}

void EsperaSatNaTela::customEvent(QEvent *evento)
{
    if (evento->type() != kFimDaFila || m_esperas > 0 || !m_descartando)
        return;
    // The window system's events of this pass of the loop are delivered too;
    // the next pass starts clean.
    QAbstractEventDispatcher *despachante = QAbstractEventDispatcher::instance();
    if (!despachante) {
        pararDescarte();
        return;
    }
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

void EsperaSatNaTela::pararDescarte()
{
    if (!m_descartando || m_esperas > 0)
        return;
    m_descartando = false;
    qApp->removeEventFilter(this);
}

bool EsperaSatNaTela::eventFilter(QObject *objeto, QEvent *evento)
{
    if (m_descartando && entrada(evento))
        return true;
    return QObject::eventFilter(objeto, evento);
}

bool aguardarSatAoEncerrar()
{
    if (!ChamadaSat::pendente())
        return true;
    const int limite = ChamadaSat::limiteS();
    qCWarning(lcSat) << "encerrando com uma chamada ao SAT em curso: aguardando até" << limite
                     << "s";
    QLabel aviso(QStringLiteral("Aguardando o SAT terminar a chamada em curso antes de fechar o "
                                "programa: até %1 segundos.")
                     .arg(limite));
    aviso.setWindowTitle(QStringLiteral("SAT"));
    aviso.setAlignment(Qt::AlignCenter);
    aviso.setMargin(24);
    aviso.setObjectName(QStringLiteral("label_encerrandoSat"));
    aviso.show();
    QElapsedTimer decorrido;
    decorrido.start();
    bool livre = false;
    const int passoMs = 100;
    while (!(livre = ChamadaSat::aguardarLivre(passoMs)) && decorrido.elapsed() < limite * 1000LL)
        QCoreApplication::processEvents();
    if (!livre)
        qCWarning(lcSat) << "o SAT não terminou a chamada em" << limite << "s";
    return livre;
}
