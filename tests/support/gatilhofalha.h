#ifndef GATILHOFALHA_H
#define GATILHOFALHA_H

#include <QString>
#include <QStringList>

class TestDatabase;

// Triggers that make statements fail, to check that a save rolls back; each
// is dropped when the object goes away.
class GatilhosFalha
{
public:
    explicit GatilhosFalha(TestDatabase &db) : m_db(db) {}
    ~GatilhosFalha();
    GatilhosFalha(const GatilhosFalha &) = delete;
    GatilhosFalha &operator=(const GatilhosFalha &) = delete;

    // Every row of `tabela` at `momento` ("before update", "before delete", ...)
    // fails; false when the trigger could not be made.
    bool criar(const QString &tabela, const QString &momento);
    // Only the rows for which `condicao` (an SQL condition on NEW or OLD,
    // e.g. "NEW.cean = 'X'") holds fail.
    bool criar(const QString &tabela, const QString &momento, const QString &condicao);

    // Drops the triggers made so far (also done when the object goes away).
    void desfazer();

private:
    TestDatabase &m_db;
    QStringList m_nomes;
};

#endif
