// The incremental lookup: every family's statement to the character and run on a demo copy, the
// preparation (headings, row limit, the mask's condition, the livestock mask), the results
// given back, the notices, the error path, and one lookup through the real list dialog.
#include "lookup/Lib_FrmCons3.h"
#include "lookup/SubConsultaLike.h"
#include "startup/ContextoUsuario.h"
#include "platform/Sistema.h"
#include "support/DialogosGuion.h"
#include "BaseConsultas.h"

#include <QDir>
#include <QFile>
#include <QTreeWidget>
#include <QtTest/QTest>
#include <gtest/gtest.h>
#include <optional>
#include <vector>

namespace {
// Every lookup here goes to the handler installed below instead of the list dialog. The handler
// keeps each request, with its SQL, returned fields and key, and answers with respuesta, which
// unless a test sets it acts as a cancelled choice.
class SubConsulta : public BaseConsultas {
protected:
    void SetUp() override {
        BaseConsultas::SetUp();
        UsarMascaras();
        // The handler stays in place for the whole test; DeExtremoAExtremoConLaListaReal removes
        // it to reach the real form.
        Lib_ClsCons3::InstalarManejador([this](const PedidoConsulta& p) {
            pedidos.push_back(p);
            return respuesta;
        });
    }
    // Writes the three settings the routine reads: pictures for articles, matching anywhere rather
    // than only at the start, and the row limit as text. The lower-case "si" for pictures is still
    // taken as yes, as the picture case shows.
    void Ajustes(bool imagen, bool like, const QString& top = "1000") {
        Ejecutar(QString("UPDATE TA_CONFIGURACION SET VALOR = '%1' WHERE CLAVE = 'ConsultaArticuloConImagen'")
                     .arg(imagen ? "si" : "NO"));
        Ejecutar(QString("UPDATE TA_CONFIGURACION SET VALOR = '%1' WHERE CLAVE = 'UsaConsultaLike'").arg(like ? "SI" : "NO"));
        Ejecutar(QString("UPDATE TA_CONFIGURACION SET VALOR = '%1' WHERE CLAVE = 'TopConsArt'").arg(top));
    }
    // One call; the results start as "R1".."R4" so that an untouched one shows.
    struct Llamada {
        QString texto, r1 = "R1", r2 = "R2", r3 = "R3", r4 = "R4";
    };
    // SubConsultaLike writes the choice into r1 and extra values into r2–r4, all by reference. The
    // copy of texto shows whether the routine rewrote the caller's text.
    Llamada Llamar(const QString& tabla, const QString& texto, bool excluir = false, const QString& condicion = {}) {
        Llamada l;
        l.texto = texto;
        SubConsultaLike(tabla, l.texto, l.r1, 0, excluir, condicion, l.r2, l.r3, l.r4);
        return l;
    }
    // The last statement handed to the engine, or "<none>".
    QString Sql() const { return pedidos.empty() ? "<none>" : pedidos.back().Sql; }
    // The rows' first column of a statement as the engine lists it, or the error it raised.
    static QStringList Filas(const QString& sql) {
        Lib_ClsCons3 c;
        QString busqueda, where;
        try {
            auto rs = gDbPrincipal().Cnn().ExecuteRecordset(*c.ArmarSelect(sql, busqueda, where, {}));
            QStringList r;
            for (; !rs->Eof(); rs->MoveNext()) r << (*rs)[0].Value().toString().trimmed();
            return r;
        } catch (const std::exception& e) {
            return {QString("error: ") + e.what()};
        }
    }
    // A masks file of its own, in place of the defaults.
    void Mascaras(const QList<MascaraConsulta>& m) {
        QFile::remove(gConsultas().gRutaMascaraConsultas);
        AgregarMascaras(gConsultas().gRutaMascaraConsultas, m);
    }
    // Campos2 is the condition the routine adds to its WHERE, as CondicionDeLaMascaraYDeLaFamilia
    // shows.
    static MascaraConsulta Mascara(const char* tabla, const char* campos, const char* condicion = "") {
        MascaraConsulta m;
        m.Tabla = tabla;
        m.Campos = campos;
        m.Campos2 = condicion;
        return m;
    }

