#ifndef TICKETPEDIDO_H
#define TICKETPEDIDO_H

// The order ticket (job kinds 0, 3 and 4): the main ticket with prices, totals
// and payments, or a preparation-sector ticket. One renderer, split by concern:
// ticketpedido.cpp (preparation, frame and totals), ticketpedido_itens.cpp (item
// lines and folding of identical groups), ticketpedido_cliente.cpp (packing and
// customer blocks).

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QJsonObject>
#include <QSqlQueryModel>
#include <QString>
#include <QVector>

class Login;

// Columns of the ticket's items model (QueryUtility::LerItensCupom / LerItensComanda).
namespace ColunaItemTicket {
enum : int {
    Codigo = 0, TipoMenu = 1, Hora = 2, Qtde = 3, Nome = 4, ItemMenu = 5, Tamanho = 6,
    Obs = 7, Fracao = 8, IdPreco = 9, Preco = 10, Desconto = 11, Total = 12, Entrega = 13,
    ModoPagamento = 14, Horario = 15, Servico = 16, IdMesa = 17, UserCaixa = 18,
    Embalagem = 19, ObsFinal = 20, NumPessoas = 21, UserEntrada = 22, Pagamento = 23,
    Voucher = 24, Target = 25, Categoria = 26, IfoodValor = 27, MerchantValor = 28,
    Limite = 29, IdEndereco = 30, NumMesa = 31, UserEntrega = 32, NomeMesa = 33,
    DadosUser = 34, CouvertPedido = 35, SemCouvertMesa = 36
};
}

// One order line as the item step reads it.
struct LinhaTicket
{
    QString codigo;      // preco.id
    int tipoMenu = 0;
    qint64 chave = 0;    // pedido_detalhe.hora: lines entered together share it
    int qtde = 0;
    double quantidade = 0;   // as written: a weighed line's is decimal
    QString nome;
    QString tamanho;
    QString obs;
    int fracao = 0;
    int idPreco = 0;
    QString precoTexto;  // compared as text when groups are folded
    double preco = 0;
    QString categoria;
};

QVector<LinhaTicket> lerLinhasTicket(const QSqlQueryModel &itens);

// Number of lines of group `chave`.
int contarItem(qint64 chave, const QVector<LinhaTicket> &linhas);
// Whether group `b` repeats group `a`: the same number of lines and, pairing each
// line of `a` with each later line of `b`, as many pairs of equal price id,
// observation and price text as `a` has lines. A group holding the same line
// twice makes too many pairs and never folds.
bool itensIguais(qint64 a, qint64 b, const QVector<LinhaTicket> &linhas);

// State of one rendering.
struct ContextoTicket
{
    Login *login = nullptr;
    int modelo = 0;
    bool html = false;
    QByteArray saida;
    int tipo = 0;
    int setor = 1;
    bool porSetor = false;
    int idPedido = 0;
    QString numeroPedidoTexto;
    int numMesa = 0;
    int comanda = 0;
    QString apelido;
    bool semTaxaServico = false;

    QSqlQueryModel itens;
    QVector<LinhaTicket> linhas;
    QSqlQueryModel cliente;
    QSqlQueryModel pagamentos;
    QJsonObject online;

    // Settings, as stored.
    QString justificarAdicionais;  // 24
    QString enderecoExpandido;     // 27
    QString imprimirIdCozinha;     // 28
    QString imprimirCategoria;     // 57
    QString qtdeNaLinha;           // 64
    bool bip = false;              // 70

    QString dataTexto;
    // Set on a reprint: when it was asked for.
    QDateTime reimpressao;
    QString textoPagamento;
    double pagoAntecipado = 0;
    QString textoParcelas;
    QDateTime limite;
    double entrega = 0;
    double desconto = 0;
    int pessoas = 0;
    double couvert = 0;
    double taxaIfood = 0;   // iFood's own fee, part of what its customer pays
    int bitsPagamento = 0;
    QString entradaPor;
    QString userEntrega;
    bool embalagem = false;
    QString obsFinal;
    QString localizador;
    double somaItens = 0;

    bool lojaAlimentacao() const;
    // Builders on the ticket's output.
    void linha(const QString &texto);
    void avancar(int linhas);
    void negrito(bool ligar);
    void italico(bool ligar);
    void fonteGrande();
    void fonteNormal();
    void alturaDupla(bool ligar);
    void alinhar(int justificacao);
    void qrCode(const QString &texto);
};

// The steps of the other files.
void imprimirItensTicket(ContextoTicket &c);
void imprimirEmbalagemTicket(ContextoTicket &c);
void imprimirClienteTicket(ContextoTicket &c);

// The ticket of job `linha` of `fila` for one preparation sector, appended to
// `saida`. Kinds other than 0, 3 and 4, and a sector without items, give
// `saida` unchanged.
QByteArray montarImpressaoPedido(Login *login, int linha, QSqlQueryModel *fila,
                                 const QString &nomeLoja, const QString &apelido, int setor,
                                 QByteArray saida, bool html, const QString &endereco,
                                 const QString &fone, const QString &cnpj);

// The same ticket appended to *saida, telling a ticket that could not be read
// from one with nothing to print: false when a read of it failed (the
// connection lost, a table held), *saida then unchanged.
bool montarTicketPedido(Login *login, int linha, QSqlQueryModel *fila, const QString &nomeLoja,
                        const QString &apelido, int setor, QByteArray *saida, bool html,
                        const QString &endereco, const QString &fone, const QString &cnpj);

#endif
