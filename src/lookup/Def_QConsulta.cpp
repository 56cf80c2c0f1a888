/*
 * Maps a table name to its lookup definition and then runs the lookup. Definir tests the name
 * against fixed names in order, the first match winning, and then falls back to name prefixes.
 * QConsulta copies the result into the caller's fields and takes one of two routes. With the masks
 * file present, it hands the table to the engine and returns the chosen key and second value, or
 * clears both. Without the file, and only when Ejecutar is set, it runs a SELECT built from the
 * fields and returns the key alone.
 */
#include "lookup/Def_QConsulta.h"

#include "lookup/Lib_ClsCons3.h"
#include "lookup/MascarasConsulta.h"
#include "platform/Nombres.h"

#include <QFileInfo>
#include <QStringList>
#include <initializer_list>
#include <optional>

namespace {
// "ID" and the table name from `desde` (0-based) on, without a final S or s: the key column of
// the code tables, in the letters the caller used.
QString Derivada(const QString& tabla, int desde, bool sinS = true) {
    QString resto = tabla.mid(desde);
    // With sinS false the final s is kept: "P_TA_Areas" from 5 gives "IDAreas", while
    // "V_TA_Bancos" gives "IDBanco".
    if (sinS && resto.endsWith(u's', Qt::CaseInsensitive)) resto.chop(1);
    return QStringLiteral("ID") + resto;
}

// campos is the column list shown, clave the column returned as the key, and segundo a column
// returned beside it (empty for none).
struct Definicion {
    QString campos, clave, segundo;
};

// The definition of a table, or none when the caller's values stand. May rename the table.
std::optional<Definicion> Definir(QString& tabla) {
    const QString& t = tabla;
    if (EsUno(t, {"vt_proveedores", "vt_clientes"})) return Definicion{"Razon_Social", "Codigo", ""};
    if (EsUno(t, {"TA_COMPROBANTES", "V_TA_Cpte"})) {
        // Renames through the reference, so the caller's Tabla becomes the view. The later name
        // tests in QConsulta see the new name.
        tabla = QStringLiteral("VT_TA_Cpte");
        return Definicion{"Descripcion", "Codigo", ""};
    }
    if (Es(t, "V_TA_PERCEPCION")) return Definicion{"DESCRIPCION", "IDPERCEPCION", ""};
    if (Es(t, "V_TA_RETENCIONES")) return Definicion{"DESCRIPCION", "IDRETENCION", ""};
    if (Es(t, "V_TA_UNIDADNEGOCIO")) return Definicion{"DESCRIPCION", "CODIGO", ""};
    if (Es(t, "V_ta_PoliticaPrecios")) return Definicion{"Descripcion", "codigo", ""};
    if (Es(t, "V_TA_CATEGORIAARTICULO")) return Definicion{"DESCRIPCION", "idcategoria", ""};

    // The code views: a few keep a fixed key, the rest derive it from the name.
    if (Es(t, "V_TA_Cajas")) return Definicion{"DESCRIPCION", "IDCajas", ""};
    if (Es(t, "V_TA_TipoArticulo")) return Definicion{"DESCRIPCION", "IDTIPO", ""};
    if (Es(t, "V_TA_CPRA_VTA")) return Definicion{"DESCRIPCION", "IDCOND_CPRA_VTA", ""};
    // From 5, "V_TA_Tecnicos" gives "IDTecnico".
    if (Es(t, "V_TA_Tecnicos")) return Definicion{"NOMBRE", Derivada(t, 5), ""};
    if (EsUno(t, {"V_TA_Bancos", "V_TA_MotivoVta", "V_TA_MotivoCpra", "V_TA_Deposito", "V_TA_Tareas", "V_TA_Unidad",
                  "V_TA_Rubros", "V_TA_MotivoStock", "V_TA_CATEGORIA", "V_TA_DESTINO", "V_TA_ORIGEN"}))
        return Definicion{"DESCRIPCION", Derivada(t, 5), ""};

    // The personnel tables.
    if (Es(t, "P_MA_Empresas")) return Definicion{"NombreEmpresa", Derivada(t, 5), ""};
    if (Es(t, "P_TA_Areas")) return Definicion{"Descripcion", Derivada(t, 5, false), ""};
    if (EsUno(t, {"P_TA_NIVELESTUDIO", "P_TA_CONOCIMIENTOS", "P_TA_Categorizacion", "P_TA_CentroMedico",
                  "P_TA_FormasDePago", "P_TA_ZONARESIDENCIA", "P_TA_ObraSocial", "P_TA_MotivoEgreso", "P_TA_Grupos",
                  "P_TA_EstadoBusqueda", "P_TA_IDIOMAS", "P_TA_TITULOs", "P_TA_ESTADOPOSTULANTE", "P_TA_Parentesco",
                  "P_TA_EstadoCivil"}))
        return Definicion{"Descripcion", Derivada(t, 5), ""};
    if (Es(t, "P_SINDICATOS")) return Definicion{"Descripcion", "IdSindicato", ""};
    if (Es(t, "P_TA_Funciones")) return Definicion{"DESCRIPCION", Derivada(t, 5, false), ""};

    if (Es(t, "TA_TipoArticulo")) return Definicion{"DESCRIPCION", "IDTIPO", ""};
    if (EsUno(t, {"TA_Categoria", "TA_Deposito", "TA_MotivoStock", "TA_Rubros"}))
        return Definicion{"DESCRIPCION", Derivada(t, 3), ""};
    if (Es(t, "P_MA_Clientes")) return Definicion{"RAZON_SOCIAL", "IDCLIENTE", ""};
    if (Es(t, "TA_Cpte")) return Definicion{"DESCRIPCION", "CODIGO", "DESCRIPCION"};
    if (Es(t, "V_TA_VENDEDORES")) return Definicion{"NOMBRE", "idvendedor", "NOMBRE"};
    // From 5, "V_MA_ARTICULOS" keeps "ARTICULOS" and derives "IDARTICULO", in the caller's
    // letters.
    if (Es(t, "V_MA_ARTICULOS")) return Definicion{"DESCRIPCION", Derivada(t, 5), "DESCRIPCION"};
    if (Es(t, "V_MV_COTIZAR")) return Definicion{"COT_OBSERVACIONES", "IDARTICULO", "COT_OBSERVACIONES"};
    // From 3, "MA_ARTICULOS" also derives "IDARTICULO".
    if (Es(t, "MA_ARTICULOS")) return Definicion{"DESCRIPCION", Derivada(t, 3), "DESCRIPCION"};
    if (Es(t, "MA_MODELOS")) return Definicion{"NOMBRE", "NOMBRE", "NOMBRE"};
    if (Es(t, "MA_CHOFERES")) return Definicion{"APELLIDO, NOMBRES", "CODIGO", "NOMBRES"};
    if (Es(t, "MA_DESTINATARIOS")) return Definicion{"NOMBRE", "CODIGO", "NOMBRE"};
    if (Es(t, "MA_VEHICULOS")) return Definicion{"PATENTE,TIPO_VEHICULO,MODELO,TIPO", "PATENTE", "MODELO"};
    if (Es(t, "MV_EJERCICIOS")) return Definicion{"DESCRIPCION", "PERIODO", "DESCRIPCION"};
    if (Es(t, "TA_USUARIOS")) return Definicion{"NOMBRE", "NOMBRE", ""};

    // By the first letters of the name.
    if (Empieza(t, "TA_")) return Definicion{"DESCRIPCION", "CODIGO", "DESCRIPCION"};
    if (Empieza(t, "MA_")) {
        for (const char* p : {"MA_PRO", "MA_VEN", "MA_TRA", "MA_CON", "MA_AGE"})
            if (Empieza(t, p)) return Definicion{"Razon_Social", "Codigo", "Razon_Social"};
        // For the client master the second value returned is the branch code, not the name.
        if (Empieza(t, "MA_CLI")) return Definicion{"Razon_Social", "Codigo", "Codigo_sucursal"};
        return Definicion{"Descripcion", "Codigo", "Descripcion"};
    }
    // The prefix includes the bracket, so only a name written in brackets matches.
    if (Empieza(t, "[MA_CA")) return Definicion{"nombre", "Codigo", "nombre"};
    if (Empieza(t, "MV_PRO")) return Definicion{"ASUNTO", "ID", "ASUNTO"};
    // With no match, the caller's Campos, Clave and Segundo stay as passed.
    return std::nullopt;
}

// The condition as the engine's mask route takes it: bare, without the WHERE the definition's
// own SELECT needs in front of it.
QString CondicionSinWhere(const QString& condicion) {
    const QString c = condicion.trimmed();
    // Only a leading WHERE followed by whitespace is stripped. For example, "WHERE A = 1" gives "A
    // = 1". Any other condition, including an empty one, is returned as passed, not trimmed.
    if (c.size() > 5 && c.startsWith(QLatin1String("WHERE"), Qt::CaseInsensitive) && c.at(5).isSpace())
        return c.mid(6).trimmed();
    return condicion;
}
}  // namespace

