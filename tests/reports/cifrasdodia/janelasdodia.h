#ifndef JANELASDODIA_H
#define JANELASDODIA_H

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <initializer_list>
#include <memory>

class FixtureVenda;
class ServidorTelegram;
class QWidget;
namespace Telegram {
class Bot;
}

// Reading a day's money off the windows as a cashier sees them.

// The amounts of a label, in cents, in the order shown ("R$ 12.50",
// "Total Dinheiro R$12.50", "+ Entregas R$8.00 + Serviços R$4.25").
QList<qint64> centavosEm(const QString &texto);
// The one amount of a label; -999999 when it holds none or several.
qint64 centavosDe(QWidget *tela, const char *nome);
// A label's text when shown whole on the shown window, else "(oculto)" or
// "(cortado)"; and its one amount.
QString textoVisivel(QWidget *tela, const char *nome);
qint64 centavosVisiveis(QWidget *tela, const char *nome);
// The parts of a "+ Entregas R$8.00 - Não recebido no dia R$30.00" label,
// with their signs.
qint64 somaComSinais(const QString &texto);
// A window's lines in their order: sales, less discounts, plus delivery
// fees, service fees and cover charges, less what the sales did not bring
// in on their day, plus what came in for sales of other days.
extern const std::initializer_list<const char *> kLinhasIntervalo;
extern const std::initializer_list<const char *> kLinhasFaturamento;
qint64 somaDasLinhas(QWidget *tela, std::initializer_list<const char *> rotulos);

// The day's windows on the sales fixture's store, the Telegram report sent
// to a local server. Each check returns the figures it read, for a later
// read of the same day.
class JanelasDoDia
{
public:
    explicit JanelasDoDia(FixtureVenda *venda);
    ~JanelasDoDia();
    // The Telegram server answers.
    bool ok() const;
    // The store's rows the day's windows read: customer 40 "Ana Lima", the
    // card brand 901 "Visa", the payment kinds cash and card, no tables.
    static QStringList linhasDaLoja();
    // "Diários" on a 1366x768 screen: its total is `pago` and its lines add
    // up to it.
    QStringList diarios(qint64 pago, const QDate &dia);
    // The sales analysis: "Resultado do intervalo", "Resultados diários",
    // "Faturamento" and its Telegram text.
    QStringList analise(qint64 pago, qint64 noCaixa, int vendidos, qint64 aReceber,
                        qint64 recebido, const QDate &dia);
    // The cash screen of the session open now.
    void caixa(qint64 pago);

private:
    FixtureVenda *m_venda;
    std::unique_ptr<ServidorTelegram> m_api;
    std::unique_ptr<Telegram::Bot> m_bot;
};

#endif