    std::vector<PedidoConsulta> pedidos;
    RespuestaConsulta respuesta;
};

TEST_F(SubConsulta, LaSentenciaDeCadaFamiliaAlCaracterYEnLaBase) {
    struct Caso {
        const char* tabla;
        const char* texto;
        bool excluir;
        const char* condicion;
        // imagen and like become ConsultaArticuloConImagen and UsaConsultaLike through Ajustes.
        bool imagen, like;
        const char* sql;
        const char* clave;        // CampoDevuelto
        const char* devueltos;    // CmpsDevueltos, joined by "|"
        const char* textoDespues;
        int filas;                // -1: fails on the database (an ambiguous column, as on the server)
    };
    // Clients search the name or the document number and add Dada_De_Baja = 0, even for a table
    // name with a suffix such as VT_CLIENTESvs. Suppliers add Dada_De_Baja = 0 only when searching
    // text, and recipients use their own statement without TOP. The livestock view also returns
    // DTE and id. With excluir set, article searches go to IdArticulo, which becomes ambiguous
    // once the price join is present.
    const Caso casos[] = {
        {"VT_CLIENTES", "PEREZ", false, "", false, true,
         "SELECT top 1000 RAZON_SOCIAL,CODIGO,CONTACTO FROM VT_CLIENTES with(nolock)  WHERE (RAZON_SOCIAL LIKE '%PEREZ%' OR "
         "NUMERO_DOCUMENTO LIKE '%PEREZ%')  AND Dada_De_Baja = 0",
         "CODIGO", "", "PEREZ", 0},
        {"VT_CLIENTESvs", "", false, "CODIGO > '1'", false, true,
         "SELECT top 1000 RAZON_SOCIAL,CODIGO,CONTACTO FROM VT_CLIENTESvs with(nolock)   WHERE CODIGO > '1' and "
         "Dada_De_Baja = 0",
         "CODIGO", "", "", 1},
        {"VT_PROVEEDORES", "", false, "CODIGO <> ''", false, true,
         "SELECT top 1000 RAZON_SOCIAL,CODIGO FROM VT_PROVEEDORES  with(nolock)  WHERE CODIGO <> ''", "CODIGO", "", "", 1},
        {"vt_proveedores", "PROV", false, "", false, true,
         "SELECT top 1000 RAZON_SOCIAL,CODIGO FROM VT_PROVEEDORES  with(nolock) WHERE RAZON_SOCIAL LIKE '%PROV%' AND "
         "Dada_De_Baja = 0",
         "CODIGO", "", "PROV", 1},
        {"MA_CONTACTOS", "JUAN", false, "", false, true,
         "SELECT top 1000 Nombre_y_Apellido,Domicilio,Localidad,Telefono FROM MA_CONTACTOS  with(nolock) WHERE "
         "Nombre_y_Apellido LIKE '%JUAN%'",
         "idContacto", "", "JUAN", 1},
        {"ma_cuentas", "CAJA", false, "", false, true,
         "SELECT top 1000 DESCRIPCION,CODIGO FROM ma_cuentas  with(nolock)   WHERE DESCRIPCION LIKE '%CAJA%'", "CODIGO", "",
         "CAJA", 3},
        {"VT_MAPINFO_CALLES", "SAN", false, "", false, true,
         "SELECT top 1000  STREET  FROM VT_MAPINFO_CALLES  with(nolock)   WHERE  STREET  LIKE '%SAN%'", "STREET", "", "SAN",
         0},
        {"MAPINFO_LOCALIDADES", "", false, "", false, true,
         "SELECT top 1000  LOCALIDAD,PARTIDO,Cod_postal FROM MAPINFO_LOCALIDADES  with(nolock) ", "LOCALIDAD", "", "", 0},
        {"V_MA_EMAIL", "AL", false, "", false, true,
         "SELECT top 1000 Evento FROM V_MA_EMAIL  with(nolock) WHERE Evento LIKE '%AL%'", "EVENTO", "", "AL", 0},
        {"v_ta_tecnicos", "", false, "", false, true, "SELECT top 1000 NOMBRE,IDTECNICO FROM v_ta_tecnicos with(nolock)  ",
         "IDTECNICO", "", "", 0},
        {"V_TA_VENDEDORES", "VEND", false, "", false, true,
         "SELECT top 1000 NOMBRE,IDVENDEDOR FROM V_TA_VENDEDORES with(nolock)    WHERE NOMBRE LIKE '%VEND%'", "NOMBRE", "",
         "VEND", 1},
        {"MA_DESTINATARIOS", "DEPO", false, "", false, true,
         "SELECT  Nombre, Domicilio, Cliente + Codigo + Sucursal AS Id From ma_destinatarios WHERE Nombre LIKE '%DEPO%'  ",
         "ID", "", "DEPO", 1},
        {"MA_DESTINATARIOS", "", false, "Cliente = '0001'", false, true,
         "SELECT  Nombre, Domicilio, Cliente + Codigo + Sucursal AS Id From ma_destinatarios  WHERE Cliente = '0001'", "ID",
         "", "", 1},
        {"V_MV_TROPA", "", false, "", false, true,
         "SELECT top 1000 FechaDte,Dte,IdTropa,Patente,Chofer,NroGuia,CuitVendedor,id FROM V_MV_TROPA  with(nolock) ", "DTE",
         "DTE|id", "", 0},
        {"V_MV_TROPA", "12", false, "", false, true,
         "SELECT top 1000 FechaDte,Dte,IdTropa,Patente,Chofer,NroGuia,CuitVendedor, id FROM V_MV_TROPA  with(nolock) WHERE "
         "DTe LIKE '%12%'",
         "DTE", "DTE|id", "12", 0},
        // Articles: anywhere (the caller's blanks become "%"), at the start, the list, the picture
        // (its blank trimmed with the price columns).
        {"V_MA_ARTICULOS", "ARROZ FINO", false, "", false, true,
         "SELECT top 1000 V_MA_ARTICULOS.DESCRIPCION,V_MA_ARTICULOS.IDARTICULO FROM V_MA_ARTICULOS with(nolock)   WHERE "
         "V_MA_ARTICULOS.DESCRIPCION LIKE '%ARROZ%FINO%' ",
         "IDARTICULO", "", "ARROZ%FINO", 1},
        {"V_MA_Articulos", "ARTICULO C", false, "", false, false,
         "SELECT top 1000 V_MA_ARTICULOS.DESCRIPCION,V_MA_ARTICULOS.IDARTICULO FROM V_MA_Articulos  with(nolock)  WHERE "
         "V_MA_ARTICULOS.DESCRIPCION LIKE 'ARTICULO C%' ",
         "IDARTICULO", "", "ARTICULO C", 1},
        {"V_MA_ARTICULOS", "", false, "IDLISTA = '   1'", true, true,
         "SELECT top 1000 V_MA_ARTICULOS.DESCRIPCION,V_MA_ARTICULOS.IDARTICULO,RutaImagen FROM V_MA_ARTICULOS  "
         "with(nolock)  LEFT OUTER JOIN V_MA_Precios ON V_MA_ARTICULOS.IdArticulo = V_MA_Precios.IdArticulo  where "
         "IDLISTA = '   1'",
         "IDARTICULO", "", "", 2},
        // Exclude-suspended: the id is searched, the condition is SUSPENDIDO = 0 alone, the price
        // join stays.
        {"V_MA_ARTICULOS", "10", true, "IDLISTA = '   1'", false, true,
         "SELECT top 1000 V_MA_ARTICULOS.DESCRIPCION,V_MA_ARTICULOS.IDARTICULO FROM V_MA_ARTICULOS with(nolock)   LEFT "
         "OUTER JOIN V_MA_Precios ON V_MA_ARTICULOS.IdArticulo = V_MA_Precios.IdArticulo  WHERE IdArticulo LIKE '%10%'  AND "
         "SUSPENDIDO = 0",
         "IDARTICULO", "", "10", -1},
        {"V_MA_ARTICULOS", "10 ", true, "", false, false,
         "SELECT top 1000 V_MA_ARTICULOS.DESCRIPCION,V_MA_ARTICULOS.IDARTICULO FROM V_MA_ARTICULOS  with(nolock)  WHERE "
         "IdArticulo LIKE '10%'  AND SUSPENDIDO = 0",
         "IDARTICULO", "", "10 ", 0},  // the ids are right-justified: none begins with 10
        // The stock view in small letters: the joined statement, the depot in the join, the
        // caller's text kept.
        {"stk_ma_articulos", "arroz fino", false, "(Deposito = '   1')", false, true,
         "SELECT TOP 1000 A.DESCRIPCION,A.IDARTICULO,S.IdDeposito AS Deposito FROM V_MA_ARTICULOS A WITH(NOLOCK)  LEFT "
         "JOIN Stk_Stock_UDKG S WITH(NOEXPAND) ON A.IDARTICULO = S.IDArticulo AND (S.IdDeposito = '   1') WHERE "
         "A.DESCRIPCION LIKE '%arroz%fino%'",
         "IDARTICULO", "", "arroz fino", 1},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.tabla + std::string(" '") + k.texto + "'");
        // Each case also sets the limit back to "1000".
        Ajustes(k.imagen, k.like);
        // Cleared so the size check counts only this case's request.
        pedidos.clear();
        const QString tabla = k.tabla;
        // Unlike in Llamar, r2–r4 start empty here; only r1 is checked.
        QString texto = k.texto, r1 = "R1", r2, r3, r4;
        SubConsultaLike(tabla, texto, r1, 0, k.excluir, k.condicion, r2, r3, r4);
        ASSERT_EQ(pedidos.size(), 1u);
        EXPECT_EQ(tabla, k.tabla);
        EXPECT_EQ(Sql().toStdString(), k.sql);
        EXPECT_EQ(pedidos.back().CampoDevuelto, k.clave);
        EXPECT_EQ(pedidos.back().CmpsDevueltos.join('|'), k.devueltos);
        // These lookups never put a key, a condition or the tree flag into the request; everything
        // is in the statement.
        EXPECT_TRUE(pedidos.back().Clave.isEmpty() && pedidos.back().Where.isEmpty() && !pedidos.back().Arbol);
        // Only the anywhere-matching V_MA_ARTICULOS case rewrites the caller's text, turning its
        // blank into "%".
        EXPECT_EQ(texto, k.texto == QString("ARROZ FINO") ? "ARROZ%FINO" : k.texto);
        EXPECT_EQ(r1, "");  // cancelled
        // The rows are counted on the statement as the engine would send it, not on the raw text.
        const QStringList filas = Filas(Sql());
        if (k.filas < 0) EXPECT_TRUE(filas.value(0).startsWith("error")) << filas.join('\n').toStdString();
        else EXPECT_EQ(filas.size(), k.filas) << filas.join('\n').toStdString();
    }
    // Every case set the limit to "1000", so the global ends at 1000.
    EXPECT_EQ(gTopConsArt, 1000);
}

