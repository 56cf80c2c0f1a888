/*
 * Runs a text lookup on a table through the lookup engine and hands back the value the operator
 * chose. The table's family, found from its name, decides the returned column, how the mask's
 * columns are read through CamposMascara, and the statement built: a LIKE search when text was
 * typed, a plain listing otherwise. The mask's stored filter is merged into the caller's condition
 * first, and the livestock views get their default mask on first use. Most steps run through
 * PasoConErrores with the error dialog, and a false result ends the lookup quietly.
 */
#include "lookup/SubConsultaLike.h"

#include "data/DB_Dll.h"
#include "data/ModGlobal.h"
#include "lookup/ConsultaArticulosStock.h"
#include "lookup/Lib_ClsCons3.h"
#include "lookup/MascarasConsulta.h"
#include "platform/Conversiones.h"
#include "platform/Dialogos.h"
#include "startup/Configuracion.h"
#include "startup/ContextoUsuario.h"

#include <QFile>

// Holds the row limit of the latest lookup; it is refreshed from the configuration on every pass
// of the mask loop.
qint32 gTopConsArt = 0;

namespace {
// Otra covers every table not named in FamiliaDe's list.
enum class Familia {
    Clientes, Proveedores, Articulos, Contactos, Cuentas, Calles, Localidades, Destinatarios, Emails, Tropas,
    Tecnicos, Otra
};

bool Igual(const QString& a, const char* b) { return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0; }
bool Contiene(const QString& texto, const char* parte) {
    return texto.contains(QLatin1String(parte), Qt::CaseInsensitive);
}
bool Activa(const char* clave) { return Igual(Cfg(QString::fromLatin1(clave), QStringLiteral("DATOS")), "SI"); }
bool Vacio(const QString& s) { return Conv::Trim(s).isEmpty(); }

// Names are compared case-insensitively, so "vt_clientesvs" is a client table too; the names in
// the list are all distinct, so order does not matter.
Familia FamiliaDe(const QString& tabla) {
    struct Fila {
        const char* tabla;
        Familia familia;
    };
    static constexpr Fila kFilas[] = {
        {"VT_CLIENTES", Familia::Clientes},        {"VT_CLIENTESvs", Familia::Clientes},
        {"VT_PROVEEDORES", Familia::Proveedores},  {"V_MA_ARTICULOS", Familia::Articulos},
        {"MA_CONTACTOS", Familia::Contactos},      {"MA_CUENTAS", Familia::Cuentas},
        {"VT_MAPINFO_CALLES", Familia::Calles},    {"MAPINFO_LOCALIDADES", Familia::Localidades},
        {"MA_DESTINATARIOS", Familia::Destinatarios}, {"V_MA_EMAIL", Familia::Emails},
        {"V_MV_TROPA", Familia::Tropas},           {"V_TA_TECNICOS", Familia::Tecnicos},
    };
    for (const Fila& f : kFilas)
        if (Igual(tabla, f.tabla)) return f.familia;
    return Familia::Otra;
}

// The name that ends the no-columns notice of a family.
QString NombreFamilia(Familia f, const QString& tabla) {
    switch (f) {
    case Familia::Clientes: return QStringLiteral("Clientes");
    case Familia::Proveedores: return QStringLiteral("Proveedores");
    case Familia::Contactos: return QStringLiteral("Contactos");
    case Familia::Cuentas: return QStringLiteral("Cuentas");
    case Familia::Tropas: return QStringLiteral("Tropas");
    case Familia::Tecnicos: return QStringLiteral("Tecnicos");
    default: return tabla;
    }
}

// The row limit: the number "TopConsArt" begins with, to the nearest whole (halves to even);
// 0 (or no number) is 1000. A number past the 32-bit limit raises the overflow error.
qint32 LimiteFilas() {
    // Conv::Val reads only the leading number, so "abc" counts as 0 and gives the default of 1000.
    const double n = Conv::Val(Cfg(QStringLiteral("TopConsArt"), QStringLiteral("DATOS")));
    if (n == 0) return 1000;
    return Conv::CLng(Variant(Conv::Val(Cfg(QStringLiteral("TopConsArt"), QStringLiteral("DATOS")))));
}

// How one family words its two statements.
struct Forma {
    // apertura opens the WHERE up to the searched column, cierre closes its LIKE pattern, and
    // lista is the FROM used when nothing was typed.
    QString apertura, cierre, lista;
};

// Proveedores, Contactos and Emails name a fixed table whatever was passed; the other families use
// the table as passed.
Forma FormaDe(Familia f, const QString& tabla, const QString& texto) {
    const QString t = tabla;
    switch (f) {
    case Familia::Clientes:
        // The clients' search also matches the document number: with "ab" on RAZON_SOCIAL the
        // clause becomes "WHERE (RAZON_SOCIAL LIKE '%ab%' OR NUMERO_DOCUMENTO LIKE '%ab%') ".
        return {QStringLiteral(" FROM ") + t + QStringLiteral(" with(nolock)  WHERE ("),
                QStringLiteral("%' OR NUMERO_DOCUMENTO LIKE '%") + texto + QStringLiteral("%') "),
                QStringLiteral(" FROM ") + t + QStringLiteral(" with(nolock)  ")};
    case Familia::Proveedores:
        return {QStringLiteral(" FROM VT_PROVEEDORES  with(nolock) WHERE "), QStringLiteral("%'"),
                QStringLiteral(" FROM VT_PROVEEDORES  with(nolock) ")};
    case Familia::Contactos:
        return {QStringLiteral(" FROM MA_CONTACTOS  with(nolock) WHERE "), QStringLiteral("%'"),
                QStringLiteral(" FROM MA_CONTACTOS  with(nolock) ")};
    case Familia::Cuentas:
    case Familia::Calles:
    case Familia::Localidades:
        return {QStringLiteral(" FROM ") + t + QStringLiteral("  with(nolock)   WHERE "), QStringLiteral("%'"),
                QStringLiteral(" FROM ") + t + QStringLiteral("  with(nolock) ")};
    case Familia::Emails:
        return {QStringLiteral(" FROM V_MA_EMAIL  with(nolock) WHERE "), QStringLiteral("%'"),
                QStringLiteral(" FROM V_MA_EMAIL  with(nolock) ")};
    case Familia::Tropas:
        // The leading ", id" extends the column list so that the id comes back as the second
        // returned value.
        return {QStringLiteral(", id FROM ") + t + QStringLiteral("  with(nolock) WHERE "), QStringLiteral("%'"),
                QStringLiteral(",id FROM ") + t + QStringLiteral("  with(nolock) ")};
    default:
        return {QStringLiteral(" FROM ") + t + QStringLiteral(" with(nolock)    WHERE "), QStringLiteral("%'"),
                QStringLiteral(" FROM ") + t + QStringLiteral(" with(nolock)  ")};
    }
}

// The search (a text was typed) or the list of a family other than articles and recipients.
QString Sentencia(Familia f, const QString& tabla, qint32 n, const QString& columnas, const QString& buscado,
                  const QString& textoBuscado, const QString& condicion) {
    // Quotes are escaped after trimming; the shape, though, is chosen on the untrimmed text, so a
    // text of only blanks still searches, with LIKE '%%'.
    const QString texto = EscaparComillas(Conv::Trim(textoBuscado));
    const Forma forma = FormaDe(f, tabla, texto);
    QString s = QStringLiteral("SELECT top ") + QString::number(n) + u' ' + columnas;
    if (!textoBuscado.isEmpty()) {
        // For example Otra, table X, limit 1000, columns "DESCRIPCION,CODIGO" and text "ab" give
        // "SELECT top 1000 DESCRIPCION,CODIGO FROM X with(nolock)    WHERE DESCRIPCION LIKE
        // '%ab%'", followed by " AND " and the condition when there is one.
        s += forma.apertura + buscado + QStringLiteral(" LIKE '%") + texto + forma.cierre;
        if (!Vacio(condicion)) s += QStringLiteral(" AND ") + condicion;
    } else {
        s += forma.lista;
        if (!Vacio(condicion)) s += QStringLiteral(" WHERE ") + condicion;
    }
    return s;
}

void AvisoSinCampos(Familia f, const QString& tabla) {
    // The notice text is the shared constant followed by the family's name, or by the table name
    // for families without a name of their own.
    MsgBox(QString::fromLatin1(kAvisoSinCampos) + NombreFamilia(f, tabla), vbCritical | vbOKOnly,
           QStringLiteral("Aviso al Operador"));
}

// Replaces every occurrence, ignoring case, so it also rewrites the name inside a longer
// identifier.
QString Reemplazar(QString texto, const char* viejo, const char* nuevo) {
    return texto.replace(QLatin1String(viejo), QLatin1String(nuevo), Qt::CaseInsensitive);
}
}  // namespace

