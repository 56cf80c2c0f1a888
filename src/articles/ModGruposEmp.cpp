/*
 * Copies one changed row of a table from the main database to each point of sale listed in
 * V_TA_TPV and to the group-company database, and holds the catalogue that drives this: key
 * columns per table, the table families a point of sale may exclude, and the configuration test
 * for the group copy. ActualizaGEmpresas builds a Replica, which visits the points of sale first
 * and the group second. Every target is reached through the shared gDbGrupo connection, which
 * ConectarGrupoEmpresa reopens for each one. At a target, the WHERE built from the key columns and
 * the caller's values selects the row, which is then deleted, inserted from the main database or
 * updated column by column, as a three-character permission string allows. Once an error answer
 * ends the Replica, every later step and target is skipped.
 */
#include "articles/ModGruposEmp.h"

#include "articles/ModBaseRemota.h"
#include "data/DB_Dll.h"
#include "data/ModGlobal.h"
#include "formkit/Dll_Display.h"
#include "platform/Dialogos.h"
#include "platform/Reloj.h"
#include "platform/Sistema.h"
#include "startup/Configuracion.h"
#include "startup/ContextoUsuario.h"
#include "startup/Estadisticas.h"
#include "startup/Registros.h"
#include "startup/Utilidades.h"
#include "support/Q2Util.h"

#include <QFileInfo>
#include <functional>
#include <vector>