TEST_F(SubConsulta, TitulosYLimiteDeFilas) {
    gTituloClientes = "Clientes";
    gTituloProveedores = "Proveedores";
    // A text that is just the clients' or the suppliers' title, in any letter case, is cleared,
    // and no LIKE is added, so the whole table is listed.
    for (const char* titulo : {"CLIENTES", "proveedores"}) {
        Llamada l = Llamar("MA_CUENTAS", titulo);
        EXPECT_EQ(l.texto, "");
        EXPECT_EQ(Sql(), "SELECT top 1000 DESCRIPCION,CODIGO FROM MA_CUENTAS  with(nolock) ");
    }
    EXPECT_EQ(Llamar("MA_CUENTAS", " Clientes").texto, " Clientes");  // not trimmed

    // " 250" with a leading blank gives 250. Letters after the number are dropped, so "13.5x" is
    // read as 13.5 and rounded half to even to 14; "12.5" gives 12. The value read is kept in
    // gTopConsArt.
    const std::pair<const char*, int> casos[] = {{"", 1000}, {" ", 1000}, {"0", 1000}, {"abc", 1000},
                                                 {" 250", 250}, {"12.5", 12}, {"13.5x", 14}};
    for (const auto& [valor, n] : casos) {
        SCOPED_TRACE(valor);
        Ajustes(false, true, valor);
        Llamar("MA_CUENTAS", "");
        EXPECT_EQ(gTopConsArt, n);
        EXPECT_TRUE(Sql().startsWith(QString("SELECT top %1 DESCRIPCION").arg(n))) << Sql().toStdString();
    }
    // With no TopConsArt row, the limit falls back to 1000.
    Ejecutar("DELETE FROM TA_CONFIGURACION WHERE CLAVE = 'TopConsArt'");
    Llamar("MA_CUENTAS", "");
    EXPECT_EQ(gTopConsArt, 1000);
}

