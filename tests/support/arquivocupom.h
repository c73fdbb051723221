#ifndef ARQUIVOCUPOM_H
#define ARQUIVOCUPOM_H

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

// A sale coupon's file as the SAT leaves it in the coupon folder, without a
// device: named by its key ("CFe" and 44 digits with the year and month of
// `emissao`, the device's serial `serie` and the coupon `numero`), its time
// in ide/dEmi and hEmi, and the file's own time set to `emissao`. The key;
// empty when the file was not written.
QString gravarArquivoCupom(const QString &pasta, const QDateTime &emissao, int numero,
                           const QString &serie = QStringLiteral("900004019"));

// Answer for ModalDriver::responderDialogo on the "Cupons sem venda" screen:
// each row of its list as "<key> <time>" into `linhas`, then its close button.
std::function<void(QWidget *)> fecharCuponsSemVenda(QStringList *linhas);

#endif