namespace {

// Removes every "@ADMIN_", in any letter case and anywhere in the name, so "@admin_MA_CUENTAS"
// becomes "MA_CUENTAS".
QString SinAdmin(QString tabla) { return tabla.remove(QStringLiteral("@ADMIN_"), Qt::CaseInsensitive); }

// Names are compared without regard to letter case.
bool Igual(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

// ---- The catalogue of key columns ----
// One rule a line, tried in order; the first that matches decides. A rule matches a table by its
// whole name or by the start of it, against any of the names it lists (separated by blanks).
// Keys are separated by commas; "ID*n" derives a key from the name as the caller writes it:
// "ID" + the name from character n (0-based) with a final S dropped, "ID*n+" keeping it.
struct ReglaClaves {
    // Nombre needs the whole table name to equal one listed name, while Inicio only needs the name
    // to begin with one, so an Inicio rule placed early would shadow the Nombre rules after it.
    enum Tipo { Nombre, Inicio } tipo;
    const char* tablas;
    // An empty list, as for "[MA" and "MV_", still ends the search, so such tables get no keys at
    // all and the later rules are never tried.
    const char* claves;
};

// Order decides. Nombre rules for single tables come before the Inicio rule of their prefix, so
// "TA_USUARIOS" gets NOMBRE,GRUPO while any other "TA_" table gets CODIGO. Names beginning "V_" or
// "P_" never reach the "TA_" or "MA_" prefixes, because the match is at the start. Worked:
// "V_TA_Bancos" with "ID*5" gives "IDBanco", "P_TA_Areas" with "ID*5+" gives "IDAreas", and
// "MA_ARTICULOS" with "ID*3" gives "IDARTICULO".
constexpr ReglaClaves kReglasClaves[] = {
    {ReglaClaves::Nombre, "V_TA_CategoriaArticulo", "IdCategoria"},
    {ReglaClaves::Nombre, "s_ta_equiv", "IDARTICULO,IDUNIDAD,IDUNIDAD_EQUIV"},
    {ReglaClaves::Nombre, "V_MA_ARTCATREL", "IDARTICULO,IDCATEGORIA"},
    {ReglaClaves::Nombre, "V_TA_INTERODBC", "Proveedor"},
    {ReglaClaves::Nombre, "AC_VENTASDIARIA AC_VENTASMES", "UNEGOCIO,FECHA,IDARTICULO"},
    {ReglaClaves::Nombre, "ta_cai", "cuenta,cai,vencimiento,tc,Sucursal,Letra"},
    {ReglaClaves::Nombre, "V_TA_Cpte", "CODIGO,TALONARIO"},
    {ReglaClaves::Nombre, "V_TA_PERCEPCION", "IDPERCEPCION"},
    {ReglaClaves::Nombre, "V_TA_RETENCIONES", "IDRETENCION"},
    {ReglaClaves::Nombre, "V_ta_PoliticaPrecios", "codigo"},
    {ReglaClaves::Nombre, "V_TA_TarifaFlete", "IdTarifaFlete"},
    {ReglaClaves::Nombre, "V_TA_UnidadNegocio", "Codigo"},
    {ReglaClaves::Nombre, "V_TA_FAMILIAS", "IdFamilia"},
    {ReglaClaves::Nombre, "V_TA_FAMILIAS_USUARIOS", "GrupoUser,IdFamilia"},
    {ReglaClaves::Nombre, "V_TA_CPRA_VTA", "IDCOND_CPRA_VTA"},
    {ReglaClaves::Nombre, "V_TA_TipoArticulo", "IDTIPO"},
    {ReglaClaves::Nombre, "V_TA_Cajas", "IDCajas"},
    {ReglaClaves::Nombre,
     "V_TA_Bancos V_TA_MotivoVta V_TA_MotivoCpra V_TA_Deposito V_TA_Tecnicos V_TA_Tareas V_TA_Unidad V_TA_Rubros "
     "V_TA_MotivoStock V_TA_CATEGORIA V_TA_DESTINO V_TA_ORIGEN",
     "ID*5"},
    {ReglaClaves::Nombre, "P_TA_Areas", "ID*5+"},
    {ReglaClaves::Nombre,
     "P_TA_NIVELESTUDIO P_TA_CONOCIMIENTOS P_TA_Categorizacion P_TA_CentroMedico P_TA_FormasDePago P_MA_Empresas "
     "P_TA_ZONARESIDENCIA P_TA_ObraSocial P_TA_MotivoEgreso P_TA_Grupos P_TA_EstadoBusqueda P_TA_IDIOMAS "
     "P_TA_TITULOs P_TA_ESTADOPOSTULANTE P_TA_Parentesco P_TA_EstadoCivil",
     "ID*5"},
    {ReglaClaves::Nombre, "P_SINDICATOS", "IdSindicato"},
    {ReglaClaves::Nombre, "P_TA_Funciones", "ID*5+"},
    {ReglaClaves::Nombre, "TA_TipoArticulo", "IDTIPO"},
    {ReglaClaves::Nombre, "TA_Categoria TA_Deposito TA_MotivoStock TA_Rubros", "ID*3"},
    {ReglaClaves::Nombre, "P_MA_Clientes", "IDCLIENTE"},
    {ReglaClaves::Nombre, "TA_Cpte", "CODIGO,DESCRIPCION"},
    {ReglaClaves::Nombre, "V_MA_ARTICULOS", "ID*5"},
    {ReglaClaves::Nombre, "MA_ARTICULOS", "ID*3,DESCRIPCION"},
    {ReglaClaves::Nombre, "MA_MODELOS", "TIPO_REG,NOMBRE,SECUENCIA"},
    {ReglaClaves::Nombre, "MA_CHOFERES", "CODIGO,NOMBRES"},
    {ReglaClaves::Nombre, "MA_DESTINATARIOS", "CODIGO,NOMBRE"},
    {ReglaClaves::Nombre, "MA_VEHICULOS", "PATENTE,MODELO"},
    {ReglaClaves::Nombre, "MA_CONTACTOS_CUENTAS", "IDCONTACTO,CUENTA"},
    {ReglaClaves::Nombre, "MA_CONTACTOS", "IDCONTACTO"},
    {ReglaClaves::Nombre, "MV_EJERCICIOS", "PERIODO"},
    {ReglaClaves::Nombre, "TA_USUARIOS", "NOMBRE,GRUPO"},
    {ReglaClaves::Nombre, "MV_APLICACION",
     "CUENTA,TC,SUCURSAL,NUMERO,LETRA,TCO_ORIGEN,IDCOMPROBANTE_ORIGEN,IDCOMPROBANTE_PRINT"},
    {ReglaClaves::Nombre, "MV_ASIENTOS", "CUENTA,SECUENCIA,TC,SUCURSAL,NUMERO,LETRA,[NUMERO ASIENTO],MES_OPERATIVO"},
    {ReglaClaves::Nombre, "MV_ASIENTOSCCOSTO", "PERIODO,MES_OPERATIVO,[NUMERO ASIENTO],CUENTA,SECUENCIA,CCOSTO,TIPO_REG"},
    {ReglaClaves::Nombre, "MA_CUENTASCCOSTO", "CODIGO,CCOSTO"},
    {ReglaClaves::Nombre, "MA_CUENTASCCOSTO_UNEG", "CODIGO,CCOSTO,UNEGOCIO"},
    {ReglaClaves::Nombre, "MA_CUENTAS_CCDIST", "ID"},
    {ReglaClaves::Nombre, "TA_REPORTES", "NOMBRE"},
    // Code tables.
    {ReglaClaves::Nombre, "ta_configuracion", "Clave"},
    {ReglaClaves::Nombre, "ta_cotizacion", "FECHA_HORA"},
    {ReglaClaves::Nombre, "ta_config_form", "Formulario,Usuario,TipoObjeto,Nombre"},
    {ReglaClaves::Nombre, "TA_CONFIG_IMP_CPTE", "tc,letra,usuario"},
    {ReglaClaves::Nombre, "TA_LOGOS", "IDLOGO"},
    {ReglaClaves::Nombre, "ta_cuentasiva", "CFI_IVARI"},
    {ReglaClaves::Nombre, "ta_menu", "Menu,Clave"},
    {ReglaClaves::Nombre, "TA_RANGOS_DATOS_ADIC", "DESCRIPCION"},
    {ReglaClaves::Nombre, "TA_TAREAS", "USUARIO,SISTEMA,TAREA"},
    {ReglaClaves::Nombre, "TA_VISTAS", "Nombre,Campo,TipoVista"},
    {ReglaClaves::Nombre, "TA_MONEDAS_BILLETE", "CUENTA,DENOMINACION"},
    {ReglaClaves::Inicio, "TA_", "CODIGO"},
    // Master tables.
    {ReglaClaves::Inicio, "MA_PRO MA_VEN MA_TRA MA_AGE", "Codigo,Razon_Social"},
    {ReglaClaves::Inicio, "MA_CLI", "Codigo,Codigo_sucursal"},
    {ReglaClaves::Inicio, "Ma_con", "id"},
    {ReglaClaves::Nombre, "MA_CUENTAS_USUARIOS", "GrupoUser,Cuenta"},
    {ReglaClaves::Nombre, "MA_CUENTAS", "codigo"},
    {ReglaClaves::Nombre, "MA_CUENTASSUC", "CODIGO,SUCURSAL"},
    {ReglaClaves::Nombre, "MA_CUENTAS_AUTOCPTES", "CUENTA,SUCURSALCUENTA"},
    {ReglaClaves::Nombre, "MA_CUENTAS_SALDOS", "CUENTA,IDVENDEDOR"},
    {ReglaClaves::Inicio, "ma_cue", "CODIGO"},
    {ReglaClaves::Inicio, "ma_est", "ID"},
    {ReglaClaves::Nombre, "MA_ClavePIN", "CUENTA,MOTIVO,FECHASOLICITUD"},
    {ReglaClaves::Nombre, "MA_SUBDIARIOSCOMPROBANTES", "SUBDIARIO,TC"},
    {ReglaClaves::Nombre, "MA_CALENDARIO", "FECHA"},
    {ReglaClaves::Nombre, "MA_CASH_CONTROL MA_CASH-DETALLE MA_CASH_PROYECTADO MA_CASH_CTAS_PRINCIPALES", "ID"},
    {ReglaClaves::Nombre, "MA_CASH-GRUPO", "CODIGO_CASH"},
    {ReglaClaves::Inicio, "MA_", "Codigo"},
    {ReglaClaves::Inicio, "[MA_CA", "Codigo,nombre"},
    {ReglaClaves::Inicio, "[MA", ""},
    // Movements.
    {ReglaClaves::Inicio, "MV_PRO", "ID,ASUNTO"},
    {ReglaClaves::Inicio, "MV_AGE", "ID"},
    {ReglaClaves::Inicio, "MV_", ""},
    // Other tables by name.
    {ReglaClaves::Nombre, "v_ta_input_compras", "IdMotivoCpra,CondIva"},
    {ReglaClaves::Nombre, "v_ta_input_ventas", "IdMotivoVta,CondIva"},
    {ReglaClaves::Nombre, "v_ta_colores", "Color"},
    {ReglaClaves::Nombre, "v_ta_ctrl_chequeras", "idbanco,Serie,Talonario"},
    {ReglaClaves::Nombre, "v_ta_cuentascomision", "id"},
    {ReglaClaves::Nombre, "v_ta_interfaces", "nombre"},
    {ReglaClaves::Nombre, "V_TA_Interfaces_Detalle", "INTERFACE,NOMBRE_CAMPO"},
    {ReglaClaves::Nombre, "V_TA_Interfaces_asignacionCampos", "INTERFACE,CAMPO_ORIGEN,CAMPO_TABLA,TABLA_ORIGEN,CAMPO"},
    {ReglaClaves::Nombre, "V_TA_Interfaces_EquiSueldo", "TIPO,SECUENCIA"},
    {ReglaClaves::Nombre, "V_TA_Interfaces_Equivalencia", "INTERFACE,CAMPO_ORIGEN,CAMPO"},
    {ReglaClaves::Nombre, "V_TA_INTERFACES_FILTROS", "NOMBRE_INTERFACE,CAMPO"},
    {ReglaClaves::Nombre, "v_ta_vendedores v_ta_vendedorescm", "idvendedor"},
    {ReglaClaves::Nombre, "P_MA_FAMILIAR", "IDEMPRESA,LEGAJO,APELLIDO,NOMBRE"},
    {ReglaClaves::Nombre, "P_MA_LEGAJOS", "IDEMPRESA,LEGAJO"},
    {ReglaClaves::Nombre, "V_MA_INSUMOS", "IDARTICULO,IDARTICULOINSUMO"},
    {ReglaClaves::Nombre, "V_MA_PRECIOS", "IDLISTA,TipoLista,IDARTICULO"},
    {ReglaClaves::Nombre, "V_MA_PRECIOSCAB", "IDLISTA,TIPOLISTA"},
    {ReglaClaves::Nombre, "V_MV_STATUS", "TC,IDCOMPROBANTE,IDTAREA,FECHAHORA"},
    {ReglaClaves::Nombre, "V_MV_CPTE", "TC,IDCOMPROBANTE,IDCOMPLEMENTO"},
    {ReglaClaves::Nombre, "V_MV_CPTE_ELECTRONICOS", "TC,IDCOMPROBANTE,IDREQUERIMIENTO"},
    {ReglaClaves::Nombre, "V_MV_CPTE_OBSERV", "TC,IDCOMPROBANTE,IDCOMPLEMENTO,SECUENCIA"},
    {ReglaClaves::Nombre, "V_MV_CPTEACCIONES", "TC,IDCOMPROBANTE,IDCOMPLEMENTO,TIPO_ACCION,FECHAHORA,SYSTEMUSER"},
    {ReglaClaves::Nombre, "V_MV_CPTEDOC", "TC,IDCOMPROBANTE,IDCOMPLEMENTO,DOCUMENTO"},
    {ReglaClaves::Nombre, "V_MV_CPTEENCOMISION", "TC,IDCOMPROBANTE,IDCOMPLEMENTO,CUENTA,IMPORTE"},
    {ReglaClaves::Nombre, "V_MV_CPTEINSUMOS", "TC,IDCOMPROBANTE,IDCOMPLEMENTO,IDARTICULO,SECUENCIA"},
    {ReglaClaves::Nombre, "V_MV_CPTETAREAS", "TC,IDCOMPROBANTE,IDCOMPLEMENTO,IDTAREA,SECUENCIA"},
    {ReglaClaves::Nombre, "V_MV_CPTETERCEROS", "TC,IDCOMPROBANTE,IDCOMPLEMENTO,CUENTA,DETALLE"},
    {ReglaClaves::Nombre, "C_MV_CPTE", "TC,IDCOMPROBANTE,CUENTA"},
    {ReglaClaves::Nombre, "C_MV_CPTE_OBSERV", "TC,IDCOMPROBANTE,CUENTA,TIPO_OBS"},
    {ReglaClaves::Nombre, "C_MV_CPTEINSUMOS", "TC,IDCOMPROBANTE,CUENTA,IDARTICULO,CANTIDAD"},
    {ReglaClaves::Nombre, "C_MV_CPTETAREAS", "TC,IDCOMPROBANTE,CUENTA,IDTAREA,HORAS"},
    {ReglaClaves::Nombre, "P_MV_CTROLHORARIOS", "IDEMPRESA,LEGAJO,FECHAOPERATIVA"},
    {ReglaClaves::Nombre, "P_MV_LIQUIDACIONES", "EMPRESA,NRO_LiQ,LEGAJO,PRIORIDAD,CONCEPTO"},
    {ReglaClaves::Nombre, "P_MV_LIQUIDACIONESCAB", "EMPRESA,NRO_LiQ,LEGAJO"},
    {ReglaClaves::Nombre, "V_MV_COMANDA", "COMANDA,IDCOMPROBANTE,IDCOMPROBANTEG"},
    {ReglaClaves::Nombre, "V_MV_PRECIOSHIS", "FECHAHORA,IDARTICULO,USUARIO"},
    {ReglaClaves::Nombre, "V_MV_STOCK", "TC,IDCOMPROBANTE,IDCOMPLEMENTO,SECUENCIA,IDARTICULO"},
};

// The blank-separated list is split again on every call; both kinds of rule ignore letter case.
bool Coincide(const ReglaClaves& r, const QString& tabla) {
    for (const QString& n : QString::fromLatin1(r.tablas).split(u' ', Qt::SkipEmptyParts)) {
        if (r.tipo == ReglaClaves::Nombre ? Igual(tabla, n) : tabla.startsWith(n, Qt::CaseInsensitive)) return true;
    }
    return false;
}

// Keys not starting with "ID*" pass unchanged. For "ID*5+" the digits are characters 3 to size-4
// ("5"); for "ID*5" everything after "ID*" is read. "ID" is then followed by the table name from
// that character on, with one final s or S dropped unless "+" was given. Worked: "TA_Rubros" with
// "ID*3" gives "Rubros", which becomes "IDRubro".
QString Derivada(const QString& clave, const QString& tabla) {
    if (!clave.startsWith(QStringLiteral("ID*"))) return clave;
    const bool conservaS = clave.endsWith(u'+');
    const int desde = clave.mid(3, conservaS ? clave.size() - 4 : -1).toInt();
    QString parte = tabla.mid(desde);
    if (!conservaS && parte.endsWith(u's', Qt::CaseInsensitive)) parte.chop(1);
    return QStringLiteral("ID") + parte;
}

// ---- Families of tables sent to the points of sale, and the flag that keeps each one out ----
struct Familia {
    // Blank-separated table names, each compared whole and without letter case.
    const char* tablas;
    const char* excepcion;  // "" : always sent
};

// Each excepcion names a column of V_TA_TPV; a point of sale whose column is true does not receive
// that family. TA_CONFIGURACION has no such column, so every active point receives it.
constexpr Familia kFamilias[] = {
    {"V_MA_ARTICULOS V_MA_INSUMOS S_TA_EQUIV V_MA_ARTCATREL", "OL_ExceptoArticulos"},
    {"V_MA_PRECIOS V_MA_PRECIOSCAB V_MA_Precios_Borrador", "OL_ExceptoPrecios"},
    {"MA_CUENTAS VT_CLIENTES VT_PROVEEDORES MA_CUENTASADIC MA_CLAVEPIN", "OL_ExceptoCuentas"},
    {"TA_CCOSTO TA_CONDIVA TA_CUENTASIVA TA_ESTADOS TA_MONEDAS TA_PAISES TA_TAREAS TA_TIPODOCUMENTO "
     "TA_TIPOVEHICULO TA_USUARIOS V_TA_BANCOS V_TA_CAJAS V_TA_CATEGORIA V_TA_COLORES V_TA_CPRA_VTA "
     "V_TA_CPRA_VTADIAS V_TA_DEPOSITO V_TA_FAMILIAS V_TA_INPUT_COMPRAS V_TA_INPUT_VENTAS V_TA_MOTIVOCPRA "
     "V_TA_MOTIVOVTA V_TA_MOTIVOSTOCK V_TA_PERCEPCION V_TA_ORIGEN V_TA_RUBROS V_TA_STATUS V_TA_TAREAS "
     "V_TA_TECNICOS V_TA_UNIDAD V_TA_UNIDADNEGOCIO V_TA_VENDEDORES",
     "OL_ExceptoTablas"},
    {"TA_CONFIGURACION", ""},
};

// Returns the first family whose list holds the name, or nullptr when none does.
const Familia* FamiliaDe(const QString& tabla) {
    for (const Familia& f : kFamilias)
        for (const QString& n : QString::fromLatin1(f.tablas).split(u' ', Qt::SkipEmptyParts))
            if (Igual(tabla, n)) return &f;
    return nullptr;
}

// Tables read through their real name on the target (not a per-user view).
bool LeidaComoAdmin(const QString& tabla) {
    // On the target, these tables are selected as "@admin_" plus the name; all others are selected
    // by the plain name.
    for (const char* n : {"MA_CUENTAS", "V_TA_DEPOSITO", "MV_ASIENTOS", "V_TA_FAMILIAS", "V_TA_CAJAS"})
        if (Igual(tabla, QString::fromLatin1(n))) return true;
    return false;
}

bool EsBinario(long tipo) { return tipo == ado::adBinary || tipo == ado::adVarBinary || tipo == ado::adLongVarBinary; }

// The executable's file name without its folder and its last suffix, used as the source of logged
// failures.
QString Ejecutable() { return QFileInfo(Sistema::NombreEjecutable()).completeBaseName(); }

}  // namespace

// ---- Catalogue ----

bool TablaReplicaGrupo(const QString& Tabla) {
    // Only the exact value "0" enables the group copy; an empty value or any other value turns it
    // off for every table.
    if (Cfg(QStringLiteral("GRP_Deshabilitado")) != u"0") return false;
    const QString tabla = SinAdmin(Tabla);
    bool replica = false;
    QString lista;
    Cfg(QStringLiteral("GRP_Tablas"), lista);
    lista = lista.trimmed();
    if (!lista.isEmpty()) {
        // Entries are matched as "|name|", so each table in GRP_Tablas needs a bar after it; the
        // leading bar is added when missing. Worked: "MA_CUENTAS|TA_USUARIOS|" becomes
        // "|MA_CUENTAS|TA_USUARIOS|" and matches both.
        if (!lista.startsWith(u'|')) lista.prepend(u'|');
        // With a non-empty list, any name containing V_MV_STATUS or V_MV_CPTE, such as
        // V_MV_CPTEDOC, is copied whether it is listed or not.
        replica = lista.contains(u'|' + tabla + u'|', Qt::CaseInsensitive) ||
                  Tabla.contains(QStringLiteral("V_MV_STATUS"), Qt::CaseInsensitive) ||
                  Tabla.contains(QStringLiteral("V_MV_CPTE"), Qt::CaseInsensitive);
    }
    // These two tables go to the group even with an empty list, as long as the copy is enabled.
    if (Igual(tabla, QStringLiteral("ma_contactos_cuentas")) || Igual(tabla, QStringLiteral("ma_cuentas_servicios")))
        replica = true;
    // For the two account tables, GRP_CHECKS can veto the copy: its first character rules when
    // gParametroAdicional is "1", and its third character otherwise. Worked: with "1,0" and
    // gParametroAdicional "2", character three is "0", so nothing is copied. An empty GRP_CHECKS
    // vetoes nothing.
    if (Igual(tabla, QStringLiteral("MA_CUENTAS")) || Igual(tabla, QStringLiteral("MA_CUENTASADIC"))) {
        const QString checks = Cfg(QStringLiteral("GRP_CHECKS")).trimmed();
        if (!checks.isEmpty()) {
            if (gParametroAdicional == u"1" && checks.left(1) == u"0") replica = false;
            if (gParametroAdicional != u"1" && checks.mid(2, 1) == u"0") replica = false;
        }
    }
    return replica;
}

// The first matching rule gives up to eight keys in its own order, with "ID*" entries derived from
// the name without "@ADMIN_". Positions past the rule's list stay empty, and so do all eight when
// no rule matches.
std::array<QString, 8> ClavesDeTabla(const QString& Tabla) {
    std::array<QString, 8> claves;
    const QString tabla = SinAdmin(Tabla);
    for (const ReglaClaves& r : kReglasClaves) {
        if (!Coincide(r, tabla)) continue;
        const QStringList lista = QString::fromLatin1(r.claves).split(u',', Qt::SkipEmptyParts);
        for (qsizetype i = 0; i < lista.size() && i < 8; ++i) claves[size_t(i)] = Derivada(lista[i], tabla);
        break;
    }
    return claves;
}

// The same keys spread over eight output arguments, with Clave1 as the first.
void ClavesDeTabla(QString Tabla, QString& Clave1, QString& Clave2, QString& Clave3, QString& Clave4, QString& Clave5,
                   QString& Clave6, QString& Clave7, QString& Clave8) {
    const auto c = ClavesDeTabla(Tabla);
    Clave1 = c[0], Clave2 = c[1], Clave3 = c[2], Clave4 = c[3];
    Clave5 = c[4], Clave6 = c[5], Clave7 = c[6], Clave8 = c[7];
}

// Lists the columns of Tabla as the connection's schema reports them for its database gDBName,
// separated by commas. Non-empty exclusions are left out whatever their letter case, and each name
// is bracketed when ConCorchetes is true. TiposDatos receives the DATA_TYPE of each kept column in
// the same order, so entry i of both lists describes one column. A step that ends in failure,
// opening or on any row, returns an empty text.
QString VerificaCampos(const QString& Tabla, DB_Dll& Conexion, const QString& Excluido1, const QString& Excluido2,
                       const QString& Excluido3, const QString& Excluido4, bool ConCorchetes, QString& TiposDatos,
                       const QString& Excluido5) {
    QString resultado;
    TiposDatos.clear();
    const auto dialogo = [&](const ado::Error& e) {
        return int(InformarError(OcultarSecretos(e, Conexion), 18, QStringLiteral("VerificaCampos")));
    };
    std::unique_ptr<ado::Recordset> rs;
    if (!PasoConErrores(
            [&] {
                rs = Conexion.Cnn().OpenSchema(ado::adSchemaColumns, {Conexion.gDBName, QString(), Tabla, QString()});
            },
            dialogo))
        return QString();
    // A missing recordset with no error also gives an empty list.
    if (!rs) return resultado;
    const QString excluidos[] = {Excluido1, Excluido2, Excluido3, Excluido4, Excluido5};
    bool seguir = true;
    while (seguir && !rs->Eof()) {
        seguir = PasoConErrores(
            [&] {
                const QString nombre = gUtil().LeerCampo(rs->Fields().Item(QStringLiteral("COLUMN_NAME"))).toString();
                for (const QString& x : excluidos)
                    if (!x.isEmpty() && nombre.compare(x, Qt::CaseInsensitive) == 0) return;
                if (!resultado.trimmed().isEmpty()) resultado += u',';
                resultado += ConCorchetes ? u'[' + nombre + u']' : nombre;
                if (!TiposDatos.isEmpty()) TiposDatos += u',';
                TiposDatos += gUtil().LeerCampo(rs->Fields().Item(QStringLiteral("DATA_TYPE"))).toString();
            },
            dialogo);
        if (!seguir) return QString();
        rs->MoveNext();
    }
    return resultado;
}

// Empty arguments fall back to the GRP_* configuration. An open gDbGrupo is marked closed before
// Close, so the flag is false even when Close raises, and that error is ignored. Callers read
// gDbGrupo.gOpenFlag afterwards to learn whether the connection opened, as ADestino does.
void ConectarGrupoEmpresa(QString Servidor, QString Base, QString Usuario, QString Password) {
    if (Servidor.isEmpty()) Servidor = Cfg(QStringLiteral("GRP_Server"));
    if (Base.isEmpty()) Base = Cfg(QStringLiteral("GRP_Base"));
    if (Usuario.isEmpty()) Usuario = Cfg(QStringLiteral("GRP_User"));
    // Stored encoded; a clear value reads unchanged.
    if (Password.isEmpty()) Password = gUtil().Decodificar(Cfg(QStringLiteral("GRP_Password")).trimmed());
    DB_Dll& g = gDbGrupo();
    if (g.gOpenFlag) {
        g.gOpenFlag = false;
        try {
            g.Cnn().Close();
        } catch (const ado::AdoError&) {
        }
    }
    // Everything from the first colon on is dropped: "srv:1433" gives "srv".
    const qsizetype dosPuntos = Servidor.indexOf(u':');
    g.gServidor = dosPuntos >= 0 ? Servidor.left(dosPuntos) : Servidor;
    g.gDBName = Base;
    g.gUsuario = Usuario;
    g.gUserPassWord = Password;
    g.OpenServerADODB(false, ado::adUseClient, QString(), true, true);
}

// Writes a value as an SQL literal for a column of ADO type tipo. Null or Empty gives NULL
// whatever the type.
QString LiteralReplica(const Variant& valor, long tipo) {
    if (valor.IsNull() || valor.IsEmpty()) return QStringLiteral("NULL");
    // Boolean columns take 1 or 0: booleans and integers by their truth, empty text as 0, and
    // other text through ValorLogico with true as its default.
    if (DB_Dll::ADOBoolean(tipo)) {
        if (valor.tipo() == Variant::Tipo::Booleano || valor.tipo() == Variant::Tipo::Entero)
            return valor.toBool() ? QStringLiteral("1") : QStringLiteral("0");
        const QString t = valor.toString();
        if (t.isEmpty()) return QStringLiteral("0");
        return ValorLogico(t, Variant(true)) ? QStringLiteral("1") : QStringLiteral("0");
    }
    if (DB_Dll::ADONumeric(tipo) || DB_Dll::ADOCurrency(tipo)) {
        switch (valor.tipo()) {
        case Variant::Tipo::Entero: return valor.toString();
        case Variant::Tipo::Moneda: return valor.toCurrency().ToString();
        // Seventeen significant digits let the double read back as the same value.
        case Variant::Tipo::Doble: return QString::number(valor.toDouble(), 'g', 17);
        case Variant::Tipo::Booleano: return valor.toBool() ? QStringLiteral("1") : QStringLiteral("0");
        // Other kinds, such as text in a numeric column, go through the main database's SQLValue.
        default: return gDbPrincipal().SQLValue(valor, QStringLiteral("@"));
        }
    }
    if (DB_Dll::adodate(tipo) && valor.tipo() == Variant::Tipo::Fecha) return DB_Dll::adodate(valor.toDateTime());
    // A date value becomes an adodate literal whatever the column type.
    if (valor.tipo() == Variant::Tipo::Fecha) return DB_Dll::adodate(valor.toDateTime());
    QString t = valor.toString();
    // Text is quoted with its single quotes doubled: it's becomes 'it''s'.
    t.replace(u'\'', QStringLiteral("''"));
    return u'\'' + t + u'\'';
}

// ---- Replication ----

namespace {

// One call of ActualizaGEmpresas: its arguments and its error model (4 repeats the failing step,
// 5 goes on with the next, any other answer ends the whole call).
class Replica {
public:
    // Takes the table without "@ADMIN_" and the operation (1 or 2 to insert or update, 3 to
    // delete). The six key values go into the WHERE exactly as written, so they must already be
    // SQL text such as quoted strings.
    Replica(const QString& tabla, long operacion, const QString (&valores)[6], const QString& condicion)
        : tabla_(tabla), operacion_(operacion), condicionDada_(condicion) {
        for (int i = 0; i < 6; ++i) valores_[i] = valores[i];
    }