// The limit is a 32-bit number: at and beside its bounds it is taken; past them the overflow
// goes to the routine's error box, where Abort ends the lookup and Ignore keeps the last limit.
TEST_F(SubConsulta, LimiteDeFilasEnLosBordesDe32Bits) {
    struct Caso {
        const char* valor;
        std::optional<qint32> n;  // nothing: the overflow
    };
    // -2147483648 is written as -2147483647 - 1 because the literal 2147483648 does not fit an int
    // before it is negated. 2147483647.4 rounds to the maximum, while 2147483647.5 rounds past it.
    // "0" and "mil" fall back to 1000 without any box.
    const Caso casos[] = {{"2147483647", 2147483647}, {"2147483647.4", 2147483647}, {"2147483647.5", {}},
                          {"2147483648", {}},         {"99999999999", {}},          {"1e12", {}},
                          {"-5", -5},                 {"-2147483648", -2147483647 - 1},
                          {"-2147483649", {}},        {"0", 1000},                  {"mil", 1000}};
    // The box title is the executable name followed by the routine's name and " - 2 ".
    const QString titulo = Sistema::NombreEjecutable() + " - SubConsultaLike Aviso al operador!!! - 2 ";
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.valor);
        // Each case first sets a limit of 250 through a normal call, so the limit that Ignore
        // keeps is known.
        Ajustes(false, true, "250");
        Llamar("MA_CUENTAS", "");
        ASSERT_EQ(gTopConsArt, 250);
        Ajustes(false, true, k.valor);
        pedidos.clear();
        DialogosGuion d;
        if (k.n) {
            const Llamada l = Llamar("MA_CUENTAS", "");
            EXPECT_EQ(gTopConsArt, *k.n);
            EXPECT_EQ(Sql(), QString("SELECT top %1 DESCRIPCION,CODIGO FROM MA_CUENTAS  with(nolock) ").arg(*k.n));
            EXPECT_EQ(l.r1, "");
            EXPECT_TRUE(d.Mostrados().empty());
            continue;
        }
        // On Abort, no request is sent, r1 keeps "R1" and gTopConsArt stays 250.
        d.EsperaMsgBox(vbAbort, "Ha ocurrido el Siguiente Error (6) Desbordamiento", titulo);
        const Llamada l = Llamar("MA_CUENTAS", "");
        // The scripted overflow box was consumed.
        EXPECT_EQ(d.Pendientes(), 0);
        EXPECT_TRUE(pedidos.empty());
        EXPECT_EQ(l.r1, "R1");
        EXPECT_EQ(gTopConsArt, 250);
        // On Ignore, the routine goes on with the previous limit, 250, and sends its statement.
        d.EsperaMsgBox(vbIgnore, "Ha ocurrido el Siguiente Error (6) Desbordamiento", titulo);
        Llamar("MA_CUENTAS", "");
        EXPECT_EQ(d.Pendientes(), 0);
        EXPECT_EQ(Sql(), "SELECT top 250 DESCRIPCION,CODIGO FROM MA_CUENTAS  with(nolock) ");
    }
}

