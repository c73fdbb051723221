/*
 * Makes chosen writes fail by creating triggers that raise SQLSTATE 45000, the state for
 * user-defined errors. The names of those created are kept so that desfazer can drop them; the
 * destructor calls it too, so the database must outlive this object.
 */
#include "gatilhofalha.h"

#include "testdatabase.h"

GatilhosFalha::~GatilhosFalha()
{
    desfazer();
}

void GatilhosFalha::desfazer()
{
    for (const QString &nome : qAsConst(m_nomes))
        m_db.exec(QStringLiteral("drop trigger if exists %1").arg(nome));
    m_nomes.clear();
}

bool GatilhosFalha::criar(const QString &tabela, const QString &momento)
{
    // The count keeps names apart on one table: the first is falha_pedido_0, the next
    // falha_pedido_1.
    const QString nome = QStringLiteral("falha_%1_%2").arg(tabela).arg(m_nomes.size());
    if (!m_db.exec(QStringLiteral("create trigger %1 %2 on %3 for each row signal sqlstate"
                                  " '45000' set message_text='falha'")
                       .arg(nome, momento, tabela)))
        return false;
    m_nomes << nome;
    return true;
}

bool GatilhosFalha::criar(const QString &tabela, const QString &momento, const QString &condicao)
{
    const QString nome = QStringLiteral("falha_%1_%2").arg(tabela).arg(m_nomes.size());
    if (!m_db.exec(QStringLiteral("create trigger %1 %2 on %3 for each row if %4 then signal"
                                  " sqlstate '45000' set message_text='falha'; end if")
                       .arg(nome, momento, tabela, condicao)))
        return false;
    // Noted only once the trigger exists.
    m_nomes << nome;
    return true;
}
