#ifndef TELACARDAPIO_H
#define TELACARDAPIO_H

#include "catalog/cardapio.h"

#include <QStringList>

class QTableView;
class QWidget;

// The catalogue builder with its selection members in reach and the calls
// into missing subsystems recorded instead of run.
class CardapioTeste : public Cardapio
{
public:
    CardapioTeste() : Cardapio(nullptr) {}
    int menu() const { return idMenu; }
    int dias() const { return diaSemana; }
    int preco() const { return idPreco; }
    int entrada() const { return idCardapio; }
    int estoque() const { return idEstoque; }
    int tipo() const { return idTipo; }
    int tamanho() const { return idTamanho; }
    QString tipoFiltro() const { return filtroTipo; }
    QString tamanhoFiltro() const { return filtroTamanho; }
    QString cardapioFiltro() const { return filtroCardapio; }
    double quant() const { return quantEstoque; }
    double balcao() const { return precoBalcao; }
    double plivre() const { return precoPLivre; }
    double promocao() const { return precoPromocao; }
    double online() const { return precoOnline; }
    bool ligada() const { return promoLigada; }
    bool copia() const { return modoCopia; }
    bool pendente() const { return operacaoPendente; }
};

namespace TelaCardapio {
QTableView *entradas(QWidget *c);
QTableView *precos(QWidget *c);
// The view row whose column holds `texto`; -1 when none.
int linha(QTableView *view, int coluna, const QString &texto);
// Clicks the catalogue entry with this code; false when the list has none.
bool clicarEntrada(QWidget *c, const QString &codigo);
// Selects (adds to the selection) the rows whose column holds each text.
bool selecionar(QTableView *view, int coluna, const QStringList &textos);
void escolherMenu(QWidget *c, const QString &nome);
// Moves a combo to the item and emits its text activation.
void escolher(QWidget *c, const char *combo, const QString &texto);
void clicar(QWidget *c, const char *botao);
}

#endif
