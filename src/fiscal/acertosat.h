#ifndef ACERTOSAT_H
#define ACERTOSAT_H

class QWidget;

// At the start (and when the cash screen opens), before any coupon sale:
// what the station recorded of its device (PendenciasSat) and could not
// settle before the program ended is settled now, each device call bounded
// and off the window's thread:
// - an emission whose answer never came: the device is asked what it
//   answered to that call (the standard library's ConsultarNumeroSessao; the
//   Daruma framework's last coupon against the one before the emission). A
//   coupon it issued is kept when its sale was saved, else written to the
//   coupon folder and cancelled while it is still the device's last sale, or
//   left in "Cupons sem venda" with why. None issued: the record goes. When
//   the device cannot tell, the cashier is told exactly which coupon to look
//   for, and the record goes once she says it was checked.
// - a late coupon the device did not cancel: its cancellation tried again;
//   past its 30 minutes the record goes (the list says why).
// A coupon whose sale's commit is still being checked (CuponsEmVerificacao)
// is left alone. Each outcome is told in a box over `pai`. Nothing while a call of this
// program still runs on the device (the record is its own). True when no
// record is left.
namespace AcertoSat {

bool acertar(QWidget *pai);

}

#endif
