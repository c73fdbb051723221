#ifndef GRAVACAOPRODUTO_H
#define GRAVACAOPRODUTO_H

#include <QString>

// What the catalogue builder's save writes: a new product (item, price line,
// catalogue entry and stock row), a further price line of a loaded item
// (copy), or the loaded product changed.
struct DadosProduto
{
    enum Modo { Novo, Copia, Alteracao };
    Modo modo = Novo;
    bool roupas = false;   // clothing business: a copy keeps the code, needs a new barcode

    int idMenu = 0;
    int idTipo = 0;
    int idTamanho = 0;
    int idItem = 0;     // copy and change
    int idPreco = 0;    // change
    int idEstoque = 0;  // change; 0 when the line has no stock row yet

    QString nome;
    QString descricao;
    QString codigo;
    QString cbarras;
    bool fracionado = false;
    bool variavel = false;
    bool controle = false;
    int quantPromo = 0;
    int diaSemana = 127;

    double preco = 0;
    double promocao = 0;
    double precoPLivre = 0;
    bool flagPLivre = false;
    bool promoLigada = false;

    double quant = 0;
    double qmin = 0;
    double qopt = 0;
    // Change: the stock quantity is written only when it was edited, so a sale
    // made meanwhile on another station is kept.
    bool gravarQuant = true;
};

struct ResultadoProduto
{
    enum Etapa {
        Nenhuma,           // written and committed
        CodigoExistente,   // new: another price line has the code
        CodigoInvalido,    // food copy: the code is empty or already used
        BarrasExistente,   // clothing copy: the barcode is already used
        Item,
        Preco,
        Cardapio,
        Estoque,
        Transacao          // begin or commit
    };
    Etapa etapa = Nenhuma;
    QString erro;   // the driver's message
    int idItem = 0;
    int idPreco = 0;

    bool ok() const { return etapa == Nenhuma; }
};

// One transaction on the default connection; the first failure rolls back
// everything written in the run.
namespace GravacaoProduto {
ResultadoProduto gravar(const DadosProduto &dados);
}

#endif
