// The build of scripts/run.sh (and test.sh) takes as many jobs as
// CMAKE_BUILD_PARALLEL_LEVEL says, one per core when it is not set.

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#ifndef PDV_SCRIPTS
#error "PDV_SCRIPTS: the folder of the scripts, given by the build"
#endif

class TstScripts : public QObject
{
    Q_OBJECT
private slots:
    void tarefasDaCompilacao_data();
    void tarefasDaCompilacao();
    void compilador_data();
    void compilador();
};

void TstScripts::tarefasDaCompilacao_data()
{
    QTest::addColumn<QString>("nivel");
    QTest::addColumn<QString>("esperado");
    QTest::newRow("definido") << "3" << "-j3";
    // The expected count depends on the machine, so nproc is asked at run time: if it prints 8,
    // the row expects "-j8". Its output ends in a newline, which trimmed() drops.
    QProcess nproc;
    nproc.start(QStringLiteral("nproc"), QStringList());
    QVERIFY(nproc.waitForFinished());
    QTest::newRow("não definido") << "" << QStringLiteral("-j") + QString::fromLatin1(nproc.readAll()).trimmed();
}

void TstScripts::tarefasDaCompilacao()
{
    QFETCH(QString, nivel);
    QFETCH(QString, esperado);
    QTemporaryDir pasta;
    QVERIFY(pasta.isValid());
    // A cmake that only writes down how it was called.
    const QString registro = pasta.filePath(QStringLiteral("cmake.txt"));
    QFile falso(pasta.filePath(QStringLiteral("cmake")));
    QVERIFY(falso.open(QIODevice::WriteOnly));
    // Appends with >>, because cmake is called more than once and each call must leave its own
    // line; echo joins the arguments with single spaces.
    falso.write("#!/bin/sh\necho \"$@\" >> \"" + QFile::encodeName(registro) + "\"\n");
    falso.close();
    // Without the execute bit the PATH search would pass over this file and reach the machine's
    // real cmake.
    QVERIFY(falso.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));

    QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
    ambiente.insert(QStringLiteral("PATH"), pasta.path() + QLatin1Char(':') + ambiente.value(QStringLiteral("PATH")));
    // Keeps ccache, if the script calls it, from storing anything; the folder set next is a
    // scratch one, so the user's own cache is not touched either way.
    ambiente.insert(QStringLiteral("CCACHE_DISABLE"), QStringLiteral("1"));
    ambiente.insert(QStringLiteral("CCACHE_DIR"), pasta.filePath(QStringLiteral("ccache")));
    // An empty value means that the variable is absent, not set to "". It must be removed, since
    // the environment this test was started from may already carry one.
    if (nivel.isEmpty())
        ambiente.remove(QStringLiteral("CMAKE_BUILD_PARALLEL_LEVEL"));
    else
        ambiente.insert(QStringLiteral("CMAKE_BUILD_PARALLEL_LEVEL"), nivel);
    QProcess bash;
    bash.setProcessEnvironment(ambiente);
    // After bash -c the first extra word becomes $0, so common.sh is $1 and the build folder $2.
    // The && gives a non-zero exit code when common.sh can't be sourced.
    bash.start(QStringLiteral("bash"),
               {QStringLiteral("-c"), QStringLiteral("source \"$1\" && pdv_build \"$2\" pdv"),
                QStringLiteral("bash"), QDir(QStringLiteral(PDV_SCRIPTS)).filePath(QStringLiteral("common.sh")),
                pasta.filePath(QStringLiteral("build"))});
    QVERIFY(bash.waitForFinished(60000));
    QCOMPARE(bash.exitCode(), 0);

    QFile chamadas(registro);
    QVERIFY(chamadas.open(QIODevice::ReadOnly));
    // The last newline would leave an empty piece at the end, which would fail the "--build "
    // check below.
    const QStringList linhas = QString::fromUtf8(chamadas.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // Configured once, then every build pass with the jobs asked for.
    QVERIFY(linhas.size() >= 2);
    for (const QString &linha : linhas.mid(1)) {
        QVERIFY2(linha.startsWith(QStringLiteral("--build ")), qPrintable(linha));
        // Compared as a whole word, so "-j32" does not pass for "-j3".
        QVERIFY2(linha.split(QLatin1Char(' ')).contains(esperado), qPrintable(linha));
    }
}

