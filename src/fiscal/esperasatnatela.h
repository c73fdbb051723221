#ifndef ESPERASATNATELA_H
#define ESPERASATNATELA_H

#include "fiscal/chamadasat.h"

#include <QObject>

class QLabel;
class QWidget;

// While the window's thread waits on the fiscal device, a screen shows that
// it waits and for how long at most (painted before the wait: no event loop
// runs during it). What is typed or clicked during the wait is dropped once
// it is over, never carried out after it (an Escape would close the screen
// after the save). Lives as long as its screen; the observer it replaced is
// put back when it goes.
class EsperaSatNaTela : public QObject, public ChamadaSat::Observador
{
public:
    explicit EsperaSatNaTela(QWidget *tela);
    ~EsperaSatNaTela() override;

    void esperaIniciada(int limiteS) override;
    void esperaTerminada() override;
    void esperaEmCurso(int restantesS) override;

    // The notice on the screen; hidden outside a wait.
    QLabel *aviso() const { return m_aviso; }
    // Whether input is still being dropped (from the wait's start until the
    // events queued during it have been delivered).
    bool descartando() const { return m_descartando; }
    // How many times the notice was painted during waits (it counts the
    // seconds down while the window's thread waits).
    int pinturas() const { return m_pinturas; }

protected:
    bool eventFilter(QObject *objeto, QEvent *evento) override;
    void customEvent(QEvent *evento) override;

private:
    void pararDescarte();

    QWidget *m_tela;
    QLabel *m_aviso;
    ChamadaSat::Observador *m_anterior;
    int m_esperas = 0;
    int m_pinturas = 0;
    bool m_descartando = false;
};

// At the program's end: a call given up on that still runs on the device is
// waited for until the device's whole answer, at most limiteEncerrarS()
// counted from the call's start, with a window saying so ("SAT"), a button
// that tells why ("Por quê?") and one to close at once ("Fechar assim
// mesmo"), so that its late coupon is dealt with and its file written. A
// close before that leaves the emission's record for the next start to
// settle. False when it was still running at the end of the wait.
bool aguardarSatAoEncerrar();
// What the close's window tells of the call it waits for.
QString textoPorqueEsperaSat();

#endif
