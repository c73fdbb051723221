#ifndef RUADIGITADA_H
#define RUADIGITADA_H

#include <QDialog>
#include <QJsonObject>

namespace Ui {
class RuaDigitada;
}

// A street typed by hand for the new-street registration, when the
// postal-code lookup fails or there is no internet: street, complement,
// neighbourhood and CEP. "Ok" refuses, with a message, a street or a
// neighbourhood left empty and a CEP that is not 8 digits.
class RuaDigitada : public QDialog
{
    Q_OBJECT

public:
    explicit RuaDigitada(const QString &cidade, const QString &uf, QWidget *parent = nullptr);
    ~RuaDigitada() override;

    // The street as the postal-code service describes one ("logradouro",
    // "complemento", "bairro", "localidade", "uf", "cep" as "00000-000").
    QJsonObject rua() const { return m_rua; }

private slots:
    void on_pushButton_ok_clicked();
    void on_pushButton_cancelar_clicked();

private:
    Ui::RuaDigitada *ui;
    QString m_cidade;
    QString m_uf;
    QJsonObject m_rua;
};

#endif