// The WHERE is built from the mask's condition, then the caller's, then Dada_De_Baja = 0 for
// clients, joined by " and ". A mask condition made only of blanks counts as none. For suppliers,
// Dada_De_Baja = 0 appears only when the caller's condition is blank, as " " shows.
TEST_F(SubConsulta, CondicionDeLaMascaraYDeLaFamilia) {
    Mascaras({Mascara("VT_CLIENTES", "|RAZON_SOCIAL|CODIGO|", "CONTACTO IS NOT NULL"),
              Mascara("VT_PROVEEDORES", "|RAZON_SOCIAL|CODIGO|", "  "),
              Mascara("MA_CUENTAS", "|DESCRIPCION|CODIGO|", "TITULO = 0")});
    // The VT_CLIENTES mask here has two columns; CONTACTO leaves the column list but can still be
    // used in its condition.
    const char* const base = "SELECT top 1000 RAZON_SOCIAL,CODIGO FROM VT_CLIENTES with(nolock)   WHERE ";
    struct Caso {
        const char* tabla;
        const char* condicion;
        QString sql;
    };
    const Caso casos[] = {
        {"VT_CLIENTES", "", QString(base) + "CONTACTO IS NOT NULL and Dada_De_Baja = 0"},
        {"VT_CLIENTES", "CODIGO > '1'", QString(base) + "CONTACTO IS NOT NULL and CODIGO > '1' and Dada_De_Baja = 0"},
        {"VT_PROVEEDORES", "CODIGO > '1'",
         "SELECT top 1000 RAZON_SOCIAL,CODIGO FROM VT_PROVEEDORES  with(nolock)  WHERE CODIGO > '1'"},
        {"VT_PROVEEDORES", " ", "SELECT top 1000 RAZON_SOCIAL,CODIGO FROM VT_PROVEEDORES  with(nolock)  WHERE Dada_De_Baja = 0"},
        {"MA_CUENTAS", "", "SELECT top 1000 DESCRIPCION,CODIGO FROM MA_CUENTAS  with(nolock)  WHERE TITULO = 0"},
        {"MA_CUENTAS", "CODIGO > '1'",
         "SELECT top 1000 DESCRIPCION,CODIGO FROM MA_CUENTAS  with(nolock)  WHERE TITULO = 0 and CODIGO > '1'"},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.tabla + std::string(" ") + k.condicion);
        Llamar(k.tabla, "", false, k.condicion);
        EXPECT_EQ(Sql(), k.sql);
        // Each built statement must also run on the demo copy without error.
        EXPECT_FALSE(Filas(Sql()).value(0).startsWith("error"));
    }
}

