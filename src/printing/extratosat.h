#ifndef EXTRATOSAT_H
#define EXTRATOSAT_H

// The printed receipt (extrato) of a SAT coupon or of its cancellation, from
// the coupon file the device returned; every value comes from that file.

#include <QByteArray>
#include <QString>

// The error text a receipt job prints when its file cannot be read.
extern const QString kErroArquivoExtrato;

// The receipt's bytes for printer model `modelo` (or HTML): kind 1 a sale,
// 2 a cancellation. Only an existing ".xml" file inside the coupon folder
// (gDirCupons) is read; anything else, or a file that is not XML, gives the
// error text alone.
QByteArray montarExtratoSat(const QString &caminho, int tipo, int modelo, bool html);

// "dd/MM/yyyy - hh:mm:ss" from "yyyyMMdd" and "hhmmss"; a part beyond the end
// of a shorter text is empty.
QString formataDataHora(const QString &data, const QString &hora);

#endif
