// The cheques in portfolio as the deposit reads them: the list of the cheques still in the box
// (the deposit screen's statement, every row and column read) and the look-up of one cheque by
// bank and number, through the data layer, with the portfolio account filled to 10 thousand,
// 100 thousand and 1 million lines (received cheques and their deposits) and 100 cheques still
// there. The baseline, timed in the same run: raw SQLite reading a plain table of 100 rows and
// one row by its primary key. At the first size the plain definition of the list (every
// received line checked against the account's whole history) is timed too. Each deposit also
// writes the bank's debit line (no cheque number), and one more line of each kind (cash, bank
// with no cheque, received cheque) is timed through the engine at every size.
//   bench_cartera [largest size]   (1000000 by default; sizes are it/100, it/10 and it)
#include "Comun.h"
#include "data/DB_Dll.h"
#include "movements/ConsultasCampo.h"
#include "platform/ado/sqlite/MotorSqlite.h"
#include "startup/ContextoUsuario.h"
#include "vouchers/Cuentas.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <sqlite3.h>

using bench::Mediana;
using bench::SinDialogos;

namespace {

constexpr int kEnCartera = 100;

bool Exec(sqlite3* db, const QByteArray& sql) {
    char* error = nullptr;
    if (sqlite3_exec(db, sql.constData(), nullptr, nullptr, &error) == SQLITE_OK) return true;
    std::fprintf(stderr, "fill: %s\n", error);
    sqlite3_free(error);
    return false;
}

sqlite3* Abrir(const QString& archivo) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(QFile::encodeName(archivo).constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
    ado::RegistraFuncionesTsql(db);
    sqlite3_busy_timeout(db, 30000);
    // As the engine opens a file: the triggers' passing tables in memory.
    sqlite3_exec(db, "PRAGMA temp_store=MEMORY", nullptr, nullptr, nullptr);
    return db;
}

// Cheques [desde, hasta) of the history, each received (a debit line on the portfolio account)
// and deposited (a credit line of the same bank, number and amount); the triggers keep the
// portfolio as the lines go in.
QByteArray Cheques(int desde, int hasta, bool depositados) {
    return QString::asprintf(
               "WITH RECURSIVE n(i) AS (SELECT %d UNION ALL SELECT i + 1 FROM n WHERE i + 1 < %d) "
               "INSERT INTO MV_ASIENTOS (Fecha, FechaSubDiario, UNegocio, MES_OPERATIVO, [NUMERO ASIENTO], Cuenta, "
               "Secuencia, CabImporte, [DEBE-HABER], Importe, Periodo, TC, Sucursal, Numero, Letra, Tipo_Reg, DETALLE, "
               "Moneda, Cotizacion, IdCajas, IdBanco, NroComprobanteBancario, Clearing, ChPropio, Vencimiento, "
               "CuentaOrigen, USUARIO_LOGEADO, Fechahora_Grabacion) "
               "SELECT '2023-01-02T00:00:00', '2023-01-02T00:00:00', '   1', 1, %d + i, '1101002', 1, 100, '%s', "
               "100 + i %% 900, 1, '%s', '0002', substr('00000000' || i, -8), 'X', 'CAJA', 'Relleno', '   1', 1, "
               "'   1', '   7', 'R-' || substr('00000000' || i, -8), 48, 0, "
               "date('2023-01-02', '+' || (i %% 700) || ' days') || 'T00:00:00', '1201001', 'CAJERO', "
               "'2023-01-02T10:00:00' FROM n WHERE i < %d",
               desde, hasta, depositados ? 2000000 : 100000, depositados ? "H" : "D", depositados ? "DEP" : "IC", hasta)
        .toUtf8();
}

// The bank's debit lines of the deposits [desde, hasta): a bank line with no cheque of its own
// (number '', as a posting writes it), so the history holds as many of them as deposits.
QByteArray LineasDeBanco(int desde, int hasta) {
    return QString::asprintf(
               "WITH RECURSIVE n(i) AS (SELECT %d UNION ALL SELECT i + 1 FROM n WHERE i + 1 < %d) "
               "INSERT INTO MV_ASIENTOS (Fecha, FechaSubDiario, UNegocio, MES_OPERATIVO, [NUMERO ASIENTO], Cuenta, "
               "Secuencia, CabImporte, [DEBE-HABER], Importe, Periodo, TC, Sucursal, Numero, Letra, Tipo_Reg, DETALLE, "
               "Moneda, Cotizacion, IdCajas, IdBanco, NroComprobanteBancario, USUARIO_LOGEADO, Fechahora_Grabacion) "
               "SELECT '2023-01-02T00:00:00', '2023-01-02T00:00:00', '   1', 1, 2000000 + i, '1102007', 2, 100, 'D', "
               "100 + i %% 900, 1, 'DEP', '0002', substr('00000000' || i, -8), 'X', 'CAJA', 'Relleno', '   1', 1, "
               "'   1', '   7', '', 'CAJERO', '2023-01-02T10:00:00' FROM n WHERE i < %d",
               desde, hasta, hasta)
        .toUtf8();
}

// The portfolio account's lines brought to `lineas`, 100 cheques of them still in the box.
bool Llena(const QString& archivo, int lineas, int& recibidos) {
    sqlite3* db = Abrir(archivo);
    // The cheques of the last fill are deposited now; as many new ones stay in the box.
    const int total = (lineas - kEnCartera) / 2 + kEnCartera;
    bool ok = Exec(db, "BEGIN");
    if (recibidos > 0)
        ok = ok && Exec(db, Cheques(recibidos - kEnCartera, recibidos, true)) &&
             Exec(db, LineasDeBanco(recibidos - kEnCartera, recibidos));
    ok = ok && Exec(db, Cheques(recibidos, total, false)) && Exec(db, Cheques(recibidos, total - kEnCartera, true)) &&
         Exec(db, LineasDeBanco(recibidos, total - kEnCartera)) && Exec(db, "COMMIT");
    recibidos = total;
    sqlite3_close(db);
    return ok;
}

// The plain table of the baseline: 100 rows as wide as the list's.
bool Base(const QString& archivo) {
    sqlite3* db = Abrir(archivo);
    const bool ok = Exec(db,
                         "CREATE TABLE BASE_CIEN (ID INTEGER PRIMARY KEY, VENCIMIENTO TEXT, NRO TEXT, IMPORTE REAL, "
                         "BANCO TEXT, DESC_BANCO TEXT, CUENTA TEXT, DESCRIPCION TEXT, PROPIO INTEGER, CLAVE TEXT); "
                         "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i + 1 < 100) "
                         "INSERT INTO BASE_CIEN SELECT i, '2024-04-01T00:00:00', 'R-' || substr('00000000' || i, -8), "
                         "100 + i, '   7', "
                         "'BANCO NACION', '1101002', 'VALORES A DEPOSITAR', 0, 'clave' || i FROM n");
    sqlite3_close(db);
    return ok;
}

// Raw SQLite: every row and column of a statement, `veces` times; the median in ms.
double Crudo(sqlite3* db, const char* sql, int veces, int filas) {
    std::vector<double> t;
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
    for (int v = 0; v < veces + 1; ++v) {
        QElapsedTimer r;
        r.start();
        int n = 0;
        while (sqlite3_step(st) == SQLITE_ROW) {
            for (int c = 0; c < sqlite3_column_count(st); ++c) sqlite3_column_text(st, c);
            ++n;
        }
        sqlite3_reset(st);
        if (v > 0) t.push_back(double(r.nsecsElapsed()) / 1e6);
        if (n != filas) std::fprintf(stderr, "baseline read %d rows\n", n);
    }
    sqlite3_finalize(st);
    return Mediana(t);
}

double Mide(int veces, const std::function<bool()>& corre, const char* que, int tamano) {
    std::vector<double> t;
    corre();  // the first call fills the caches
    for (int v = 0; v < veces; ++v) {
        QElapsedTimer r;
        r.start();
        const bool ok = corre();
        t.push_back(double(r.nsecsElapsed()) / 1e6);
        if (!ok) {
            std::fprintf(stderr, "%s failed at %d lines\n", que, tamano);
            std::exit(1);
        }
    }
    return Mediana(t);
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const auto tamanos = bench::Tamanos(argc, argv, 10000);
    QTemporaryDir dir;
    if (!bench::DemoEn(dir)) return 1;
    const QString archivo = dir.filePath(QStringLiteral("DEMO.sqlite"));
    SinDialogos dialogos;
    ServicioDialogos::Instalar(&dialogos);
    if (!Base(archivo)) return 1;

    // The demo's own cheques leave the box first, so that the portfolio holds the 100 of the fill.
    {
        sqlite3* db = Abrir(archivo);
        const bool ok = Exec(db, "DELETE FROM MV_ASIENTOS WHERE Cuenta = '1101002'");
        sqlite3_close(db);
        if (!ok) return 1;
    }
    struct Cifras {
        double lista, cheque, baseLista, baseFila;
        double linea[3];  // one more line: cash, bank with no cheque, received cheque
    };
    std::vector<Cifras> cifras;
    double anterior = -1;
    int recibidos = 0;
    int llenadoMs = 0;
    for (const int tamano : tamanos) {
        QElapsedTimer relleno;
        relleno.start();
        if (!Llena(archivo, tamano, recibidos)) return 1;
        llenadoMs += int(relleno.elapsed());
        ReiniciarInstanciasDB();
        DB_Dll& db = gDbPrincipal();
        db.gServidor = QStringLiteral("sqlite");
        db.gDBName = archivo;
        db.gUsuario = QStringLiteral("sa");
        db.gLogErr = dir.filePath(QStringLiteral("VLERR.LOG"));
        db.OpenServerADODB(false, 3, QString(), false, false);
        if (!db.gOpenFlag) return 1;
        gUsuarioActual = QStringLiteral("ADMIN");
        gUnidadNegocio = QStringLiteral("   1");

        const QString lista = SentenciaCheques(false, QStringLiteral("   1"));
        auto leeLista = [&](const QString& sql) {
            ado::Recordset rs;
            db.AbrirRecordset(sql, rs, &db.Cnn());
            int n = 0;
            while (rs.State() == ado::adStateOpen && !rs.Eof()) {
                for (int c = 0; c < rs.Fields().Count(); ++c) rs[c].Value();
                ++n;
                rs.MoveNext();
            }
            if (n != kEnCartera) std::fprintf(stderr, "list: %d rows\n", n);
            return n == kEnCartera && !dialogos.mostrados;
        };
        // A cheque in the middle of those in the box.
        const QString numero = QStringLiteral("R-%1").arg(recibidos - kEnCartera / 2, 8, 10, QChar(u'0'));
        Cifras c{};
        c.lista = Mide(21, [&] { return leeLista(lista); }, "list", tamano);
        c.cheque = Mide(201,
                        [&] {
                            ado::Recordset rs;
                            return BuscaChequeEnCartera(QStringLiteral("7"), numero, rs, Currency()) &&
                                   rs[QStringLiteral("NroComprobanteBancario")].Value().toString() == numero;
                        },
                        "look-up", tamano);
        if (anterior < 0) {
            // The plain definition at the first size, for comparison.
            db.Cnn().Execute(
                "CREATE VIEW V_CARTERA_ANTERIOR AS SELECT a.Vencimiento AS VENCIMIENTO, a.NroComprobanteBancario, "
                "a.Importe AS IMPORTE, a.IdBanco, b.DESCRIPCION AS BANCO_DESCRIPCION, a.Clearing, a.Cuenta AS CUENTA, "
                "a.CuentaOrigen, a.ChPropio FROM MV_ASIENTOS a INNER JOIN MA_CUENTAS c ON c.CODIGO = a.Cuenta "
                "LEFT OUTER JOIN V_TA_BANCOS b ON b.IDBANCO = a.IdBanco "
                "WHERE a.[DEBE-HABER] = 'D' AND c.MedioDePago = 'CH' AND a.NroComprobanteBancario <> '' "
                "AND NOT EXISTS (SELECT 1 FROM MV_ASIENTOS h WHERE h.[DEBE-HABER] = 'H' AND h.Cuenta = a.Cuenta "
                "AND h.IdBanco = a.IdBanco AND h.NroComprobanteBancario = a.NroComprobanteBancario "
                "AND h.Importe = a.Importe)");
            QString plana = lista;
            plana.replace(QStringLiteral("V_ChequesEnCartera"), QStringLiteral("V_CARTERA_ANTERIOR"));
            anterior = Mide(5, [&] { return leeLista(plana); }, "plain list", tamano);
        }
        // One more line of each kind, written through the engine in a transaction that is then
        // undone, so that the history stays as filled.
        static const char* const kLinea[3] = {"'1101001', 'D', NULL, NULL", "'1102007', 'D', '   7', ''",
                                              "'1101002', 'D', '   7', 'N-00000001'"};
        for (int k = 0; k < 3; ++k) {
            const QString sql = QStringLiteral(
                                    "INSERT INTO MV_ASIENTOS (Fecha, MES_OPERATIVO, [NUMERO ASIENTO], Cuenta, [DEBE-HABER], "
                                    "IdBanco, NroComprobanteBancario, Secuencia, Importe, Periodo, TC, Sucursal, Numero, "
                                    "Letra, Tipo_Reg) VALUES ('2024-03-15T00:00:00', 3, 3000000, %1, 1, 150, 2, 'UNA', "
                                    "'0001', '00000001', 'X', 'CAJA')")
                                    .arg(QLatin1String(kLinea[k]));
            std::vector<double> t;
            try {
                for (int v = 0; v < 22; ++v) {  // the first fills the caches
                    db.Cnn().BeginTrans();
                    QElapsedTimer r;
                    r.start();
                    db.Cnn().Execute(sql);
                    if (v > 0) t.push_back(double(r.nsecsElapsed()) / 1e6);
                    db.Cnn().RollbackTrans();
                }
            } catch (const ado::AdoError& e) {
                std::fprintf(stderr, "one more line failed at %d lines: %s\n", tamano, qPrintable(e.Description()));
                return 1;
            }
            c.linea[k] = Mediana(t);
        }
        db.Cnn().Close();
        sqlite3* crudo = Abrir(archivo);
        c.baseLista = Crudo(crudo, "SELECT * FROM BASE_CIEN", 21, 100);
        c.baseFila = Crudo(crudo, "SELECT * FROM BASE_CIEN WHERE ID = 50", 201, 1);
        sqlite3_close(crudo);
        cifras.push_back(c);
    }
    ServicioDialogos::Instalar(nullptr);
    std::printf("filling the portfolio account: %d ms in all (triggers on)\n", llenadoMs);
    std::printf("%-44s %12s %12s %12s\n", "median ms, lines on the portfolio account:", bench::Tam(tamanos[0]).constData(),
                bench::Tam(tamanos[1]).constData(), bench::Tam(tamanos[2]).constData());
    std::printf("%-44s %12.3f %12.3f %12.3f\n", "list of the 100 cheques (deposit screen)", cifras[0].lista, cifras[1].lista,
                cifras[2].lista);
    std::printf("%-44s %12.3f %12.3f %12.3f\n", "baseline: raw SQLite, 100-row plain table", cifras[0].baseLista,
                cifras[1].baseLista, cifras[2].baseLista);
    std::printf("%-44s %12.3f %12.3f %12.3f\n", "one cheque by bank and number", cifras[0].cheque, cifras[1].cheque,
                cifras[2].cheque);
    std::printf("%-44s %12.3f %12.3f %12.3f\n", "baseline: raw SQLite, one row by its key", cifras[0].baseFila,
                cifras[1].baseFila, cifras[2].baseFila);
    std::printf("plain definition of the list at %s lines (index on, no kept lines): %.3f ms\n",
                bench::Tam(tamanos[0]).constData(), anterior);
    std::printf("cheques in portfolio at %s lines: list %.3f ms, look-up %.3f ms (%s: list %.3f ms, look-up %.3f ms)\n",
                bench::Tam(tamanos[2]).constData(), cifras[2].lista, cifras[2].cheque, bench::Tam(tamanos[0]).constData(),
                cifras[0].lista, cifras[0].cheque);
    std::printf("one more line at %s lines: cash %.3f ms, bank %.3f ms, cheque %.3f ms (%s: cash %.3f ms, bank %.3f ms, "
                "cheque %.3f ms)\n",
                bench::Tam(tamanos[2]).constData(), cifras[2].linea[0], cifras[2].linea[1], cifras[2].linea[2],
                bench::Tam(tamanos[0]).constData(), cifras[0].linea[0], cifras[0].linea[1], cifras[0].linea[2]);
    return 0;
}
