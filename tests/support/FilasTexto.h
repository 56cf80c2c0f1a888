#pragma once
// A statement's rows as one text, so a test compares whole results at once.
#include "platform/ado/Ado.h"

#include <QStringList>

// Every row as its values joined by `entreColumnas`, rows joined by `entreFilas`.
inline QString FilasTexto(ado::Connection& cn, const QString& sql, QChar entreColumnas = u',', QChar entreFilas = u'\n') {
    ado::Recordset rs;
    rs.Open(sql, cn);
    QStringList filas;
    while (!rs.Eof()) {
        QStringList v;
        for (int i = 0; i < rs.Fields().Count(); ++i) v << rs[i].Value().toString();
        filas << v.join(entreColumnas);
        rs.MoveNext();
    }
    return filas.join(entreFilas);
}