void QConsulta(QString& Tabla, QString& Campos, QString& Clave, QString& Segundo, bool Ejecutar,
               QString& Condicion) {
    if (const std::optional<Definicion> d = Definir(Tabla)) {
        Campos = d->campos;
        Clave = d->clave;
        Segundo = d->segundo;
    }
    // Applied after Definir, so these three values replace whatever Definir set for this name.
    if (Es(Tabla, "ta_codigospostales")) {
        Campos = QStringLiteral("LOCALIDAD");
        Clave = QStringLiteral("cp");
        Segundo = QStringLiteral("LOCALIDAD");
    }

    Lib_ClsCons3& motor = gConsultas();
    if (QFileInfo::exists(RutaMascaraConsultas())) {
        // The two views return CODIGO as their key whatever Definir gave.
        if (EsUno(Tabla, {"VT_CLIENTES", "VT_PROVEEDORES"})) Clave = QStringLiteral("CODIGO");
        // This SELECT carries Condicion with its own WHERE. The engine receives it as
        // SentenciaOpcional, which ArmarSelect uses only when the table has no mask.
        const QString select =
            QStringLiteral("select ") + Campos + u',' + Clave + QStringLiteral(" from ") + Tabla + u' ' + Condicion;
        motor.CampoDevuelto = Clave;
        // Appends to the engine's own list. ConsultaSearch empties that list on every way out, so
        // entries do not pile up across calls.
        if (!Segundo.isEmpty()) motor.CmpsDevueltos.append(Segundo);
        QString busqueda;
        const QString dada = CondicionSinWhere(Condicion);
        QString donde = dada;
        motor.ConsultaSearch(Tabla, &motor.CmpsDevueltos, QString(), busqueda, donde, select, false, QString());
        // ArmarSelect may wrap the condition in parentheses or add WHERE. Condicion is written
        // back only when that happened, so an untouched condition keeps its WHERE.
        if (donde != dada) Condicion = donde;
        const QString valor = motor.ValorDevuelto.toString();
        // An empty value means the lookup was cancelled. Both outputs are cleared so the caller
        // does not read the definition's column names as a choice.
        if (!valor.isEmpty()) {
            Clave = valor;
            if (motor.Valores && !motor.Valores->isEmpty()) Segundo = motor.Valores->first().toString();
        } else {
            Clave.clear();
            Segundo.clear();
        }
        return;
    }
    // Without the masks file and without Ejecutar, the caller gets only the filled-in definition.
    if (!Ejecutar) return;

    // An empty column list becomes " * ", so the statement reads "select  * ,Clave from ...".
    if (Campos.trimmed().isEmpty()) Campos = QStringLiteral(" * ");
    motor.CampoDevuelto = Clave;
    const QString select =
        QStringLiteral("select ") + Campos + u',' + Clave + QStringLiteral(" from ") + Tabla + u' ' + Condicion;
    QString busqueda, donde;
    // The whole SELECT goes in as sql, so ArmarSelect takes its given-SELECT branch and adds
    // nothing, since the empty Where stays empty. Segundo is not written on this route.
    motor.ConsultaSearch(select, nullptr, QString(), busqueda, donde, QString(), false, QString());
    Clave = motor.ValorDevuelto.toString();
}
