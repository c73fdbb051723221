#ifndef CONSUMOEMSEGUNDOPLANO_H
#define CONSUMOEMSEGUNDOPLANO_H

#include "data/conexao.h"
#include "stock/consumoestoque.h"

#include <QDate>
#include <QObject>
#include <QString>

#include <memory>

class QThread;

// One batch of the day's consumption run (ConsumoEstoque::loteDoDia) on a
// thread of its own, over a connection of its own opened for it: the
// window's thread only starts it and, once it ended, reads its result. The
// batch's transaction is as short as on the station's connection, and the
// settings rows stay the guard against a second station or a restart.
class ConsumoEmSegundoPlano : public QObject
{
    Q_OBJECT
public:
    struct Resultado {
        QDate dia;
        ConsumoEstoque::Resultado estado = ConsumoEstoque::Falhou;
        int itens = 0;
        int ingredientes = 0;
        QString erro;
    };

    explicit ConsumoEmSegundoPlano(QObject *parent = nullptr);
    // Waits for a batch still running (its statements have time limits).
    ~ConsumoEmSegundoPlano() override;

    // Starts a batch of `dia` over a new connection with `p`; false while one runs.
    bool iniciar(const QDate &dia, const ParametrosConexao &p,
                 int linhasPorLote = ConsumoEstoque::kLinhasPorLote);
    bool emCurso() const;
    // The result of the batch that ended, once (false when none is waiting).
    bool retirar(Resultado *r);

signals:
    // On the object's thread, when a batch ended.
    void terminou();

private:
    void concluir();

    QThread *m_thread = nullptr;
    std::shared_ptr<Resultado> m_emCurso;
    std::shared_ptr<Resultado> m_pronto;
};

#endif
