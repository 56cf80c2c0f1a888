/*
 * Builds the journal-entry report named "Asientos" over MV_ASIENTOS. FormulaSeleccionAsiento
 * selects one saved entry, and ImprimirAsiento prints that entry through the report runner as a
 * print job. DatosAsientos turns a report request into sections: one per entry, with a two-line
 * header, rows of account, description, detail, debit and credit, and a totals row.
 * RegistrarReporteAsientos registers DatosAsientos under the report name and table.
 */
#include "movements/ReporteAsientos.h"

#include "data/DB_Dll.h"
#include "data/FormulaSeleccion.h"
#include "support/Q2Util.h"
#include "platform/Conversiones.h"
#include "startup/Configuracion.h"
#include "startup/Utilidades.h"

#include <QHash>

namespace {
const QString kTabla = QStringLiteral("MV_ASIENTOS");
const QString kNombre = QStringLiteral("Asientos");

QString Texto(ado::Recordset& rs, const char* campo) {
    return gUtil().LeerCampo(rs.Fields().Item(QString::fromLatin1(campo))).toString();
}
}  // namespace

QString FormulaSeleccionAsiento(const AsientoGrabado& a) {
    const DB_Dll& db = gDbPrincipal();
    // Text values are trimmed and quoted with SQLValue; month and entry number go in as plain
    // numbers.
    auto texto = [&db](const QString& t) { return db.SQLValue(Variant(t.trimmed()), QStringLiteral("'")); };
    return QStringLiteral("{MV_ASIENTOS.PERIODO} = ") + texto(QString::number(a.Periodo)) +
           QStringLiteral(" AND {MV_ASIENTOS.TC} = ") + texto(a.TC) +
           QStringLiteral(" AND {MV_ASIENTOS.SUCURSAL} = ") + texto(a.Sucursal) +
           QStringLiteral(" AND {MV_ASIENTOS.NUMERO} = ") + texto(a.Numero) +
           QStringLiteral(" AND {MV_ASIENTOS.LETRA} = ") + texto(a.Letra) +
           QStringLiteral(" AND {MV_ASIENTOS.MES_OPERATIVO} = ") + QString::number(a.Mes) +
           QStringLiteral(" AND {MV_ASIENTOS.NUMERO ASIENTO} = ") + QString::number(a.NumeroAsiento);
}

bool ImprimirAsiento(Q2ReportRunner& runner, const AsientoGrabado& asiento, const QString& cadenaOdbc,
                     const QString& empresa) {
    return TrabajoDeImpresion(runner, [&] {
        return runner.Imprimir(kNombre, QStringList{QString()}, FormulaSeleccionAsiento(asiento), cadenaOdbc,
                               QStringLiteral("EMPRESA = '") + empresa + u'\'', QStringLiteral("ENQUEMONEDA = '1'"),
                               Variant(), Variant(), Variant(), QString(), QString(), QString());
    });
}

