# One precompiled header for every target: the Qt headers the code includes
# most. It is built once, for pdvcore, and reused by the other layers and the
# tests (same compiler flags throughout), so it is compiled a single time.
set(PDV_PCH_HEADERS
    <QtCore/QByteArray> <QtCore/QDate> <QtCore/QDateTime> <QtCore/QDebug> <QtCore/QHash>
    <QtCore/QList> <QtCore/QMap> <QtCore/QObject> <QtCore/QPointer> <QtCore/QSet>
    <QtCore/QString> <QtCore/QStringList> <QtCore/QTimer> <QtCore/QVariant> <QtCore/QVector>
    <QtCore/QJsonArray> <QtCore/QJsonDocument> <QtCore/QJsonObject>
    <QtCore/QSortFilterProxyModel> <QtCore/QItemSelectionModel>
    <QtSql/QSqlDatabase> <QtSql/QSqlError> <QtSql/QSqlQuery> <QtSql/QSqlQueryModel>
    <QtSql/QSqlRecord>
    <QtGui/QStandardItemModel>
    <QtWidgets/QApplication> <QtWidgets/QCheckBox> <QtWidgets/QComboBox> <QtWidgets/QDialog>
    <QtWidgets/QHeaderView> <QtWidgets/QLabel> <QtWidgets/QLineEdit> <QtWidgets/QMessageBox>
    <QtWidgets/QPushButton> <QtWidgets/QTableView> <QtWidgets/QTableWidget>
    <QtWidgets/QTabWidget> <QtWidgets/QSpinBox> <QtWidgets/QGridLayout>)

option(PDV_PCH "Precompiled Qt headers" ON)

# Clang's precompiled header is small and read lazily, so every compile gains
# from it; GCC's is 150 MB, loaded whole by every compile. Without its
# timestamps the compiler cache can reuse the objects built on it.
if(PDV_PCH AND CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    add_compile_options("SHELL:-Xclang -fno-pch-timestamp")
endif()

# Without precompilation the same headers go to every compile as a plain
# forced include: the sources rely on them.
function(pdv_cabecalho_comum arquivo)
    set(texto "#pragma once\n")
    foreach(h ${ARGN})
        string(APPEND texto "#include ${h}\n")
    endforeach()
    file(CONFIGURE OUTPUT ${arquivo} CONTENT "${texto}")
endfunction()
set(PDV_PCH_HEADERS_TESTES ${PDV_PCH_HEADERS}
    <QtCore/QTemporaryDir> <QtNetwork/QTcpServer> <QtNetwork/QTcpSocket>
    <QtTest/QSignalSpy> <QtTest/QTest>)
if(NOT PDV_PCH)
    pdv_cabecalho_comum(${CMAKE_BINARY_DIR}/pdv_comum.h ${PDV_PCH_HEADERS})
    pdv_cabecalho_comum(${CMAKE_BINARY_DIR}/pdv_comum_testes.h ${PDV_PCH_HEADERS_TESTES})
endif()

function(pdv_pch target)
    if(NOT PDV_PCH)
        target_compile_options(${target} PRIVATE -include ${CMAKE_BINARY_DIR}/pdv_comum.h)
        return()
    endif()
    if(target STREQUAL "pdvcore")
        target_precompile_headers(pdvcore PRIVATE ${PDV_PCH_HEADERS})
    else()
        target_precompile_headers(${target} REUSE_FROM pdvcore)
    endif()
endfunction()

# The tests' own: the same headers and Qt Test, built once for the test support
# library and reused by every test program.
function(pdv_pch_testes target)
    if(NOT PDV_PCH)
        target_compile_options(${target} PRIVATE -include ${CMAKE_BINARY_DIR}/pdv_comum_testes.h)
        return()
    endif()
    if(target STREQUAL "pdvtestsupport")
        target_precompile_headers(pdvtestsupport PRIVATE ${PDV_PCH_HEADERS_TESTES})
    else()
        target_precompile_headers(${target} REUSE_FROM pdvtestsupport)
        # The generated moc file is often empty: loading the header would cost more.
        set_source_files_properties(${CMAKE_CURRENT_BINARY_DIR}/${target}_autogen/mocs_compilation.cpp
            PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
    endif()
endfunction()
