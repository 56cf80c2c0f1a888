/*
 * Builds the lookup masks and reads them back; a mask ties a table name to a bar-separated column
 * list. The default masks are appended through AgregarMascaras, and the livestock views get their
 * mask plus preset column widths on demand. CamposMascara scans the fixed-length records of the
 * masks file for a table and turns the first matching mask's Campos into a SELECT column list.
 * RutaMascaraConsultas gives the path that both the reading and the livestock defaults use.
 */
#include "lookup/MascarasConsulta.h"

#include "lookup/AnchosColumnas.h"
#include "lookup/Lib_ClsCons3.h"
#include "platform/Conversiones.h"
#include "platform/Sistema.h"
#include "startup/ContextoUsuario.h"
#include "support/Q2Util.h"

#include <QFile>

namespace {
// Fills only the name, table and bar-separated columns from Latin-1 literals; any other
// MascaraConsulta field keeps whatever default the type gives it.
MascaraConsulta Mascara(const char* nombre, const char* tabla, const char* campos) {
    MascaraConsulta m;
    m.Nombre = QString::fromLatin1(nombre);
    m.Tabla = QString::fromLatin1(tabla);
    m.Campos = QString::fromLatin1(campos);
    return m;
}

// The column list of a mask's Campos: bars become commas (or the qualifying prefix), the
// surrounding comma goes.
QString ListaDeCampos(const QString& campos, const QString& prefijo) {
    QString l;
    // Without a prefix each bar just becomes a comma: "|DESCRIPCION|IDARTICULO|" gives
    // ",DESCRIPCION,IDARTICULO,", and dropping the edge commas below leaves
    // "DESCRIPCION,IDARTICULO".
    if (prefijo.isEmpty()) {
        l = gUtil().ReemplazarTexto(campos, QStringLiteral("|"), QStringLiteral(",")).trimmed();
    } else {
        l = gUtil().LimpiarTexto(campos);
        // The last bar goes first, otherwise it would turn into a dangling ",PREFIX." at the end
        // of the list.
        if (l.endsWith(u'|')) l.chop(1);
        // Each remaining bar opens a qualified column: "|DESCRIPCION|IDARTICULO" with prefix
        // V_MA_ARTICULOS becomes ",V_MA_ARTICULOS.DESCRIPCION,V_MA_ARTICULOS.IDARTICULO", whose
        // leading comma is removed next.
        l = gUtil().ReemplazarTexto(l, QStringLiteral("|"), QLatin1Char(',') + prefijo + QLatin1Char('.')).trimmed();
    }
    if (l.startsWith(u',')) l.remove(0, 1);
    if (l.endsWith(u',')) l.chop(1);
    return l;
}
}  // namespace

QString RutaMascaraConsultas() {
    const QString r = gConsultas().gRutaMascaraConsultas;
    if (!r.isEmpty()) return r;
    return gUtil().ConBarraFinal(Sistema::CarpetaPrograma()) + QStringLiteral("consultas.vkz");
}

QList<MascaraConsulta> MascarasPorDefecto() {
    return {
        Mascara("ARTICULOS", "V_MA_ARTICULOS", "|DESCRIPCION|IDARTICULO|"),
        Mascara("CLIENTES", "VT_CLIENTES", "|RAZON_SOCIAL|CODIGO|CONTACTO|"),
        Mascara("PROVEEDORES", "VT_PROVEEDORES", "|RAZON_SOCIAL|CODIGO|"),
        Mascara("CONTACTOS", "MA_CONTACTOS", "|Nombre_y_Apellido|Domicilio|Localidad|Telefono|"),
        Mascara("VENDEDORES", "V_TA_VENDEDORES", "|NOMBRE|IDVENDEDOR|"),
        Mascara("TECNICOS", "V_TA_TECNICOS", "|NOMBRE|IDTECNICO|"),
        Mascara("MANTENIMIENTOS", "V_MA_MANTENIMIENTOS", "|DESCRIPCION|CODIGO|"),
        Mascara("CUENTAS", "MA_CUENTAS", "|DESCRIPCION|CODIGO|"),
        Mascara("TAREAS", "V_TA_Tareas", "|Descripcion|IdTarea|"),
        Mascara("UnidadNegocio", "V_TA_UnidadNegocio", "|Descripcion|Codigo|"),
        Mascara("DEPOSITO", "V_TA_DEPOSITO", "|Descripcion|IdDeposito|"),
    };
}