    bool Terminada() const { return salir_; }

    // Once a step ends the call, every later Paso returns false without running. The errors shown
    // are masked with gDbGrupo's secrets.
    bool Paso(const std::function<void()>& paso) {
        if (salir_) return false;
        if (!PasoConErrores(paso, [](const ado::Error& e) {
                return int(InformarError(OcultarSecretos(e, gDbGrupo()), 18, QStringLiteral("ActualizaGEmpresas")));
            }))
            salir_ = true;
        return !salir_;
    }

    void PuntosDeVenta();
    void Grupo();

private:
    // One V_TA_TPV row as text, read before any target is contacted.
    struct PuntoDeVenta {
        QString codigo, descripcion, servidor, base, usuario, clave;
    };
    void ADestino(const QString& permisos, const QString& servidor, const QString& base, const QString& usuario,
                  const QString& clave);
    QString Condicion(const std::array<QString, 8>& claves) const;
    void Insertar(const QString& columnas, const QString& condicion);
    void Actualizar(ado::Recordset& destino, const QString& condicion);
    bool Ejecutar(const QString& sentencia);
    void InformarFallo(const QString& sentencia);

    // The table name without "@ADMIN_", as used in every statement.
    QString tabla_;
    long operacion_;
    // Key values by position: valores_[n] is compared with key n from ClavesDeTabla, and an empty
    // one adds no condition.
    QString valores_[6];
    // The caller's extra condition, with or without its own WHERE.
    QString condicionDada_;
    // Set by the first step whose error answer ends the call. PuntosDeVenta, Grupo and every Paso
    // check it.
    bool salir_ = false;
};

// Success is read from the connection's Errors collection after the statement, not from an
// exception; the row count n is not used.
bool Replica::Ejecutar(const QString& sentencia) {
    DB_Dll& g = gDbGrupo();
    QString s = sentencia;
    long n = 0;
    g.EjecutaConsultaSQL(s, n);
    return g.Cnn().Errors().Count() == 0;
}

void Replica::InformarFallo(const QString& sentencia) {
    DB_Dll& g = gDbGrupo();
    // Only the first ADO error is reported and logged.
    const ado::Error e = g.Cnn().Errors().Item(0);
    const QString descripcion = OcultarSecretos(e.Description, g);
    // A row the lock keeps out waits with the runner's, dated now all the same.
    const QDateTime momento = Reloj::Ahora();
    // When GrabaErrorAux returns false, the failure is recorded through AnotarErrorAux instead.
    // The source reads as executable/server, such as "app/srv".
    if (!GrabaErrorAux(sentencia, Ejecutable() + u'/' + g.gServidor, e.NativeError, descripcion, momento))
        AnotarErrorAux(sentencia, Ejecutable() + u'/' + g.gServidor, e.NativeError, descripcion, momento);
    // gCartel is closed before the message box is shown.
    gCartel().CartelCerrar();
    MsgBox(descripcion + QStringLiteral("\r\n") + QStringLiteral("No se pudo actualizar la base de datos ") +
               g.gDBName + QStringLiteral(" Server: ") + g.gServidor,
           vbCritical, QStringLiteral("Atención"));
}

// Worked: with no given condition, keys CODIGO, SUCURSAL, NUMERO and values 'A1', empty, 3, the
// result is " WHERE CODIGO = 'A1' AND NUMERO = 3". An empty value leaves its key out, but the
// pairing stays by position.
QString Replica::Condicion(const std::array<QString, 8>& claves) const {
    QString condicion;
    if (!condicionDada_.isEmpty()) {
        // A condition that carries its WHERE is kept, with the blank that parts it from the table.
        condicion = condicionDada_.contains(QStringLiteral("WHERE "), Qt::CaseInsensitive)
                        ? (condicionDada_.startsWith(u' ') ? condicionDada_ : u' ' + condicionDada_)
                        : QStringLiteral(" WHERE ") + condicionDada_;
    }
    // Only six keys are paired, though the catalogue can give eight.
    for (int n = 0; n < 6; ++n) {
        if (valores_[n].isEmpty()) continue;
        condicion += condicion.isEmpty() ? QStringLiteral(" WHERE ") : QStringLiteral(" AND ");
        condicion += claves[size_t(n)] + QStringLiteral(" = ") + valores_[n];
    }
    return condicion;
}

// First collects the active points of sale (INTERNET = 0, BAJA = 0, in code order) and closes that
// list before contacting any of them. Each point is then probed with ConectaBaseRemota, which
// records in its V_TA_TPV row whether it answered, and the row is copied there through gDbGrupo
// with full permissions.
void Replica::PuntosDeVenta() {
    const Familia* familia = FamiliaDe(tabla_);
    // A table of no family never goes to a point of sale.
    if (!familia) return;
    std::vector<PuntoDeVenta> puntos;
    ado::Recordset rs;
    QString sql = QStringLiteral("SELECT * FROM V_TA_TPV  with(nolock)  WHERE INTERNET = 0 AND BAJA = 0 ORDER BY CODIGO ");
    gDbPrincipal().AbrirRecordset(sql, rs, nullptr, ado::adOpenForwardOnly, ado::adLockReadOnly, -1, true);
    if (rs.State() != ado::adStateOpen) return;
    const QString excepcion = QString::fromLatin1(familia->excepcion);
    // A repeat after an error resumes at the current row, because the loop has no start of its
    // own, and the points already collected are kept.
    Paso([&] {
        auto texto = [&](const char* c) { return gUtil().LeerCampo(rs.Fields().Item(QString::fromLatin1(c))).toString(); };
        for (; !rs.Eof(); rs.MoveNext()) {
            if (!excepcion.isEmpty()) {
                const Variant& v = rs.Fields().Item(excepcion).Value();
                // A Null exception column counts as not set, so that point still receives the
                // family.
                if (!v.IsNull() && v.toBool()) continue;
            }
            puntos.push_back({texto("codigo"), texto("Descripcion"), texto("Server"), texto("Dbname"),
                              texto("Usuario"), texto("Password")});
        }
    });
    gDbPrincipal().CierraRecordset(rs);
    for (const PuntoDeVenta& p : puntos) {
        if (salir_) return;
        bool conectado = false;
        // The probe runs as a step; an error whose answer ends the call stops every remaining
        // point.
        if (!Paso([&] { conectado = ConectaBaseRemota(p.servidor, p.base, p.usuario, p.clave, p.codigo, QString(), true); }))
            return;
        // A point that does not answer is reported to the operator and skipped.
        if (!conectado) {
            MsgBox(QStringLiteral("No se pudo conectar al Punto de ventas ") + p.descripcion, vbInformation,
                   QStringLiteral("Aviso al operador"));
            continue;
        }
        DB_Dll& r = gDbRemota();
        // The probe's connection is marked closed before Close, so the flag stays false even when
        // Close raises, and that error is ignored. The copy itself goes through gDbGrupo.
        r.gOpenFlag = false;
        try {
            r.Cnn().Close();
        } catch (const ado::AdoError&) {
        }
        // Permissions "111" allow insert, update and delete at every point of sale. The server is
        // cut by ObtieneIP, as the probe did.
        ADestino(QStringLiteral("111"), ObtieneIP(p.servidor.trimmed()), p.base, p.usuario, p.clave);
    }
}

// Skipped when the points of sale already ended the call or when TablaReplicaGrupo refuses the
// table. The target and its permissions come from the GRP_* configuration, with the password
// decoded.
void Replica::Grupo() {
    if (salir_ || !TablaReplicaGrupo(tabla_)) return;
    const QString permisos = Cfg(QStringLiteral("GRP_Tipos"));
    ADestino(permisos, Cfg(QStringLiteral("GRP_Server")).trimmed(), Cfg(QStringLiteral("GRP_Base")).trimmed(),
             Cfg(QStringLiteral("GRP_User")).trimmed(),
             gUtil().Decodificar(Cfg(QStringLiteral("GRP_Password")).trimmed()));
}

// Copies the row to one target, whose three permission characters allow, in order, insert, update
// and delete.
void Replica::ADestino(const QString& permisos, const QString& servidor, const QString& base, const QString& usuario,
                       const QString& clave) {
    DB_Dll& g = gDbGrupo();
    if (!Paso([&] { ConectarGrupoEmpresa(servidor, base, usuario, clave); })) return;
    // The connection failure has been shown; nothing can reach this target.
    if (!g.gOpenFlag) return;
    const auto claves = ClavesDeTabla(tabla_);
    // The target's own columns; binary ones are never copied as text.
    QString tipos;
    // The column list comes from the target's schema, leaving out ID, IMAGEN, TRANSMISION,
    // RECEPCION and OBSERVACIONES; the types come back in the same order.
    const QStringList nombres = VerificaCampos(tabla_, g, QStringLiteral("ID"), QStringLiteral("IMAGEN"),
                                               QStringLiteral("TRANSMISION"), QStringLiteral("RECEPCION"), false, tipos,
                                               QStringLiteral("OBSERVACIONES"))
                                    .split(u',', Qt::SkipEmptyParts);
    // Split without skipping empty parts, so that type i stays aligned with name i.
    const QStringList listaTipos = tipos.split(u',');
    QStringList columnas;
    for (qsizetype i = 0; i < nombres.size(); ++i) {
        // A column named IMAGE is dropped too, in any letter case.
        if (Igual(nombres[i], QStringLiteral("IMAGE"))) continue;
        if (i < listaTipos.size() && EsBinario(listaTipos[i].toLong())) continue;
        columnas << DB_Dll::AddBrackets(nombres[i]);
    }
    const QString condicion = Condicion(claves);
    // A statement without a condition would touch every row of the target table.
    if (condicion.isEmpty()) return;
    // Worked: permissions "110" allow insert and update but never delete, since only the third
    // character allows a DELETE.
    if (operacion_ == 3) {
        if (permisos.mid(2, 1) != u"1") return;
        const QString sentencia = QStringLiteral("DELETE ") + tabla_ + condicion;
        if (!Ejecutar(sentencia)) InformarFallo(sentencia);
        return;
    }
    // Operations 1 and 2 are handled alike: whether the target already has the row decides between
    // insert and update. Any other operation does nothing.
    if (operacion_ != 1 && operacion_ != 2) return;
    ado::Recordset destino;
    // Tables of LeidaComoAdmin are read on the target as "@admin_" plus the name.
    QString sql = QStringLiteral("SELECT * FROM ") + (LeidaComoAdmin(tabla_) ? QStringLiteral("@admin_") : QString()) +
                  tabla_ + condicion;
    g.AbrirRecordset(sql, destino, nullptr, ado::adOpenForwardOnly, ado::adLockReadOnly, -1, true);
    // A target select that does not open leaves this target untouched.
    if (destino.State() != ado::adStateOpen) return;
    if (destino.Eof()) {
        if (permisos.mid(0, 1) == u"1") Insertar(columnas.join(u','), condicion);
    } else if (permisos.mid(1, 1) == u"1") {
        Actualizar(destino, condicion);
    }
    g.CierraRecordset(destino);
}

// Reads the row from the main database, naming the table as [gDBName].DBO.table and selecting
// exactly the target's columns, so the VALUES line up with the INSERT's column list.
void Replica::Insertar(const QString& columnas, const QString& condicion) {
    DB_Dll& p = gDbPrincipal();
    QString valores;
    ado::Recordset local;
    QString sql = QStringLiteral("SELECT ") + columnas + QStringLiteral(" FROM [") + p.gDBName +
                  QStringLiteral("].DBO.") + tabla_ + condicion;
    p.AbrirRecordset(sql, local, nullptr, ado::adOpenForwardOnly, ado::adLockReadOnly, -1, true);
    if (local.State() == ado::adStateOpen) {
        // Several rows: the values are those of the last one.
        Paso([&] {
            for (; !local.Eof(); local.MoveNext()) {
                {
                    // Pending events run, but no user input: no second replication may start inside this one.
                    RetenerEntrada retener;
                    DoEvents();
                }
                valores.clear();
                // Each field is written with its own ADO type, in select order.
                for (int i = 0; i < local.Fields().Count(); ++i) {
                    const ado::Field& f = local.Fields().Item(i);
                    if (!valores.isEmpty()) valores += u',';
                    valores += LiteralReplica(f.Value(), f.Type());
                }
            }
        });
        p.CierraRecordset(local);
    }
    // An error answer that ended the call during the read means no INSERT is sent.
    if (salir_) return;
    const QString sentencia = QStringLiteral("INSERT INTO ") + tabla_ + u'(' + columnas + QStringLiteral(") ") +
                              QStringLiteral(" VALUES (") + valores + u')';
    // A failed INSERT is shown with its first ADO error masked but, unlike a failed UPDATE or
    // DELETE, it is not logged.
    if (Ejecutar(sentencia)) return;
    gCartel().CartelCerrar();
    MsgBox(QStringLiteral("Error en base de datos ") +
               OcultarSecretos(gDbGrupo().Cnn().Errors().Item(0).Description, gDbGrupo()),
           vbInformation, QStringLiteral("Atencion"));
}

// Compares the target row with the local one and writes an UPDATE of only the fields that differ.
// The local row is read with the same condition on the main connection, and only its first row is
// used.
void Replica::Actualizar(ado::Recordset& destino, const QString& condicion) {
    DB_Dll& p = gDbPrincipal();
    ado::Recordset local;
    QString sql = QStringLiteral("SELECT * FROM  ") + tabla_ + condicion;
    p.AbrirRecordset(sql, local, nullptr, ado::adOpenForwardOnly, ado::adLockReadOnly, -1, true);
    if (local.State() != ado::adStateOpen) return;
    QString set;
    if (!local.Eof()) {
        // Each field is its own step, so an answer that goes on skips just that field, and an
        // answer that ends the call stops the loop.
        for (int i = 0; i < destino.Fields().Count() && !salir_; ++i) {
            Paso([&] {
                const ado::Field& d = destino.Fields().Item(i);
                const QString nombre = d.Name();
                // ID, IMAGE, OBSERVACIONES and DescripcionAdicional are never updated.
                for (const char* x : {"ID", "IMAGE", "OBSERVACIONES", "DescripcionAdicional"})
                    if (Igual(nombre, QString::fromLatin1(x))) return;
                if (EsBinario(d.Type())) return;
                const ado::Field& l = local.Fields().Item(nombre);
                if (EsBinario(l.Type())) return;
                const Variant& vd = d.Value();
                const Variant& vl = l.Value();
                // A change of letter case alone is not copied; a Null differs from any value.
                const bool nulo = vd.IsNull() || vd.IsEmpty(), nuloLocal = vl.IsNull() || vl.IsEmpty();
                if (nulo && nuloLocal) return;
                if (nulo == nuloLocal && Igual(gUtil().LeerCampo(vd).toString(), gUtil().LeerCampo(vl).toString()))
                    return;
                // Each change is appended as "[name]=literal  , ", with the literal built from the
                // local value and type.
                set += DB_Dll::AddBrackets(nombre) + u'=' + LiteralReplica(vl, l.Type()) + QStringLiteral("  , ");
            });
        }
    }
    p.CierraRecordset(local);
    if (salir_ || set.isEmpty()) return;
    // Worked: "[A]=1  , [B]='x'  , " trims to "[A]=1  , [B]='x'  ,", and chop removes the final
    // comma.
    set = set.trimmed();
    set.chop(1);
    const QString sentencia = QStringLiteral("UPDATE ") + tabla_ + QStringLiteral(" SET ") + set + condicion;
    if (!Ejecutar(sentencia)) InformarFallo(sentencia);
}

}  // namespace

// Handles one changed row. Tabla is stripped of "@ADMIN_" in the caller's variable too, and the
// last two arguments are not read. The points of sale are served before the group, so an ending
// answer during the first also skips the second.
void ActualizaGEmpresas(QString& Tabla, long Operacion, const QString& ValorClave1, const QString& ValorClave2,
                        const QString& ValorClave3, const QString& ValorClave4, const QString& ValorClave5,
                        const QString& ValorClave6, const QString& Condicion, const QString&, bool) {
    Tabla = SinAdmin(Tabla);
    const QString valores[6] = {ValorClave1, ValorClave2, ValorClave3, ValorClave4, ValorClave5, ValorClave6};
    Replica r(Tabla, Operacion, valores, Condicion);
    r.PuntosDeVenta();
    r.Grupo();
}
