#ifndef QUERYUTILITY_CONFIG_H
#define QUERYUTILITY_CONFIG_H

#include "data/queryutility_geral.h"

namespace QueryUtility {

// Settings by tag (table `config`, tag numbers in configtags.h), the store
// record (table `loja`) and the stations' nicknames (table `nickname`).

    // Sets *valor to the tag's text and returns its id_config; 0 and an empty
    // text when the tag has no row or the read failed (*ok, when given, false
    // when the read failed).
    int LerConfig(int tag, QString *valor, bool *ok = nullptr);
    // Updates the tag's row, or inserts it when there is none; never a second row.
    bool GravarConfig(int tag, const QString &valor);
    // Per-station default sales mode (tag 23, rows "host:mode").
    bool GravarTerminalPadrao(int valor, const QString &host);
    // The station's mode; 1 when it has no row or the read failed.
    int LerTerminalPadrao(const QString &host);

    // The store row; callers read the columns by position:
    // 0 nome, 1 endereco, 2 numero, 3 bairro, 4 cidade, 5 estado, 6 cep, 7 fone,
    // 8 inscrest, 9 cnpj, 10 site, 11 facebook, 12 id_loja, 13 config (LojaConfig),
    // 14 hora_abertura, 15 inscrmunicipal, 16 qte_mesas, 17 imprimecupom,
    // 18 numvias, 19 taxaextra_condo, 20 taxa_servico, 21 coord, 22 valcouvert,
    // 23 ligacouvert. On failure the model is left as it was.
    bool LerRestaurante(Login *, QSqlQueryModel *model);
    // The store's service fee divisor (taxa_servico); 0 when there is no store
    // row or the read failed (*ok, when given, false when the read failed).
    double LerTaxaServico(bool *ok = nullptr);
    // The Telegram bot token, kept enciphered in loja.site (older rows: as typed).
    QString LerSite();

    QString LerApelido(const QString &host);
    // Updates the station's row, or inserts it when the station has none.
    bool GravarApelido(const QString &apelido, const QString &host);

} // namespace QueryUtility

#endif