TEST_F(SubConsulta, ArticulosDescripcionesYClaveExigida) {
    // A three-column article mask replaces the defaults.
    Mascaras({Mascara("V_MA_ARTICULOS", "|DESCRIPCION|IDARTICULO|DescMarca|")});
    // A column of descriptions keeps the plain query over the stock view as the caller named it.
    Llamada l = Llamar("STK_MA_ARTICULOS", "queso", false, "(Deposito = '   1')");
    EXPECT_EQ(Sql(),
              "SELECT top 1000 STK_MA_ARTICULOS.DESCRIPCION,STK_MA_ARTICULOS.IDARTICULO,STK_MA_ARTICULOS.DescMarca,Deposito "
              "FROM STK_MA_ARTICULOS with(nolock)   WHERE STK_MA_ARTICULOS.DESCRIPCION LIKE '%queso%'  AND (Deposito = '   1')");
    // Only QUESO POR KILO matches "queso" in depot 1.
    EXPECT_EQ(Filas(Sql()), QStringList{"QUESO POR KILO"});

    // The key text required: blanks show the message and list nothing.
    gExigeClaveConsultaLike = true;
    pedidos.clear();
    DialogosGuion d;
    d.EsperaMsgBox(vbOK,
                   "Atencion, por la gran cantidad de Articulos existentes al consultar se debe ingresar al menos parte "
                   "de la clave...",
                   "Aviso al Operador");
    l = Llamar("V_MA_ARTICULOS", "   ");
    EXPECT_TRUE(pedidos.empty());
    EXPECT_EQ(l.r1, "R1");
    ASSERT_FALSE(d.Mostrados().empty());
    // The notice uses the question icon with only an OK button.
    EXPECT_EQ(d.Mostrados().back().botones, vbQuestion | vbOKOnly);
    gExigeClaveConsultaLike = false;
    // With the flag cleared, blanks are searched: the three blanks become "%%%", and inside the
    // surrounding "%…%" that gives '%%%%%', which matches every article. The demo copy has 7.
    Llamar("V_MA_ARTICULOS", "   ");
    EXPECT_EQ(Sql(), "SELECT top 1000 V_MA_ARTICULOS.DESCRIPCION,V_MA_ARTICULOS.IDARTICULO,V_MA_ARTICULOS.DescMarca FROM "
                     "V_MA_ARTICULOS with(nolock)   WHERE V_MA_ARTICULOS.DESCRIPCION LIKE '%%%%%' ");
    EXPECT_EQ(Filas(Sql()).size(), 7);
}

TEST_F(SubConsulta, LoQueDevuelveCadaFamilia) {
    // Recipients: the 26-character key cut by position.
    respuesta = RespuestaConsulta::Elegida(Variant("   1DEST000000000001SUC001"), {});
    Llamada l = Llamar("MA_DESTINATARIOS", "");
    EXPECT_EQ(l.r1, "DEST000000000001");
    EXPECT_EQ(l.r2, "SUC001");
    EXPECT_EQ(l.r3, "");
    EXPECT_EQ(l.r4, "1");
    // A cancelled recipient choice empties r1 and leaves r2–r4 as they were.
    respuesta = RespuestaConsulta::Cancelada();
    l = Llamar("MA_DESTINATARIOS", "");
    EXPECT_EQ(l.r1, "");
    EXPECT_EQ((QStringList{l.r2, l.r3, l.r4}), (QStringList{"R2", "R3", "R4"}));

    // Livestock: the mask is added within the first call and used by it, once; DTE and id back.
    respuesta = RespuestaConsulta::Elegida(Variant(" DTE-7 "), {Variant("DTE-7"), Variant(7)});
    // The chosen " DTE-7 " comes back trimmed in r1, and the second returned value, 7, goes to r2
    // as text.
    l = Llamar("v_mv_tropa", "");
    EXPECT_EQ(Sql(), "SELECT top 1000 FechaDte,Dte,IdTropa,Patente,Chofer,NroGuia,CuitVendedor,id FROM v_mv_tropa  "
                     "with(nolock) ");
    EXPECT_EQ(l.r1, "DTE-7");
    EXPECT_EQ(l.r2, "7");
    Llamar("V_MV_TROPA", "");
    // Eleven default masks plus the livestock mask added by the first call make 12 records. The
    // later call, spelling the name in upper case, found that mask and added none.
    EXPECT_EQ(QFile(gConsultas().gRutaMascaraConsultas).size(), 12 * MascaraConsulta::kLargoRegistro);
    respuesta = RespuestaConsulta::Elegida(Variant("DTE-8"), {Variant("DTE-8")});
    l = Llamar("V_MV_TROPA", "");
    // Only one value came back.
    EXPECT_EQ(l.r2, "R2");  // no id column came back

    // A table of no family: the mask's first column.
    respuesta = RespuestaConsulta::Elegida(Variant("VENDEDOR DEMO "), {});
    l = Llamar("V_TA_VENDEDORES", "");
    EXPECT_EQ(pedidos.back().CampoDevuelto, "NOMBRE");
    EXPECT_EQ(l.r1, "VENDEDOR DEMO");
    // The vendors lookup clears the returned-field names that the livestock lookups had set.
    EXPECT_TRUE(gConsultas().CmpsDevueltos.isEmpty());
}