// Clang when the machine has it and CC/CXX name no other; a folder configured
// with another compiler is configured afresh.
void TstScripts::compilador_data()
{
    QTest::addColumn<QString>("cxxUsuario");
    QTest::addColumn<QString>("cacheAntigo");
    QTest::addColumn<QString>("esperado");
    QTest::addColumn<bool>("cacheApagado");
    QTest::newRow("pasta nova") << "" << "" << "clang++" << false;
    QTest::newRow("escolha do usuário") << "g++" << "" << "g++" << false;
    QTest::newRow("pasta de outro compilador") << "" << "/usr/bin/g++" << "clang++" << true;
    QTest::newRow("pasta do mesmo compilador") << "" << "/usr/bin/clang++" << "clang++" << false;
}

void TstScripts::compilador()
{
    QFETCH(QString, cxxUsuario);
    QFETCH(QString, cacheAntigo);
    QFETCH(QString, esperado);
    QFETCH(bool, cacheApagado);
    QTemporaryDir pasta;
    QVERIFY(pasta.isValid());
    const QString registro = pasta.filePath(QStringLiteral("cmake.txt"));
    // Puts an executable shell script into the scratch folder, where it hides a program of the
    // same name further along PATH.
    auto programa = [&](const QString &nome, const QByteArray &corpo) {
        QFile f(pasta.filePath(nome));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("#!/bin/sh\n" + corpo);
        f.close();
        QVERIFY(f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    };
    // CXX is noted as the child process sees it, ahead of the arguments, so a line starts like
    // "CXX=clang++ " followed by the call.
    programa(QStringLiteral("cmake"), "echo \"CXX=$CXX $*\" >> \"" + QFile::encodeName(registro) + "\"\n");
    programa(QStringLiteral("clang++"), "exit 0\n");
    const QString build = pasta.filePath(QStringLiteral("build"));
    // Without an old cache the build folder itself is not created, so pdv_build starts from
    // nothing.
    if (!cacheAntigo.isEmpty()) {
        QVERIFY(QDir().mkpath(build));
        // The file is flushed and closed when this block ends, before bash starts and can read it.
        QFile cache(build + QStringLiteral("/CMakeCache.txt"));
        QVERIFY(cache.open(QIODevice::WriteOnly));
        cache.write("CMAKE_CXX_COMPILER:FILEPATH=" + cacheAntigo.toUtf8() + "\n");
    }

    QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
    ambiente.insert(QStringLiteral("PATH"), pasta.path() + QLatin1Char(':') + ambiente.value(QStringLiteral("PATH")));
    ambiente.insert(QStringLiteral("CCACHE_DISABLE"), QStringLiteral("1"));
    // A compiler chosen in the outer environment would count as the user's choice, so just the
    // row's own value may remain.
    ambiente.remove(QStringLiteral("CC"));
    ambiente.remove(QStringLiteral("CXX"));
    if (!cxxUsuario.isEmpty())
        ambiente.insert(QStringLiteral("CXX"), cxxUsuario);
    QProcess bash;
    bash.setProcessEnvironment(ambiente);
    bash.start(QStringLiteral("bash"),
               {QStringLiteral("-c"), QStringLiteral("source \"$1\" && pdv_build \"$2\" pdv"),
                QStringLiteral("bash"), QDir(QStringLiteral(PDV_SCRIPTS)).filePath(QStringLiteral("common.sh")),
                build});
    QVERIFY(bash.waitForFinished(60000));
    QCOMPARE(bash.exitCode(), 0);

    QFile chamadas(registro);
    QVERIFY(chamadas.open(QIODevice::ReadOnly));
    const QString configuracao = QString::fromUtf8(chamadas.readLine()).trimmed();
    // The closing space ends the name, so "clang++-15" is not accepted for "clang++".
    QVERIFY2(configuracao.startsWith(QStringLiteral("CXX=") + esperado + QLatin1Char(' ')), qPrintable(configuracao));
    // The cmake used here writes no cache, so the file is there only if the row created it and
    // pdv_build kept it. For the folder of another compiler the expected value is true && !true,
    // that is, gone.
    QCOMPARE(QFile::exists(build + QStringLiteral("/CMakeCache.txt")), !cacheAntigo.isEmpty() && !cacheApagado);
}

// The blocking waits of QProcess work without an event loop, so no application object is needed.
QTEST_APPLESS_MAIN(TstScripts)
#include "tst_scripts.moc"
