#include "esquema.h"
#include "data/registro.h"

#include "atualizacao.h"

#include <QDebug>

namespace {

// Without a window the messages go to the debug output (they hold statements and
// driver messages, never data of the store).
class NotificadorLog : public NotificadorAtualizacao
{
public:
    void informar(const QString &titulo, const QString &texto) override
    {
        qCDebug(lcDados).noquote() << titulo << ":" << texto;
    }
};

} // namespace

bool Esquema::atualizarSemJanela(QString *erro)
{
    NotificadorLog notificador;
    AtualizacaoEsquema rotina(notificador);
    rotina.executar();
    if (!rotina.erroLeitura().isEmpty()) {
        if (erro)
            *erro = QStringLiteral("tabela atualizacao ilegível: ") + rotina.erroLeitura();
        return false;
    }
    return true;
}
