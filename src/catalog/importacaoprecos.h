#ifndef IMPORTACAOPRECOS_H
#define IMPORTACAOPRECOS_H

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

// The 12-field price file: one price line per file line, fields
//  1 code, 2 item, 3 description, 4 category, 5 size, 6 price, 7 validity,
//  8 fractional flag, 9 quantity, 10 minimum, 11 optimum, 12 promotional price.
namespace ArquivoPrecos12 {

enum Campo {
    Codigo = 0, Item, Descricao, Tipo, Tamanho, Preco, Validade, Fracionado, Quant, QMin, QOpt,
    Promocao, NumeroCampos
};

// A number written with a decimal point (C locale): 12.5 reads; 12,50,
// 1,234.50 and an empty text do not.
bool lerNumeroPonto(const QString &texto, double *valor);

struct Verificacao
{
    enum Falha { Nenhuma, Colunas, Preco, Promocao };
    Falha falha = Nenhuma;
    int linha = 0;    // 1-based; 0 when the whole file has the wrong width
    int campos = 0;   // Colunas: the widest line's count, or that line's own count
    bool ok() const { return falha == Nenhuma; }
};

// Stops at the first fault: the widest line must have 12 fields, then line by
// line a short line (an empty one included), the price and the promotional price.
Verificacao verificar(const QList<QStringList> &linhas);

// The names of field `campo` that none of `existentes` has, case ignored;
// each listed once, in the spelling of its first line.
QStringList nomesNovos(const QList<QStringList> &linhas, int campo, const QStringList &existentes);

} // namespace ArquivoPrecos12

// Writes a checked 12-field file: the new categories and sizes (one batch
// each), then per line the item when no item of that name and category
// exists, and a price line with its stock row when the item has none in that
// size. Categories and sizes are found by name, case ignored.
class ImportacaoPrecos
{
public:
    enum Resultado { Gravado, FalhaTipos, FalhaTamanhos, FalhaLinha, FalhaTransacao };

    ImportacaoPrecos(const QList<QStringList> &linhas, const QStringList &novosTipos,
                     const QStringList &novosTamanhos);

    // One transaction on the default connection: all or nothing.
    Resultado importar();
    // The same statements inside the caller's transaction (nothing is undone here).
    Resultado gravar();

    int linhaFalha() const { return m_linhaFalha; }   // 1-based, FalhaLinha
    QString erro() const { return m_erro; }           // the driver's message
    int precosGravados() const { return m_precos; }
    // Writes line by line only: the path a failing file takes (tests compare the two).
    void setLinhaALinha(bool sim) { m_linhaALinha = sim; }

private:
    // False when a write was refused: gravar() then replays the file line by line.
    bool gravarEmLote(const QHash<QString, int> &tipos, const QHash<QString, int> &tamanhos);
    Resultado gravarLinhaALinha(const QHash<QString, int> &tipos, const QHash<QString, int> &tamanhos);
    bool inserirLista(const QString &sql, const QStringList &nomes);
    Resultado falhaLinha(int linha, const char *etapa, const QString &erro);

    QList<QStringList> m_linhas;
    QStringList m_novosTipos;
    QStringList m_novosTamanhos;
    int m_linhaFalha = 0;
    QString m_erro;
    int m_precos = 0;
    bool m_linhaALinha = false;
};

#endif
