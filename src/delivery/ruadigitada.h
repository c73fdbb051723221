#ifndef RUADIGITADA_H
#define RUADIGITADA_H

#include <QDialog>
#include <QJsonObject>

namespace Ui {
class RuaDigitada;
}

// A street typed by hand for the new-street registration, when the
// postal-code lookup fails, there is no internet or the store has no street
// register: state (any of the 27), city, street, complement, neighbourhood
// and CEP. "Ok" refuses, with a message, a state not chosen, a city, a street
// or a neighbourhood left empty and a CEP that is not 8 digits.
class RuaDigitada : public QDialog
{
    Q_OBJECT

public:
    // The state (abbreviation) and the city chosen at first; an unknown
    // abbreviation leaves the state to be chosen.
    explicit RuaDigitada(const QString &cidade, const QString &uf, QWidget *parent = nullptr);
    ~RuaDigitada() override;

    // The street as the postal-code service describes one ("logradouro",
    // "complemento", "bairro", "localidade", "uf", "cep" as "00000-000").
    QJsonObject rua() const { return m_rua; }
    // Name of the chosen state ("São Paulo").
    QString estado() const { return m_estado; }

    // The 27 federative units by name: abbreviation and name.
    static QList<QPair<QString, QString>> estados();

private slots:
    void on_pushButton_ok_clicked();
    void on_pushButton_cancelar_clicked();

private:
    Ui::RuaDigitada *ui;
    QJsonObject m_rua;
    QString m_estado;
};

#endif
