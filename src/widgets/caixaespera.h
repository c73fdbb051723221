#ifndef CAIXAESPERA_H
#define CAIXAESPERA_H

#include <QMessageBox>

// A message box without buttons, shown (not run) while a long step works; it
// closes when the object goes away or on fechar().
class CaixaEspera
{
public:
    CaixaEspera(QWidget *pai, const QString &titulo, const QString &texto, Qt::WindowModality modo)
        : caixa(QMessageBox::NoIcon, titulo, texto, QMessageBox::NoButton, pai)
    {
        caixa.setWindowModality(modo);
        caixa.show();
    }
    ~CaixaEspera() { caixa.close(); }
    CaixaEspera(const CaixaEspera &) = delete;
    CaixaEspera &operator=(const CaixaEspera &) = delete;
    void fechar() { caixa.close(); }

private:
    QMessageBox caixa;
};

#endif