// Without a masks file, clients show a critical notice and then list every column and row,
// ignoring both the text and the condition; the chosen key comes back trimmed. The other families
// show the notice with their own name, V_TA_BANCOS with the table name itself, and send no
// request.
TEST_F(SubConsulta, SinColumnasElAviso) {
    QFile::remove(gConsultas().gRutaMascaraConsultas);
    const QString aviso = "No hay seleccionados campos personalizados para la consulta de ";
    // Clients: the notice, then every client listed, and the choice comes back.
    {
        DialogosGuion d;
        d.EsperaMsgBox(vbOK, aviso + "Clientes", "Aviso al Operador");
        respuesta = RespuestaConsulta::Elegida(Variant("  1101 "), {});
        Llamada l = Llamar("VT_CLIENTES", "PEREZ", false, "CODIGO > '1'");
        EXPECT_EQ(Sql(), "SELECT top 1000 * FROM VT_CLIENTES  with(nolock) ");
        EXPECT_EQ(l.r1, "1101");
        ASSERT_FALSE(d.Mostrados().empty());
        // The icon is critical with OK only, unlike the question icon of the required-key notice.
        EXPECT_EQ(d.Mostrados().back().botones, vbCritical | vbOKOnly);
    }
    const std::pair<const char*, const char*> casos[] = {
        {"VT_PROVEEDORES", "Proveedores"}, {"MA_CONTACTOS", "Contactos"}, {"MA_CUENTAS", "Cuentas"},
        {"V_TA_TECNICOS", "Tecnicos"},     {"V_MV_TROPA", "Tropas"},      {"V_TA_BANCOS", "V_TA_BANCOS"}};
    for (const auto& [tabla, nombre] : casos) {
        SCOPED_TRACE(tabla);
        DialogosGuion d;
        d.EsperaMsgBox(vbOK, aviso + nombre, "Aviso al Operador");
        pedidos.clear();
        const Llamada l = Llamar(tabla, "X");
        EXPECT_TRUE(pedidos.empty());
        EXPECT_EQ(l.r1, "R1");
        // Nothing was chosen, so r1 and r2 keep their starting values.
        EXPECT_EQ(l.r2, "R2");
    }
    // The livestock names stay for the engine's next lookup.
    EXPECT_EQ(gConsultas().CmpsDevueltos, (QStringList{"DTE", "id"}));
    // Streets, localities and e-mail events use their defaults; articles list every column.
    Llamar("V_MA_EMAIL", "");
    // The e-mail view keeps its Evento column even without masks.
    EXPECT_EQ(Sql(), "SELECT top 1000 Evento FROM V_MA_EMAIL  with(nolock) ");
    Llamar("V_MA_ARTICULOS", "");
    EXPECT_EQ(Sql(), "SELECT top 1000 * FROM V_MA_ARTICULOS  with(nolock) ");
}

// A single quote in the search text is doubled in every family's statement, and each statement
// still finds the inserted "D'ORO" row from the lower-case text " d'or ", blanks included.
TEST_F(SubConsulta, UnaComillaEnCadaFamiliaEncuentraSuFila) {
    Ejecutar("INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION, TipoVista, Dada_De_Baja) VALUES "
             "('9000001', 'CLIENTE D''ORO', 'CL', 0), ('9000002', 'PROVEEDOR D''ORO', 'PR', 0)");
    Ejecutar("INSERT INTO MA_CONTACTOS (idContacto, Nombre_y_Apellido) VALUES (9, 'JUAN D''ORO')");
    Ejecutar("INSERT INTO MAPINFO_CALLES (STREET) VALUES ('CALLE D''ORO')");
    Ejecutar("INSERT INTO MAPINFO_LOCALIDADES (LOCALIDAD, PARTIDO) VALUES ('VILLA D''ORO', 'P')");
    Ejecutar("INSERT INTO MA_DESTINATARIOS (Cliente, Codigo, Sucursal, Nombre) VALUES ('0002', 'D2', 'S2', "
             "'CASA D''ORO')");
    Ejecutar("INSERT INTO V_MA_EMAIL (Evento) VALUES ('EVENTO D''ORO')");
    Ejecutar("INSERT INTO V_MV_TROPA (Dte) VALUES ('DTE D''ORO')");
    Ejecutar("INSERT INTO V_TA_Tecnicos (IDTecnico, NOMBRE) VALUES ('   9', 'TECNICO D''ORO')");
    Ejecutar("INSERT INTO V_TA_VENDEDORES (idvendedor, NOMBRE) VALUES ('   9', 'VENDEDOR D''ORO')");
    Ejecutar("INSERT INTO V_MA_ARTICULOS (IDARTICULO, DESCRIPCION, SUSPENDIDO) VALUES ('ART-D''ORO', "
             "'ARTICULO D''ORO', 0)");
    const std::pair<const char*, bool> casos[] = {
        {"VT_CLIENTES", false},       {"VT_PROVEEDORES", false}, {"MA_CONTACTOS", false},
        {"MA_CUENTAS", false},        {"VT_MAPINFO_CALLES", false}, {"MAPINFO_LOCALIDADES", false},
        {"MA_DESTINATARIOS", false},  {"V_MA_EMAIL", false},     {"V_MV_TROPA", false},
        {"V_TA_TECNICOS", false},     {"V_TA_VENDEDORES", false}, {"V_MA_ARTICULOS", false},
        {"V_MA_ARTICULOS", true},     {"STK_MA_ARTICULOS", false}};
    for (const auto& [tabla, excluir] : casos) {
        SCOPED_TRACE(tabla + std::string(excluir ? " excluding" : ""));
        Llamar(tabla, " d'or ", excluir);
        EXPECT_TRUE(Sql().contains("d''or")) << Sql().toStdString();
        // The livestock view lists FechaDte as its first column, not Dte, so for it any row is
        // accepted: every text contains "".
        const QString fila = tabla == QString("V_MV_TROPA") ? "" : "D'ORO";
        const QStringList filas = Filas(Sql());
        ASSERT_FALSE(filas.isEmpty());
        for (const QString& f : filas) EXPECT_TRUE(f.contains(fila)) << f.toStdString();
    }
}

