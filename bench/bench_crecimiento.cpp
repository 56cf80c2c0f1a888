// Growth: the calls a cashier's movement makes, timed with the movement tables (entry lines,
// ticket headers, audit rows, voucher control rows) and the code tables read by trimmed code
// (accounts, voucher books, journals) filled to 10 thousand, 100 thousand and
// 1 million rows each: the header-date check (cash-box status), the voucher numbering, the
// duplicate check, the entry number, the account look-ups and the posting of a 20-line
// movement. Each figure is the median of its repetitions at that size; the table gives each
// call's growth from the first size to the last.
//   bench_crecimiento [largest size]   (1000000 by default; sizes are it/100, it/10 and it)
#include "Comun.h"
#include "costcentres/ClsCCosto.h"
#include "data/DB_Dll.h"
#include "demo/BaseDemo.h"
#include "movements/Grabacion.h"
#include "platform/Dialogos.h"
#include "platform/ado/sqlite/MotorSqlite.h"
#include "startup/ContextoUsuario.h"
#include "vouchers/CierreAperturaCaja.h"
#include "vouchers/Cuentas.h"
#include "vouchers/NumeroAsiento.h"
#include "vouchers/NumerosEnUso.h"
#include "vouchers/Talonarios.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <sqlite3.h>
#include <vector>

using bench::Mediana;
using bench::SinDialogos;
using bench::Ingreso;

namespace {



// Runs one or more statements on the raw connection; on failure prints SQLite's message, frees it
// and returns false, so the && chain in Llena stops at the first failing step.
bool Exec(sqlite3* db, const char* sql) {
    char* error = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &error) == SQLITE_OK) return true;
    std::fprintf(stderr, "fill: %s\n", error);
    sqlite3_free(error);
    return false;
}

