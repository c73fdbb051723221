/*
 * Asks for confirmation, then reads the promotional rows into one model and sends them to the
 * store gIdPizzaria row by row through updateItemHH. The dialog closes when the last row has been
 * tried, whether or not the service took them.
 */
#include "online/atualizahh.h"

#include "core/globais.h"
#include "data/queryutility_promocoes.h"
#include "online/happyhour.h"

#include <QGridLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSqlQueryModel>

AtualizaHH::AtualizaHH(QWidget *parent) : QDialog(parent), model(new QSqlQueryModel(this))
{
    setWindowTitle(QStringLiteral("Atualizar Pratolivre"));
    resize(519, 186);
    setWindowFlags(Qt::Window | Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint
                   | Qt::WindowCloseButtonHint);
    auto *grade = new QGridLayout(this);
    label = new QLabel(QStringLiteral("Atualiza  Pratolivre com valores Promocionais?"), this);
    label->setObjectName(QStringLiteral("label"));
    QFont fonte = label->font();
    fonte.setPointSize(14);
    label->setFont(fonte);
    label->setAlignment(Qt::AlignCenter);
    grade->addWidget(label, 1, 0, 1, 2);
    progressBar = new QProgressBar(this);
    progressBar->setObjectName(QStringLiteral("progressBar"));
    progressBar->setValue(0);
    grade->addWidget(progressBar, 2, 0, 1, 2);
    pushButton_ok = new QPushButton(QStringLiteral("Ok"), this);
    pushButton_ok->setObjectName(QStringLiteral("pushButton_ok"));
    grade->addWidget(pushButton_ok, 3, 0);
    pushButton_cancel = new QPushButton(QStringLiteral("Cancelar"), this);
    pushButton_cancel->setObjectName(QStringLiteral("pushButton_cancel"));
    grade->addWidget(pushButton_cancel, 3, 1);
    // Connects the on_<object>_<signal> slots by object name, so it has to follow the creation and
    // naming of the buttons.
    QMetaObject::connectSlotsByName(this);
}

void AtualizaHH::on_pushButton_ok_clicked()
{
    QueryUtility::LerPromocoes(model);
    const int n = model->rowCount();
    // With three accepted rows the bar shows 33, 66 and 100. With no rows the body does not run,
    // so n is not a divisor when it is zero.
    for (int i = 0; i < n; ++i) {
        // A refused item is skipped; the bar stays where it was.
        if (updateItemHH(i, gIdPizzaria, model))
            progressBar->setValue(100 * (i + 1) / n);
    }
    close();
}

void AtualizaHH::on_pushButton_cancel_clicked()
{
    close();
}