TEST_F(SubConsulta, UnErrorMuestraElDialogoDeLaRutina) {
    // A masks "file" that cannot be read: the error dialog names the routine; Abort leaves.
    QFile::remove(gConsultas().gRutaMascaraConsultas);
    // A directory at the masks path cannot be read as a file.
    ASSERT_TRUE(QDir().mkpath(gConsultas().gRutaMascaraConsultas));
    DialogosGuion d;
    d.EsperaMsgBoxCon(vbAbort, "");
    const Llamada l = Llamar("MA_CUENTAS", "CAJA");
    EXPECT_TRUE(pedidos.empty());
    EXPECT_EQ(l.r1, "R1");
    ASSERT_FALSE(d.Mostrados().empty());
    // As with the overflow box, the error box's title names the routine.
    EXPECT_TRUE(d.Mostrados().back().titulo.contains("SubConsultaLike")) << d.Mostrados().back().titulo.toStdString();
}

// The real list dialog, no handler: the suspended article is not listed and Aceptar leaves the
// chosen id in the engine.
TEST_F(SubConsulta, DeExtremoAExtremoConLaListaReal) {
    // With the handler removed, the real Lib_FrmCons3 opens.
    Lib_ClsCons3::InstalarManejador(nullptr);
    // The engine is given the demo copy's connection string.
    gConsultas().gConnString = gDbPrincipal().gConnString;
    DialogosGuion d;
    QStringList listados;
    d.EsperaForma("Lib_FrmCons3", [&](QDialog& forma) {
        auto& f = dynamic_cast<Lib_FrmCons3&>(forma);
        f.show();
        for (int i = 0; i < f.ListView1->topLevelItemCount(); ++i) listados << f.ListView1->topLevelItem(i)->text(0);
        f.ListView1->setFocus();
        QTest::keyClick(f.ListView1, Qt::Key_Home);
        // The selection moves down from the first row until the wanted one is selected. The loop
        // is bounded by the number of listed rows, and it stops if nothing is selected.
        for (int i = 0; i < listados.size() && f.Seleccionada() && f.Seleccionada()->text(0) != "ARTICULO CON LETRAS"; ++i)
            QTest::keyClick(f.ListView1, Qt::Key_Down);
        QTest::keyClick(f.ListView1, Qt::Key_Return);
        return int(f.result());
    });
    QString texto = "0", resultado, r2, r3, r4;
    // excluir is set, so the suspended article must not be listed.
    SubConsultaLike("V_MA_Articulos", texto, resultado, 0, true, {}, r2, r3, r4);
    EXPECT_TRUE(listados.contains("ARTICULO CON LETRAS")) << listados.join('|').toStdString();
    EXPECT_FALSE(listados.contains("ARTICULO SUSPENDIDO"));
    // The chosen id ends up both in the engine's ValorDevuelto and in resultado.
    EXPECT_EQ(gConsultas().ValorDevuelto, Variant("ABC-01"));
    EXPECT_EQ(resultado, "ABC-01");
}
}  // namespace