void SubConsultaLike(const QString& Tabla, QString& Texto, QString& Resultado, qint16, bool ExcluirSuspendidos,
                     const QString& Condicion, QString& Resultado2, QString& Resultado3, QString& Resultado4) {
    // Every step runs under the error model: 4 runs it again, 5 goes on with the next one.
    const auto dialogo = [](const ado::Error& e) {
        // The dialog's answer steers PasoConErrores; the int cast hands it the raw choice code.
        return int(InformarError(e, 18, QStringLiteral("SubConsultaLike")));
    };
    // A false result means the step ended the lookup, and every caller then returns at once.
    const auto paso = [&](const std::function<void()>& f) { return PasoConErrores(f, dialogo); };
    Lib_ClsCons3& motor = gConsultas();

    bool conImagen = false;
    // Article lookups add the picture column when "ConsultaArticuloConImagen" in DATOS is "SI".
    if (!paso([&] { conImagen = Activa("ConsultaArticuloConImagen"); })) return;

    // The family is chosen by the name as passed, the stock view counting as the article view.
    const QString tablaFamilia = Reemplazar(Tabla, "STK_MA_ARTICULOS", "V_MA_ARTICULOS");
    QString condicion;
    bool tropaAgregada = false;
    // Runs at most twice: a table without a mask sets tropaAgregada on the first pass, so the
    // second pass cannot loop again.
    for (;;) {
        bool repetir = false;
        if (!paso([&] { gTopConsArt = LimiteFilas(); })) return;
        // The condition restarts from the caller's on each pass, so the mask filter is never
        // merged twice.
        condicion = Condicion;
        if (!paso([&] {
                // A text equal to the clients' or suppliers' title counts as no text, and since
                // Texto is a reference the caller sees it cleared.
                if (Texto.compare(gTituloClientes, Qt::CaseInsensitive) == 0) Texto.clear();
                if (Texto.compare(gTituloProveedores, Qt::CaseInsensitive) == 0) Texto.clear();
            }))
            return;
        if (!paso([&] {
                const QString ruta = RutaMascaraConsultas();
                // Without a masks file the condition stays as the caller passed it and no
                // livestock mask is added.
                if (!QFile::exists(ruta)) return;
                const std::optional<MascaraConsulta> m = BuscarMascara(ruta, tablaFamilia);
                if (m) {
                    const QString filtro = m->FiltroLimpio();
                    // The mask filter comes first: filter "ACTIVO=1" and condition "ZONA=2" give
                    // "ACTIVO=1 and ZONA=2".
                    if (Vacio(condicion)) condicion = filtro;
                    else if (!filtro.isEmpty()) condicion = filtro + QStringLiteral(" and ") + condicion;
                } else if (!tropaAgregada) {
                    // The livestock views get their record the first time they are looked up.
                    tropaAgregada = true;
                    // This only writes anything for the two livestock views; any other table just
                    // makes one more pass with the same result.
                    MascarasTropaPorDefecto(tablaFamilia);
                    repetir = true;
                }
            }))
            return;
        if (!repetir) break;
    }

    const Familia familia = FamiliaDe(tablaFamilia);
    const qint32 n = gTopConsArt;
    QString columnas, primera, sql;
    QStringList devueltos;          // the columns to return of the families that pass none
    bool propios = false;           // the engine's own CmpsDevueltos are passed
    // Fills columnas and primera for the given table; a false result means the error step ended
    // the lookup.
    const auto mascara = [&](const QString& tabla) { return paso([&] { CamposMascara(tabla, columnas, primera); }); };

    switch (familia) {
    case Familia::Clientes: {
        // Active clients only: the flag is appended to any condition the caller or the mask gave.
        condicion = Vacio(condicion) ? QStringLiteral("Dada_De_Baja = 0") : condicion + QStringLiteral(" and Dada_De_Baja = 0");
        motor.CampoDevuelto = QStringLiteral("CODIGO");
        if (!mascara(QStringLiteral("VT_CLIENTES"))) return;
        if (columnas == QLatin1String("*")) {
            // Without a mask the notice is shown, yet the lookup goes on with a full listing that
            // ignores both the text and the condition.
            AvisoSinCampos(familia, Tabla);
            sql = QStringLiteral("SELECT top ") + QString::number(n) + QStringLiteral(" * FROM VT_CLIENTES  with(nolock) ");
        } else {
            sql = Sentencia(familia, Tabla, n, columnas, primera, Texto, condicion);
        }
        break;
    }
    case Familia::Proveedores:
        // Unlike clients, suppliers get the active-only filter only when no other condition
        // exists.
        if (Vacio(condicion)) condicion = QStringLiteral("Dada_De_Baja = 0");
        motor.CampoDevuelto = QStringLiteral("CODIGO");
        if (!mascara(QStringLiteral("VT_PROVEEDORES"))) return;
        break;
    case Familia::Contactos:
        motor.CampoDevuelto = QStringLiteral("idContacto");
        if (!mascara(QStringLiteral("MA_CONTACTOS"))) return;
        break;
    case Familia::Cuentas:
        motor.CampoDevuelto = QStringLiteral("CODIGO");
        if (!mascara(Tabla)) return;
        break;
    case Familia::Tecnicos:
        motor.CampoDevuelto = QStringLiteral("IDTECNICO");
        if (!mascara(Tabla)) return;
        break;
    case Familia::Otra:
        if (!mascara(Tabla)) return;
        // The returned column is the mask's first column; with no mask it is empty, but the "*"
        // check below then ends the lookup.
        motor.CampoDevuelto = primera;
        break;
    case Familia::Calles:
        motor.CampoDevuelto = QStringLiteral("STREET");
        if (!mascara(Tabla)) return;
        // With no mask the street column stands in for both the searched column and the column
        // list, so these families never show the notice.
        if (primera.isEmpty()) primera = QStringLiteral(" STREET ");
        if (Vacio(columnas) || columnas == QLatin1String("*")) columnas = QStringLiteral(" STREET ");
        break;
    case Familia::Localidades:
        motor.CampoDevuelto = QStringLiteral("LOCALIDAD");
        if (!mascara(Tabla)) return;
        if (primera.isEmpty()) primera = QStringLiteral(" LOCALIDAD ");
        if (Vacio(columnas) || columnas == QLatin1String("*")) columnas = QStringLiteral(" LOCALIDAD,PARTIDO,Cod_postal");
        break;
    case Familia::Emails:
        motor.CampoDevuelto = QStringLiteral("EVENTO");
        if (!mascara(QStringLiteral("V_MA_EMAIL"))) return;
        // A missing mask falls back to the Evento column instead of a notice.
        if (columnas == QLatin1String("*")) columnas = QStringLiteral("Evento");
        if (primera.isEmpty()) primera = QStringLiteral("Evento");
        break;
    case Familia::Tropas:
        motor.CampoDevuelto = QStringLiteral("DTE");
        // These are appended to whatever the engine's list already holds; DTE comes back as the
        // result and id as Resultado2.
        motor.CmpsDevueltos << QStringLiteral("DTE") << QStringLiteral("id");
        propios = true;
        if (!mascara(QStringLiteral("V_MV_TROPA"))) return;
        // The search always runs on DTe, whatever the mask's first column is.
        primera = QStringLiteral("DTe");
        break;
    case Familia::Destinatarios: {
        motor.CampoDevuelto = QStringLiteral("ID");
        propios = true;
        // Recipients use no mask and no row limit; the Id column joins the three key parts that
        // the ending cuts apart again.
        const QString base = QStringLiteral("SELECT  Nombre, Domicilio, Cliente + Codigo + Sucursal AS Id From ma_destinatarios ");
        if (!Texto.isEmpty()) {
            sql = base + QStringLiteral("WHERE Nombre LIKE '%") + EscaparComillas(Conv::Trim(Texto)) + QStringLiteral("%'  ");
            if (!Vacio(condicion)) sql += QStringLiteral(" AND ") + condicion;
        } else {
            sql = base;
            if (!Vacio(condicion)) sql += QStringLiteral(" WHERE ") + condicion;
        }
        break;
    }
    case Familia::Articulos: {
        // With gExigeClaveConsultaLike set, an empty or blank text stops the article lookup before
        // any query runs.
        if (gExigeClaveConsultaLike && Vacio(Texto)) {
            MsgBox(QStringLiteral("Atencion, por la gran cantidad de Articulos existentes al consultar se debe ingresar "
                                  "al menos parte de la clave..."),
                   vbQuestion | vbOKOnly, QStringLiteral("Aviso al Operador"));
            return;
        }
        motor.CampoDevuelto = QStringLiteral("IDARTICULO");
        propios = true;
        // A condition that mentions idlista, in any case, joins the price view so the list's price
        // can replace the article's.
        const QString join = Contiene(condicion, "idlista")
                                 ? QStringLiteral(" LEFT OUTER JOIN V_MA_Precios ON ") + Tabla +
                                       QStringLiteral(".IdArticulo = V_MA_Precios.IdArticulo ")
                                 : QString();
        // The picture column and, with a price list in the condition, the list's prices.
        const auto columnasArticulo = [&] {
            if (!mascara(Tabla)) return false;
            if (conImagen)
                columnas += Contiene(columnas, "STK_MA_ARTICULOS") ? QStringLiteral(",STK_MA_ARTICULOS.RutaImagen ")
                                                                  : QStringLiteral(",RutaImagen ");
            if (Contiene(condicion, "idlista")) {
                // Both qualified forms of PRECIO are redirected to the joined price view; an
                // unqualified PRECIO stays as it is.
                columnas = Conv::Trim(Reemplazar(columnas, "STK_MA_ARTICULOS.PRECIO", "V_MA_PRECIOS.PRECIO"));
                columnas = Conv::Trim(Reemplazar(columnas, "V_MA_ARTICULOS.PRECIO", "V_MA_PRECIOS.PRECIO"));
            }
            return true;
        };
        const QString top = QStringLiteral("SELECT top ") + QString::number(n) + u' ';
        if (Texto.isEmpty()) {
            if (!columnasArticulo()) return;
            // Nothing typed: a listing of the first n articles, filtered only by the condition.
            sql = top + columnas + QStringLiteral(" FROM ") + Tabla + QStringLiteral("  with(nolock) ") + join;
            if (!Vacio(condicion)) sql += QStringLiteral(" where ") + condicion;
            break;
        }
        bool enCualquierParte = false;
        if (ExcluirSuspendidos) {
            // The caller's condition and the mask filter are replaced, not extended, and the
            // search runs on IdArticulo: text "AB12" with UsaConsultaLIKE off gives "WHERE
            // IdArticulo LIKE 'AB12%'  AND SUSPENDIDO = 0".
            condicion = QStringLiteral("SUSPENDIDO = 0");
            if (!columnasArticulo()) return;
            if (!paso([&] { enCualquierParte = Activa("UsaConsultaLIKE"); })) return;
            const QString texto = EscaparComillas(Conv::Trim(Texto));
            sql = top + columnas + QStringLiteral(" FROM ") + Tabla +
                  (enCualquierParte ? QStringLiteral(" with(nolock)  ") : QStringLiteral("  with(nolock) ")) + join +
                  QStringLiteral(" WHERE IdArticulo") +
                  (enCualquierParte ? QStringLiteral(" LIKE '%") : QStringLiteral(" LIKE '")) + texto +
                  QStringLiteral("%' ") + QStringLiteral(" AND ") + condicion;
            break;
        }
        if (!columnasArticulo()) return;
        if (!paso([&] { enCualquierParte = Activa("UsaConsultaLIKE"); })) return;
        // RequiereJoinStock decides from the table and the column list whether the statement must
        // be built by ArmarConsultaArticulosStock.
        if (RequiereJoinStock(Tabla, columnas)) {
            // The options the server needs to read the stock view as indexed; their failure
            // does not stop the lookup.
            QString opciones = OpcionesSesionSQL();
            long afectados = 0;
            // The affected-row count is not used.
            gDbPrincipal().EjecutaConsultaSQL(opciones, afectados);
            sql = ArmarConsultaArticulosStock(n, columnas, join, primera, Texto, condicion, enCualquierParte);
        } else if (enCualquierParte) {
            // Blanks become wildcards, so "caja roja" searches LIKE '%caja%roja%' on the first
            // column; Texto is a reference, so the caller sees the replaced text.
            Texto.replace(u' ', u'%');
            sql = top + columnas + QStringLiteral(" FROM ") + Tabla + QStringLiteral(" with(nolock)  ") + join +
                  QStringLiteral(" WHERE ") + primera + QStringLiteral(" LIKE '%") + EscaparComillas(Conv::Trim(Texto)) +
                  QStringLiteral("%' ");
            if (!Vacio(condicion)) sql += QStringLiteral(" AND ") + condicion;
        } else {
            // Without UsaConsultaLIKE the first column must begin with the text: "caja" gives LIKE
            // 'caja%'.
            sql = top + columnas + QStringLiteral(" FROM ") + Tabla + QStringLiteral("  with(nolock) ") + join +
                  QStringLiteral(" WHERE ") + primera + QStringLiteral(" LIKE '") + EscaparComillas(Conv::Trim(Texto)) +
                  QStringLiteral("%' ");
            if (!Vacio(condicion)) sql += QStringLiteral(" AND ") + condicion;
        }
        break;
    }
    }

    // The families that share the two statement shapes, and their notice for a mask with no columns.
    switch (familia) {
    case Familia::Proveedores:
    case Familia::Contactos:
    case Familia::Cuentas:
    case Familia::Tecnicos:
    case Familia::Otra:
    case Familia::Tropas:
        // "*" means the table has no mask: the notice is shown and no query runs.
        if (columnas == QLatin1String("*")) {
            AvisoSinCampos(familia, Tabla);
            return;
        }
        [[fallthrough]];
    case Familia::Calles:
    case Familia::Localidades:
    case Familia::Emails: sql = Sentencia(familia, Tabla, n, columnas, primera, Texto, condicion); break;
    default: break;
    }

    if (!paso([&] {
            // Families that fill the engine's own returned columns pass those; all the others pass
            // an empty list.
            if (propios) motor.ConsultaSearch(sql, motor.CmpsDevueltos, QString(), QString(), QString());
            else motor.ConsultaSearch(sql, devueltos, QString(), QString(), QString());
        }))
        return;

    // The ending. A client listed without a mask comes back as in every other family.
    if (!paso([&] { Resultado = Conv::Trim(motor.ValorDevuelto.toString()); })) return;
    // Resultado2 takes the second returned value, the id, only when at least two values came back.
    if (familia == Familia::Tropas) {
        paso([&] {
            if (motor.Valores && motor.Valores->size() >= 2) Resultado2 = motor.Valores->at(1).toString();
        });
    } else if (familia == Familia::Destinatarios && !Resultado.isEmpty()) {
        paso([&] {
            // Cut by position before any trimming: a client code may begin with blanks.
            const QString clave = motor.ValorDevuelto.toString();
            // The key is cut at fixed positions: characters 0–3 go to Resultado4, the next 16 to
            // Resultado and the 6 after those to Resultado2, each trimmed afterwards; Resultado3
            // is emptied.
            Resultado = Conv::Trim(clave.mid(4, 16));
            Resultado2 = Conv::Trim(clave.mid(20, 6));
            Resultado4 = Conv::Trim(clave.left(4));
            Resultado3.clear();
        });
    }
}
