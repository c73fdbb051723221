#ifndef CARDAPIOIFOOD_H
#define CARDAPIOIFOOD_H

#include "servidorhttp.h"

#include <QJsonObject>
#include <QMap>
#include <QString>
#include <QStringList>
#include <functional>

class QTableView;
class QWidget;

// Gestures on the iFood catalogue editor and its item editor.
namespace CardapioIfood {

// This station as the iFood station, integration on, with a POS token still
// valid ("tk-pos") and merchant "m-1"; the globals cleared first.
void estacaoIfoodPos();

// The rows a view shows, each "col0|col1|...".
QStringList linhas(QTableView *view);
QStringList cabecalhos(QTableView *view);
// "METHOD /path" of every request a server got, in order.
QStringList rotas(const ServidorHttp &servidor);
// Clears a line edit of the screen and types `texto` into it.
void digitar(QWidget *tela, const char *nome, const QString &texto);

// Row the view shows whose column holds `texto`; -1 when none.
int linhaVisivel(QTableView *view, int coluna, const QString &texto);
// Clicks the row the view shows at `linha` (then double-clicks it, as a user
// does, when `duplo`); false when the view has no such row.
bool clicarLinha(QTableView *view, int linha, bool duplo = false);
// A click on a header section (the view sorts by it).
void clicarCabecalho(QTableView *view, int coluna);

// Answers for ModalDriver::responderDialogo on the item editor. The send is
// queued, so the boxes it raises are answered by the same driver.
// Picks the store menu and item by their texts, types the order, sends.
std::function<void(QWidget *)> criarItem(const QString &menu, const QString &item,
                                         const QString &ordem);
// Keeps what the editor shows (object name -> text, "enabled:<name>" ->
// "1"/"0") in *campos, then sends.
std::function<void(QWidget *)> enviarItem(QMap<QString, QString> *campos = nullptr);

// The "sku" part of a multipart request, as JSON.
QJsonObject skuEnviado(const ServidorHttp::Pedido &pedido);

} // namespace CardapioIfood

#endif