// Writes to the engine variable as it stands, without the program-folder fallback of
// RutaMascaraConsultas.
void MascarasConsultaPorDefecto() { AgregarMascaras(gConsultas().gRutaMascaraConsultas, MascarasPorDefecto()); }

void MascarasTropaPorDefecto(const QString& tabla) {
    // Whatever appending the mask or storing the widths throws is swallowed here.
    try {
        if (tabla.compare(QLatin1String("v_mv_tropa"), Qt::CaseInsensitive) == 0) {
            MascaraConsulta m = Mascara("TROPA", "", "|FechaDte|Dte|IdTropa|Patente|Chofer|NroGuia|CuitVendedor|");
            // Mascara left the table empty so that the record keeps the caller's spelling;
            // CamposMascara compares names case-insensitively anyway.
            m.Tabla = tabla;
            AgregarMascaras(RutaMascaraConsultas(), {m});
            GrabarAnchosConsulta(tabla,
                                 QStringLiteral("1529.188|1575.081|1139.384|1304.258|3058.377|2908.234|1933.724|"));
        } else if (tabla.compare(QLatin1String("V_MV_TROPA_STOCK"), Qt::CaseInsensitive) == 0) {
            MascaraConsulta m =
                Mascara("TROPA_STOCK", "", "|idTropa|categoria|secuencia|lado|kg|comprador|fecha|idPlanilla|id|");
            m.Tabla = tabla;
            AgregarMascaras(RutaMascaraConsultas(), {m});
            GrabarAnchosConsulta(tabla, QStringLiteral("1354.115|1079.327|1004.539|659.4944|1603.976|1575.081|"
                                                       "1679.898|419.8328|419.8328|"));
        }
    } catch (...) {
        // The view then simply has no preset widths.
    }
}

void CamposMascara(const QString& tabla, QString& campos, QString& primerCampo) {
    primerCampo.clear();
    QString lista;
    const QString ruta = RutaMascaraConsultas();
    QFile f(ruta);
    // STK_MA_ARTICULOS needs no record of its own: a V_MA_ARTICULOS record also matches it.
    const bool stk = tabla.compare(QLatin1String("STK_MA_ARTICULOS"), Qt::CaseInsensitive) == 0;
    if (f.exists()) {
        // A file that exists but cannot be opened raises error 75; a missing file simply yields
        // "*".
        if (!f.open(QIODevice::ReadOnly))
            throw ErrVb(75, QStringLiteral("Error de acceso a la ruta o el archivo"));
        const QString buscada = tabla.trimmed();
        for (;;) {
            // Records are read one fixed length at a time; a short read, at the end or from a
            // partial tail, ends the scan.
            const QByteArray registro = f.read(MascaraConsulta::kLargoRegistro);
            if (registro.size() < MascaraConsulta::kLargoRegistro) break;
            const MascaraConsulta m = MascaraConsulta::DeBytes(registro);
            const QString t = m.TablaLimpia();
            const bool igual = t.compare(buscada, Qt::CaseInsensitive) == 0;
            const bool deArticulos = stk && t.compare(QLatin1String("V_MA_ARTICULOS"), Qt::CaseInsensitive) == 0;
            // The first matching record wins, so a later duplicate for the same table is never
            // read.
            if (!igual && !deArticulos) continue;
            if (stk) lista = ListaDeCampos(m.Campos, QStringLiteral("STK_MA_ARTICULOS"));
            else if (tabla.compare(QLatin1String("V_MA_ARTICULOS"), Qt::CaseInsensitive) == 0)
                lista = ListaDeCampos(m.Campos, QStringLiteral("V_MA_ARTICULOS"));
            else lista = ListaDeCampos(m.Campos, QString());
            // The first column is taken before the depot columns are appended, so for the stock
            // table it is qualified, as in "STK_MA_ARTICULOS.DESCRIPCION".
            primerCampo = lista.section(u',', 0, 0);
            // Only the stock table served by the article record gets Deposito, plus Stock and
            // PuntoPedido when gMostrarStockenConsultas is set; a record named STK_MA_ARTICULOS
            // itself is used as written.
            if (!igual && deArticulos)
                lista += gMostrarStockenConsultas ? QStringLiteral(",Deposito,Stock,PuntoPedido")
                                                  : QStringLiteral(",Deposito");
            break;
        }
        f.close();
    }
    // No match, no file or an all-blank list all give "*", which callers read as "this table has
    // no mask".
    campos = lista.trimmed().isEmpty() ? QStringLiteral("*") : lista;
}
