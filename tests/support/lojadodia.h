#ifndef LOJADODIA_H
#define LOJADODIA_H

#include <QDateTime>
#include <QString>

// The store of the day's scenario, written on a freshly created store
// database (default connection):
//   menu     "Pizzas" (up to 2 flavours): Calabresa, Mussarela, Portuguesa in
//            Grande and Broto; "Bordas" (add-on, 1 choice): Borda Catupiry,
//            offered by every pizza; "Bebidas": Refrigerante, stock
//            controlled (24 cans); "Pratos": Parmegiana, whose recipe takes
//            0.25 kg of rice and one steak, both controlled.
//   staff    the administrator made with the database (chat 111), bia
//            manager (chat 222, "gerente1"), caio cashier ("caixa"), gabi
//            waiter ("garcom"), edu courier ("moto").
//   tables   4; service charge 10 %; two ticket copies (the counter ticket
//            and one per preparation sector).
//   printers "balcao" (a capture file) for the counter, delivery and bills,
//            "cozinha" (the serial port given) for the kitchen sector, both on
//            the cashier's station; the waiter's handheld station sends its
//            orders to them too.
//   customer Ana Lima, one address.
class LojaDoDia
{
public:
    enum Usuario { Admin = 1, Gerente = 2, Caixa = 3, Garcom = 4, Entregador = 5 };
    enum Cardapio {
        CardCalabresaG = 1, CardMussarelaG = 2, CardPortuguesaG = 3,
        CardCalabresaB = 4, CardMussarelaB = 5, CardPortuguesaB = 6,
        CardBorda = 7, CardRefri = 8, CardParmegiana = 9
    };
    enum Preco { PrecoRefri = 8, PrecoParmegiana = 9, PrecoArroz = 10, PrecoFile = 11 };
    enum { Cliente = 1, Endereco = 1 };

    static QDateTime abertura();
    static QString portaBalcao();
    static QString enderecoBalcao();
    static QString hostCaixa();
    static QString hostGarcom();

    // Without `comEstoque` the stock rows, the consumables and the recipe are
    // left out (a scenario that enters them on their screens).
    bool montar(const QString &portaCozinha, QString *erro, bool comEstoque = true);
    // The session globals as the login leaves them for each user on the
    // cashier's station.
    void sessaoDoCaixa();
    void sessaoDoGarcom();
};

#endif
