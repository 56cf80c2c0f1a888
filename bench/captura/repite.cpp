// Replay of captured batches (Captura.cpp) on a fresh copy of the demo database, each in a
// transaction undone after it, so that every batch meets the demo data as it was made. One line
// per batch, in the order of their texts: the batch's hash, then its answer (the rows of a query,
// or the error numbers and texts, or the rows changed). Built against the engine of a build
// tree by captura.sh, once per tree; two outputs compared line by line tell which answers changed.
//   repite <capture folder> <output file> [program name filter]
#include "demo/BaseDemo.h"
#include "platform/ado/Ado.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QSet>
#include <QTextStream>
#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "repite <capture folder> <output file> [program]\n");
        return 2;
    }
    const QString filtro = argc > 3 ? QString::fromLocal8Bit(argv[3]) : QString();
    QSet<QByteArray> vistos;
    QList<QByteArray> textos;
    for (const QFileInfo& f : QDir(QString::fromLocal8Bit(argv[1])).entryInfoList({"*.txt"}, QDir::Files)) {
        QFile a(f.filePath());
        if (!a.open(QIODevice::ReadOnly)) continue;
        while (!a.atEnd()) {
            const QByteArray linea = a.readLine().trimmed();
            const qsizetype tab = linea.indexOf('\t');
            if (tab < 0) continue;
            if (!filtro.isEmpty() && QString::fromUtf8(linea.left(tab)) != filtro) continue;
            const QByteArray texto = QByteArray::fromBase64(linea.mid(tab + 1));
            if (!vistos.contains(texto)) {
                vistos.insert(texto);
                textos << texto;
            }
        }
    }
    std::sort(textos.begin(), textos.end());
    BaseDemoTemporal demo;
    if (!demo.Ok()) {
        std::fprintf(stderr, "demo: %s\n", qPrintable(demo.Error()));
        return 1;
    }
    ado::Connection cn;
    cn.CommandTimeout = 5;
    cn.Open(demo.Conexion());
    QFile salida(QString::fromLocal8Bit(argv[2]));
    if (!salida.open(QIODevice::WriteOnly | QIODevice::Truncate)) return 1;
    QTextStream out(&salida);
    int rechazos = 0;
    for (const QByteArray& t : std::as_const(textos)) {
        const QString sql = QString::fromUtf8(t);
        QString respuesta;
        try { cn.BeginTrans(); } catch (const ado::AdoError&) {}
        cn.Errors().Clear();
        try {
            ado::Recordset rs;
            rs.Open(sql, cn);
            QStringList filas;
            if (rs.State() == ado::adStateOpen) {
                while (!rs.Eof() && filas.size() < 200) {
                    QStringList v;
                    for (int i = 0; i < rs.Fields().Count(); ++i) v << rs[i].Value().toString();
                    filas << v.join(u'\x1f');
                    rs.MoveNext();
                }
            }
            respuesta = "filas " + filas.join(u'\x1e');
        } catch (const ado::AdoError&) {
            QStringList e;
            for (long i = 0; i < cn.Errors().Count(); ++i)
                e << QString::number(cn.Errors()[i].NativeError) + ' ' + cn.Errors()[i].Description;
            respuesta = "error " + e.join(u'|');
            ++rechazos;
        }
        try { while (true) { cn.RollbackTrans(); if (cn.ExecuteRecordset("SELECT @@TRANCOUNT")->Fields()[0].Value().toInt() == 0) break; } }
        catch (const ado::AdoError&) {}
        const QByteArray h = QCryptographicHash::hash(t, QCryptographicHash::Sha1).toHex().left(12);
        out << h << ' ' << respuesta.replace(u'\n', u' ') << '\n';
    }
    std::printf("%lld batches, %d answered with an error\n", qint64(textos.size()), rechazos);
    return 0;
}
