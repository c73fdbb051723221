#ifndef CONFIGURACAONOITE_H
#define CONFIGURACAONOITE_H

#include <QString>
#include <functional>

class QWidget;

// The evening's settings as the store enters them on the cashier's station,
// each screen opened by its button on the main window (`janela`). The
// administrator enters them: some of the screens are hers alone.
namespace ConfiguracaoNoite {

// "Trocar Usuário" on the main window: the user of role `funcao` (the only
// one of it) logs in with `senha`.
void trocarUsuario(QWidget *janela, const QString &funcao, const QString &senha);

// Clicks the main window's button `botao`; the screen it runs gets `gestos`
// and is closed afterwards if still open. Fails the test when no screen came
// or an unexpected window appeared.
void pelaJanela(QWidget *janela, const char *botao, const std::function<void(QWidget *)> &gestos);

// "Configuração da Loja": the store's tax numbers.
void numerosFiscais(QWidget *janela);
// "Configurar SAT": this station's device settings and switch (the device
// library must be in the station folder), the coupon folder `pastaCupons`,
// the IBPT table read from a file written in `pasta`, every price classified
// and cash / card mapped to their SAT codes.
void sat(QWidget *janela, const QString &pastaCupons, const QString &pasta);

// Stock (estoquenoite.cpp). "Cadastrar Menus": the ingredients' section.
void secaoInsumos(QWidget *janela);
// "Montar Cardápio": the ingredients' lines in their section; the can's and
// the ingredients' quantity, minimum and optimum, stock control on.
void niveisDeEstoque(QWidget *janela);
// "Ingredientes": both ingredients consumables, one unit a package.
void consumiveis(QWidget *janela);
// "Planilha de componentes": the dish takes 0.25 of rice and one steak.
void receita(QWidget *janela);
// "Cadastro de Fornecedor": the wholesaler of the invoice (a customer of the
// register) marked as supplier with its tax numbers.
void fornecedor(QWidget *janela);

// "iFood": the app's credentials, the store (merchant) and this station
// running the link.
void ifood(QWidget *janela);
// "Pratolivre": the online service's account, its settings text (`token`,
// as the service hands it, enciphered) and this station running the link.
void contaOnline(QWidget *janela, const QString &token);
// The incoming-orders screen, from the sales screen's button (the cashier's):
// its orders print at the counter.
void impressoraOnline();

// Every setting of the evening above, entered by the administrator (who logs
// in with `senhaAdmin`) on the station folder `pastaEstacao`, where the
// device library is copied first; then the cashier logs in again and picks
// the online orders' printer.
void entrar(QWidget *janela, const QString &senhaAdmin, const QString &pastaEstacao,
            const QString &pastaCupons, const QString &tokenOnline);

} // namespace ConfiguracaoNoite

#endif
