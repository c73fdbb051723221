#ifndef COMANDOSIMPRESSORA_H
#define COMANDOSIMPRESSORA_H

// Printer command builders. Each one appends the bytes of one printer operation
// for a ModeloImpressora to the buffer it is given and returns the buffer. With
// `html` set (a printer without a port, printed by the operating system) they
// append an HTML fragment or nothing, never control bytes.

#include <QByteArray>
#include <QString>

QByteArray inicializarImpressora(int modelo, QByteArray buffer, bool html);
// The Bematech switch to its ESC/POS command set.
QByteArray modoEscPos(QByteArray buffer);
// One line without accents and its line end. In HTML the text is escaped and a
// break follows every gColunasPrtSistema characters (none when that is 0 or less).
QByteArray imprimirLinha(const QString &texto, int modelo, QByteArray buffer, bool html);
QByteArray avancarLinhas(int modelo, int linhas, QByteArray buffer, bool html);
QByteArray cortarPapel(int modelo, QByteArray buffer, bool html);
QByteArray negritoLiga(int modelo, QByteArray buffer, bool html);
QByteArray negritoDesliga(int modelo, QByteArray buffer, bool html);
QByteArray fonteGrande(int modelo, QByteArray buffer, bool html);
QByteArray fonteNormal(int modelo, QByteArray buffer, bool html);
QByteArray italicoLiga(int modelo, QByteArray buffer, bool html);
QByteArray italicoDesliga(int modelo, QByteArray buffer, bool html);
// justificacao: 0 left, 1 centre, 2 right.
QByteArray alinhamento(int modelo, QByteArray buffer, int justificacao, bool html);
QByteArray abrirGaveta(int modelo, QByteArray buffer, bool html);

// Raw-printer only: with `html` set these append nothing.
QByteArray acionarBip(int modelo, QByteArray buffer, bool html);
QByteArray alturaDupla(int modelo, QByteArray buffer, bool ligar, bool html);
QByteArray alturaDuplaDaruma(int modelo, QByteArray buffer, bool ligar, bool html);
QByteArray larguraDuplaDaruma(int modelo, QByteArray buffer, bool ligar, bool html);
// Barcode of the code from its fourth character on.
QByteArray codigoBarras(const QString &codigo, int modelo, QByteArray buffer, bool html);
QByteArray qrCode(const QString &texto, int modelo, QByteArray buffer, bool html);

#endif