// Rows [desde, hasta) of each movement table, in other points of sale (0002) and spread over
// 2000 days around the movement's date, two entry lines per voucher.
bool Llena(const QString& archivo, int desde, int hasta) {
    sqlite3* db = nullptr;
    // Opened without SQLITE_OPEN_CREATE, so the file must already exist; it is the demo database
    // made in main.
    sqlite3_open_v2(QFile::encodeName(archivo).constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
    // The engine's functions are registered on this raw connection as well, as the inserts may
    // reach schema objects that call them.
    ado::RegistraFuncionesTsql(db);
    // Waits up to 30 seconds on a lock instead of failing at once.
    sqlite3_busy_timeout(db, 30000);
    // Builds the row source for the inserts below: n counts i from desde up to hasta−1, and d
    // gives each i its voucher e = i/2 and a date 2019-06-01 plus (e mod 2000) days, so i = 5
    // gives e = 2 and 2019-06-03. The %% becomes a single % through asprintf. Starting at desde
    // lets each call add only the rows above the previous size.
    const QByteArray rango = QString::asprintf(
        "WITH RECURSIVE n(i) AS (SELECT %d UNION ALL SELECT i + 1 FROM n WHERE i + 1 < %d), "
        "d(i, e, f) AS (SELECT i, i / 2, date('2019-06-01', '+' || ((i / 2) %% 2000) || ' days') FROM n) ",
        desde, hasta).toUtf8();
    // Each i is one entry line: even i debits account 1101001 and odd i credits 4101001, with
    // sequence 1 or 2. Entry number 1000 + e and an eight-digit voucher number come from e, and
    // the type cycles by e mod 4; e = 3 gives 'RC' and '00000003'. substr(..., -8) keeps the last
    // eight characters of the zero-padded text.
    const QByteArray asientos =
        rango +
        "INSERT INTO MV_ASIENTOS (Fecha, FechaSubDiario, UNegocio, MES_OPERATIVO, [NUMERO ASIENTO], Cuenta, Secuencia, "
        "CabImporte, [DEBE-HABER], Importe, Periodo, TC, Sucursal, Numero, Letra, Tipo_Reg, DETALLE, Moneda, Cotizacion, "
        "IdCajas, USUARIO_LOGEADO, Fechahora_Grabacion) "
        "SELECT f || 'T00:00:00', f || 'T00:00:00', '   1', CAST(strftime('%m', f) AS int), 1000 + e, "
        "CASE i % 2 WHEN 0 THEN '1101001' ELSE '4101001' END, 1 + i % 2, 100, CASE i % 2 WHEN 0 THEN 'D' ELSE 'H' END, "
        "100, CAST(strftime('%Y', f) AS int) - 2022, CASE e % 4 WHEN 0 THEN 'IC' WHEN 1 THEN 'EC' WHEN 2 THEN 'FC' ELSE "
        "'RC' END, '0002', substr('00000000' || e, -8), 'X', 'CAJA', 'Relleno', '   1', 1, '   1', 'CAJERO', "
        "f || 'T10:00:00' FROM d";
    // One ticket header per row, all with CERRADA 0, on the row's date.
    const QByteArray comandas =
        rango + "INSERT INTO V_MV_COMANDACAB (Fecha, CERRADA) SELECT f || 'T00:00:00', 0 FROM d";
    // Audit rows are all of type IC, with the voucher id built as '0002' plus eight digits of i
    // plus 'X', e.g. i = 42 gives '000200000042X'.
    const QByteArray acciones =
        rango +
        "INSERT INTO V_MV_CPTEACCIONES (TC, IdComprobante, IdComplemento, Tipo_accion, FECHAHORA, Usuario, PC, "
        "SYSTEMUSER) SELECT '  IC', '0002' || substr('00000000' || i, -8) || 'X', 0, 'A', f || 'T10:00:00', "
        "'CAJERO', 'PC', 'pc' FROM d";
    // Control rows all use point of sale 0002, so none matches the 0001 that the duplicate-check
    // call asks for.
    const QByteArray control =
        rango + "INSERT INTO V_MV_CTROL_CPTE (TC, SUCURSAL, NUMERO, LETRA) SELECT CASE i % 4 WHEN 0 THEN '  IC' WHEN 1 "
                "THEN '  EC' WHEN 2 THEN '  FC' ELSE '  RC' END, '0002', substr('00000000' || i, -8), 'X' FROM d";
    // The code tables the look-ups read by trimmed code, as large: accounts with a short code,
    // voucher books and journals of other voucher types.
    const QByteArray cuentas =
        rango + "INSERT INTO MA_CUENTAS (CODIGO, CodigoOpcional, DESCRIPCION) "
                "SELECT 'B' || substr('0000000' || i, -7), 'O' || substr('0000000' || i, -7), 'Relleno' FROM d";
    // Code Z plus i mod 1000 and book 10 + i/1000 make each pair distinct; i = 1234 gives Z234 and
    // book 11.
    const QByteArray libros =
        rango + "INSERT INTO V_TA_CPTE (CODIGO, TALONARIO, UNEGOCIO) SELECT 'Z' || substr('000' || (i % 1000), -3), "
                "10 + i / 1000, '   1' FROM d";
    // Splits i the same way: i = 1234 gives Z234 and journal '0001'.
    const QByteArray diarios =
        rango + "INSERT INTO MA_SUBDIARIOSCOMPROBANTES (TC, SUBDIARIO) SELECT 'Z' || substr('000' || (i % 1000), -3), "
                "substr('0000' || (i / 1000), -4) FROM d";
    // All inserts share one transaction. ANALYZE runs after the commit so the planner sees the new
    // table sizes.
    const bool ok = Exec(db, "BEGIN") && Exec(db, asientos.constData()) && Exec(db, comandas.constData()) &&
                    Exec(db, acciones.constData()) && Exec(db, control.constData()) && Exec(db, cuentas.constData()) &&
                    Exec(db, libros.constData()) && Exec(db, diarios.constData()) && Exec(db, "COMMIT") &&
                    Exec(db, "ANALYZE");
    sqlite3_close(db);
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const auto tamanos = bench::Tamanos(argc, argv, 1000);
    QTemporaryDir dir;
    // Creates the demo database in dir; its DEMO.sqlite is the file grown and timed.
    if (!bench::DemoEn(dir)) return 1;
    const QString archivo = dir.filePath(QStringLiteral("DEMO.sqlite"));
    SinDialogos dialogos;
    // While installed, any dialog the timed calls would show is counted in dialogos.mostrados,
    // which is checked after each call.
    ServicioDialogos::Instalar(&dialogos);

    ClsCCosto centros;
    GrabacionMovimiento grabacion(centros);
    // Captured by reference and never reset, so warm-up calls and every size keep taking new
    // numbers.
    int siguiente = 6;  // the next voucher number of the postings
    struct Llamada {
        const char* nombre;
        int veces;
        std::function<bool()> corre;
    };
    // Each entry holds a name, a number of timed repetitions and a callable that returns true on
    // the expected outcome. The posting repeats only 7 times.
    const std::vector<Llamada> llamadas = {
        {"header-date check (EstadoCaja)", 21,
         [] { return EstadoCaja(QStringLiteral("   1"), QStringLiteral("15/03/2024")) == u"Abierto"; }},
        {"numbering (Obtener_Nro_Comprobante_Contable)", 21,
         [] {
             QString sucursal, numero, letra, hasta = QStringLiteral("99999999");
             bool renumera = false;
             Obtener_Nro_Comprobante_Contable(QStringLiteral("IC"), sucursal, numero, letra, renumera, QString(),
                                              gUnidadNegocio, hasta);
             return !numero.isEmpty();
         }},
        {"duplicate check (ValidaComprobanteDuplicado)", 21,
         [] {
             QString numero = QStringLiteral("00900000"), mensaje, mes, asiento;
             return ValidaComprobanteDuplicado(QStringLiteral("IC"), QStringLiteral("0001"), numero, QStringLiteral("X"),
                                               mensaje, mes, asiento, QStringLiteral("15/03/2024"));
         }},
        {"entry number (ValidaTCRegistraciones)", 21,
         [] { return ValidaTCRegistraciones(Variant(3), Variant(2), Variant(QStringLiteral("CAJA"))) > 0; }},
        {"account look-ups (ExisteCuenta)", 21,
         [] {
             bool opcional = false, opcional2 = true;
             QString caja = QStringLiteral("CAJA"), ventas = QStringLiteral("4101001");
             return ExisteCuenta(caja, nullptr, true, opcional2) && ExisteCuenta(ventas, nullptr, true, opcional);
         }},
        {"posting (ActualizarDatos)", 7,
         [&] {
             // Posts voucher number siguiente, then advances it for the next call.
             const ResultadoGrabacion r = grabacion.ActualizarDatos(Ingreso(siguiente++), ContextoDeSesion());
             return !r.HayError;
         }},
    };
    // One median per size, in size order, so ms[c][0] is the first size and ms[c][2] the last.
    std::vector<std::vector<double>> ms(llamadas.size());
    // Rows already added. Each size only adds the difference, so the tables grow cumulatively and
    // keep earlier postings.
    int lleno = 0;
    for (const int tamano : tamanos) {
        // Called before each fill. The main database is then configured and opened again on the
        // grown file.
        ReiniciarInstanciasDB();
        if (!Llena(archivo, lleno, tamano)) return 1;
        lleno = tamano;
        DB_Dll& db = gDbPrincipal();
        db.gServidor = QStringLiteral("sqlite");
        db.gDBName = archivo;
        db.gUsuario = QStringLiteral("sa");
        db.gLogErr = dir.filePath(QStringLiteral("VLERR.LOG"));
        db.OpenServerADODB(false, 3, QString(), false, false);
        // A failed open ends the run with status 1.
        if (!db.gOpenFlag) return 1;
        gUsuarioActual = QStringLiteral("ADMIN");
        gUnidadNegocio = QStringLiteral("   1");
        // Session globals read by the calls; the numbering lambda passes gUnidadNegocio directly.
        gCajaActual = QStringLiteral("   1");
        for (size_t c = 0; c < llamadas.size(); ++c) {
            std::vector<double> t;
            // Untimed, and its result is not checked.
            llamadas[c].corre();  // the first call fills the caches
            for (int v = 0; v < llamadas[c].veces; ++v) {
                QElapsedTimer r;
                r.start();
                const bool ok = llamadas[c].corre();
                t.push_back(double(r.nsecsElapsed()) / 1e6);
                // A false result or any shown dialog fails the run. mostrados is never reset, so
                // the first dialog stops everything.
                if (!ok || dialogos.mostrados) {
                    std::fprintf(stderr, "%s failed at %d rows\n", llamadas[c].nombre, tamano);
                    return 1;
                }
            }
            // With 21 repetitions this is the 11th value in sorted order.
            ms[c].push_back(Mediana(t));
        }
    }
    ServicioDialogos::Instalar(nullptr);
    std::printf("%-46s %12s %12s %12s %8s\n", "median ms per call, rows per table:", qPrintable(QString::number(tamanos[0])),
                qPrintable(QString::number(tamanos[1])), qPrintable(QString::number(tamanos[2])), "growth");
    double peor = 0;
    const char* cual = "";
    for (size_t c = 0; c < llamadas.size(); ++c) {
        // Growth is the last size's median over the first's, e.g. 0.2 ms to 0.9 ms gives 4.50x.
        const double crece = ms[c][2] / ms[c][0];
        std::printf("%-46s %12.3f %12.3f %12.3f %7.2fx\n", llamadas[c].nombre, ms[c][0], ms[c][1], ms[c][2], crece);
        // peor starts at 0, so the first positive growth sets it. The strict > keeps the earlier
        // call on ties.
        if (crece > peor) {
            peor = crece;
            cual = llamadas[c].nombre;
        }
    }
    // Reports the call whose median grew most between the smallest and largest sizes.
    std::printf("growth %s to %s: worst %.2fx (%s)\n", bench::Tam(tamanos[0]).constData(), bench::Tam(tamanos[2]).constData(), peor, cual);
    return 0;
}
