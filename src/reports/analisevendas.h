#ifndef ANALISEVENDAS_H
#define ANALISEVENDAS_H

#include "core/qjsontablemodel.h"
#include "data/queryutility_analise.h"
#include "reports/figurasanalise.h"

#include <QDate>
#include <QDateTime>
#include <QDialog>
#include <QString>

class Login;
class QSortFilterProxyModel;
class QSqlQueryModel;

namespace Telegram {
class Bot;
class EnvioEmPartes;
}

namespace Ui {
class AnaliseVendas;
}

// Sales analysis: for a period chosen with two date buttons, the orders with
// their filters and sums, the results day by day, the items sold with their
// ABC curve, the billing by payment kind and card brand with average tickets,
// the unsold items and the last twelve months, and the changes to table
// orders; the same figures go to CSV files and to the user's Telegram chat.
class AnaliseVendas : public QDialog
{
    Q_OBJECT

    // Construction, filters, date pickers and tab switch (analisevendas.cpp).
public:
    explicit AnaliseVendas(Login *conexao, QWidget *parent = nullptr);
    ~AnaliseVendas() override;

    void setBot(Telegram::Bot *bot);
    Telegram::Bot *getBot() const { return bot; }

    // Members that no widget of the form calls (plain methods, so Qt looks
    // for no widget by their names).
    void on_calendarWidget_inicio_activated(QDate);
    void on_calendarWidget_final_activated(QDate);
    void on_radioButton_menosVendidos_clicked();
    void on_radioButton_maisVendidos_clicked();

private slots:
    void on_comboBox_pagamento_activated(const QString &);
    void on_comboBox_status_activated(const QString &);
    void on_comboBox_entrega_activated(const QString &);
    void on_comboBox_caixa_activated(const QString &);
    void on_comboBox_entrada_activated(const QString &);
    void on_comboBox_tipo_activated(int);
    void on_comboBox_mesas_activated(const QString &);
    void on_comboBox_caixaDiario_activated(const QString &);
    void on_pushButton_dataInicial_clicked();
    void on_pushButton_dataFinal_clicked();
    void on_tabWidget_tabBarClicked(int index);

private:
    void preencherCombos();
    void mostrarDatas();
    void periodoMudou();

    // Daily totals and billing figures (analisevendas_figuras.cpp).
public slots:
    void RelatorioDiario();
    void TotalDiario();
protected:
    // The period of every figure, file and text of the screen.
    QueryUtility::PeriodoAnalise periodo() const;
    // Averages of the period by kind of service, and the withdrawals.
    void mediasDoPeriodo();
    void prepararTabelas();

    // Items sold with ABC curve, unsold items, withdrawals, table changes
    // (analisevendas_itens.cpp).
public:
    // No button of the form carries this name; the figures and the category
    // choice call it.
    void on_pushButton_atualizaritens_clicked();
public slots:
    void mostraRetiradas();
    void alteracoesMesas();
    void naoVendidos();
protected:
    void prepararListas();

    // CSV files (analisevendas_csv.cpp).
private slots:
    void on_pushButton_csvitens_clicked();
    void on_pushButton_csvdiario_clicked();

    // Reports sent by Telegram (analisevendas_telegram.cpp).
private slots:
    void on_pushButton_diariotelegram_clicked();
    void on_pushButton_senditens_clicked();
    void on_pushButton_sendfaturamento_clicked();
    void on_pushButton_vendasCelular_clicked();
    void on_pushButton_naoVendasCelular_clicked();
private:
    class EnvioEmCurso;
    bool podeEnviar(const QString &titulo, const QString &semTelegram);
    void concluirEnvio(const Telegram::EnvioEmPartes &envio, const QString &titulo, bool anunciar);

    // State shared by the routines of every file.
protected:
    Ui::AnaliseVendas *ui;

    // Period and filters.
    QDateTime dataInicial;
    QDateTime dataFinal;
    int filtroPagamento = 255;
    int filtroStatus = 32767;
    QString filtroEntrega;
    QString filtroCaixa;
    QString filtroEntrada;
    int primeiraComanda = 9999;

    // Models (children of the dialog).
    QSqlQueryModel *modelDiario = nullptr;
    QSqlQueryModel *modelUsuarios = nullptr;
    QSqlQueryModel *modelModosPagamento = nullptr;
    QSqlQueryModel *modelTipos = nullptr;
    QSqlQueryModel *modelFaturamento = nullptr;
    QSqlQueryModel *modelFaturamentoCartao = nullptr;
    QSqlQueryModel *modelFechamentos = nullptr;
    QSqlQueryModel *modelSat = nullptr;
    QJsonTableModel *modelDiaSemana = nullptr;
    QSqlQueryModel *modelItensVendidos = nullptr;
    QSqlQueryModel *modelRetiradas = nullptr;
    QSqlQueryModel *modelNaoVendidos = nullptr;
    QSqlQueryModel *modelUltimoAno = nullptr;
    QSqlQueryModel *modelAlteracoes = nullptr;
    QSortFilterProxyModel *proxyNaoVendidos = nullptr;
    QSortFilterProxyModel *proxyUltimoAno = nullptr;
    QJsonTableModel::Header headerDiaSemana;

    // The figures shown: the billing of the period (orders list and "Faturamento"),
    // the daily results ("Resultados diários") and the averages by kind of service.
    FigurasFaturamento faturamento;
    ResumoDiario resumo;
    QueryUtility::MediasAnalise medias;

    // Telegram, and the items report text of the items list.
    Telegram::Bot *bot = nullptr;
    QString textoRelatorio;
};

#endif