DatosReporte DatosAsientos(const SolicitudReporte& s) {
    bool hay = false;
    // Only currency "1" is supported; a request without ENQUEMONEDA is accepted.
    const QString moneda = s.Formula(QStringLiteral("ENQUEMONEDA"), &hay);
    if (hay && moneda.trimmed() != u"1")
        throw ErrVb(kErrorReporte, QStringLiteral("El reporte Asientos no admite ENQUEMONEDA = '") + moneda + u'\'');
    QString empresa = s.Formula(QStringLiteral("EMPRESA"), &hay);
    // Without an EMPRESA formula, the company name comes from the NOMBRE setting of the DATOS
    // section.
    if (!hay) empresa = Cfg(QStringLiteral("NOMBRE"), QStringLiteral("DATOS"));

    DB_Dll& db = gDbPrincipal();
    // The request's selection formula becomes a SQL condition on MV_ASIENTOS; an empty condition
    // reads every entry.
    const QString condicion = CondicionDeFormula(s.FormulaSeleccion, kTabla, db);
    QString sql = QStringLiteral("SELECT * FROM MV_ASIENTOS with(nolock)");
    if (!condicion.isEmpty()) sql += QStringLiteral(" WHERE ") + condicion;
    // The order keeps each entry's rows together, which the section grouping below relies on.
    sql += QStringLiteral(" ORDER BY Periodo, MES_OPERATIVO, Tipo_Reg, [NUMERO ASIENTO], Secuencia, [DEBE-HABER]");
    ado::Recordset rs;
    db.AbrirRecordset(sql, rs);
    if (rs.State() != ado::adStateOpen)
        throw ErrVb(kErrorReporte, QStringLiteral("No se pudieron leer los asientos del reporte."));

    DatosReporte d;
    d.Titulo = empresa.trimmed();
    d.Subtitulo = kNombre;
    d.Columnas = {{QStringLiteral("Cuenta"), 2, false},
                  {QStringLiteral("Descripción"), 4, false},
                  {QStringLiteral("Concepto"), 4, false},
                  {QStringLiteral("Debe"), 2, true},
                  {QStringLiteral("Haber"), 2, true}};
    // Descriptions are cached by account, so each account is queried once per report.
    QHash<QString, QString> descripciones;
    QString clave;
    Currency debe, haber;
    // Writes the running debit and credit into the last section opened; with no sections it does
    // nothing.
    auto cerrar = [&] {
        if (!d.Secciones.empty())
            d.Secciones.back().Totales = {QString(), QString(), QStringLiteral("Totales"), FmtMoneda(debe),
                                          FmtMoneda(haber)};
    };
    for (; !rs.Eof(); rs.MoveNext()) {
        const QString asiento = Texto(rs, "NUMERO ASIENTO");
        // An entry is keyed by period, month, register type and entry number, e.g. "2023|5|1|17".
        const QString esta = Texto(rs, "Periodo") + u'|' + Texto(rs, "MES_OPERATIVO") + u'|' + Texto(rs, "Tipo_Reg") +
                             u'|' + asiento;
        // A new key closes the previous section's totals, resets them and opens a header taken
        // from this first row of the entry.
        if (esta != clave || d.Secciones.empty()) {
            cerrar();
            clave = esta;
            debe = haber = Currency();
            const QDateTime fecha = rs.Fields().Item(QStringLiteral("Fecha")).Value().toDateTime();
            SeccionReporte seccion;
            seccion.Encabezado = {
                QStringLiteral("Comprobante: ") + Texto(rs, "TC").trimmed() + u' ' + Texto(rs, "Sucursal").trimmed() +
                    u'-' + Texto(rs, "Numero").trimmed() + u' ' + Texto(rs, "Letra").trimmed() +
                    QStringLiteral("    Fecha: ") + (fecha.isValid() ? fecha.toString(QStringLiteral("dd/MM/yyyy")) : QString()),
                QStringLiteral("Período: ") + Texto(rs, "Periodo") + QStringLiteral("    Mes: ") +
                    Texto(rs, "MES_OPERATIVO") + QStringLiteral("    Asiento: ") + asiento +
                    QStringLiteral("    Registro: ") + Texto(rs, "Tipo_Reg").trimmed(),
            };
            d.Secciones.push_back(std::move(seccion));
        }
        const QString cuenta = Texto(rs, "Cuenta").trimmed();
        if (!descripciones.contains(cuenta))
            descripciones.insert(cuenta, db.DatosTabla(QStringLiteral("MA_CUENTAS"), cuenta,
                                                       QStringLiteral("DESCRIPCION"), QStringLiteral("CODIGO")));
        const Currency importe = rs.Fields().Item(QStringLiteral("Importe")).Value().toCurrency();
        // Only "D", compared without regard to case, counts as debit; any other value goes to
        // credit.
        const bool esDebe = Texto(rs, "DEBE-HABER").trimmed().compare(u"D", Qt::CaseInsensitive) == 0;
        (esDebe ? debe : haber) += importe;
        d.Secciones.back().Filas.push_back({cuenta, descripciones.value(cuenta), Texto(rs, "DETALLE").trimmed(),
                                            esDebe ? FmtMoneda(importe) : QString(),
                                            esDebe ? QString() : FmtMoneda(importe)});
    }
    // The last section is closed here, since no later key change will do it.
    cerrar();
    db.CierraRecordset(rs);
    return d;
}

// Registers the report under its name and table, with DatosAsientos as its data source.
void RegistrarReporteAsientos() { RegistrarReporte({kNombre, kTabla, &DatosAsientos}); }
