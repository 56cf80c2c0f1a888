// The article form's rules that need no form, and the web addresses it opens.
#include "articles/DireccionWeb.h"
#include "articles/ReglasArticulo.h"

#include "support/EstadoLimpio.h"

#include <gtest/gtest.h>

using namespace ReglasArticulo;

namespace {
// Prints a QString as its text in double quotes, so a failing comparison of QString values shows
// readable text.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
// Message that ValidarTasaIva gives for a rate outside 0 to 100.
const QString kRango = QStringLiteral("Alicuota de IVA debe ser Mayor o Igual a 0 y menor o igual a 100");
// Message that ValidarTasaIva gives for a rate inside the range that the configuration predicate
// refuses.
const QString kNoHabilitada = QStringLiteral("Alicuota de IVA no habilitada en configuración");
}  // namespace

// Each column name maps to the rule its form field uses, whatever its case ("CODIGO", "utl_p1",
// "cuentaproveedor"); "IdTipo" gives Marca, and columns without a rule give Ninguna.
TEST(ReglasArticulo, RuleByColumn) {
    const std::pair<const char*, Regla> casos[] = {
        {"CODIGO", Regla::CodigoBarra},   {"utl_p1", Regla::Utilidad},         {"TasaIva", Regla::TasaIva},
        {"Costo", Regla::Costo},          {"PRECIO", Regla::Precio},           {"IdUnidad", Regla::Unidad},
        {"IdTipo", Regla::Marca},         {"IdRubro", Regla::Rubro},           {"cuentaproveedor", Regla::Proveedor},
        {"CodigoArtProveedor", Regla::ArticuloProveedor}, {"Descripcion", Regla::Ninguna},
        {"IdArticulo", Regla::Ninguna},   {"IdFamilia", Regla::Ninguna},       {"RutaImagen", Regla::Ninguna},
    };
    // Streaming the column name after the check names the failing case in the report.
    for (const auto& [campo, regla] : casos) EXPECT_EQ(ReglaDe(QString::fromLatin1(campo)), regla) << campo;
    // TablaDe gives the lookup table and key column for rules that point at another table; a rule
    // such as Costo has none, so the optional is empty.
    EXPECT_EQ(TablaDe(Regla::Marca)->Tabla, "v_ta_tipoarticulo");
    EXPECT_EQ(TablaDe(Regla::Rubro)->Columna, "idRubro");
    EXPECT_EQ(TablaDe(Regla::Unidad)->Columna, "idunidad");
    EXPECT_FALSE(TablaDe(Regla::Costo).has_value());
}

// Bad rates first; the configured ones are 21 and 100 here.
TEST(ReglasArticulo, VatRate) {
    EstadoLimpio estado;
    // Only 21 and 100 count as enabled here, so the test does not depend on any stored
    // configuration.
    const auto configurada = [](float t) { return t == 21.0f || t == 100.0f; };
    // The range check comes first: "100.01" and "-1" get the range message, while "27" and "10.5"
    // are in range but not enabled. "0" passes although the predicate refuses it, and empty, blank
    // or non-numeric text gives no message.
    const std::pair<const char*, std::optional<QString>> casos[] = {
        {"100.01", kRango}, {"-1", kRango}, {"27", kNoHabilitada}, {"10.5", kNoHabilitada},
        {"0", std::nullopt}, {"", std::nullopt}, {"   ", std::nullopt}, {"abc", std::nullopt},
        {"21", std::nullopt}, {"100", std::nullopt},
    };
    for (const auto& [texto, mensaje] : casos)
        EXPECT_EQ(ValidarTasaIva(QString::fromLatin1(texto), configurada), mensaje) << texto;
}

// Cost and price allow at most 10 characters: 11 are refused, 10 pass, and an empty text passes;
// the two messages spell the field name differently.
TEST(ReglasArticulo, LengthOfCostAndPrice) {
    EXPECT_EQ(ValidarLargo(Regla::Costo, "12345678901"), "Verifique el campo COSTO, limite 10 caracteres");
    EXPECT_EQ(ValidarLargo(Regla::Precio, "12345678901"), "Verifique el campo precio, limite 10 caracteres");
    EXPECT_FALSE(ValidarLargo(Regla::Costo, "1234567890").has_value());
    EXPECT_FALSE(ValidarLargo(Regla::Precio, "").has_value());
}

TEST(ReglasArticulo, SupplierKindsAndKeyColumns) {
    // "PR" and "CL" count in any case and with a trailing blank; "PRO" fails, so this is not a
    // prefix match.
    for (const char* t : {"PR", "CL", "pr", "cl "}) EXPECT_TRUE(EsProveedor(QString::fromLatin1(t))) << t;
    for (const char* t : {"", "CA", "PRO", "BA"}) EXPECT_FALSE(EsProveedor(QString::fromLatin1(t))) << t;
    // Unit columns give IDUNIDAD, the supplier account and the price policy give CODIGO, and any
    // other name comes back trimmed with its case kept, as " idTipo " gives "idTipo".
    const std::pair<const char*, const char*> claves[] = {
        {"UMCB3", "IDUNIDAD"},  {"ud_stock", "IDUNIDAD"}, {"CuentaProveedor", "CODIGO"},
        {"POLITICAPRECIOS", "CODIGO"}, {"IdRubro", "IdRubro"}, {" idTipo ", "idTipo"},
    };
    for (const auto& [campo, clave] : claves) EXPECT_EQ(ColumnaClave(QString::fromLatin1(campo)), clave) << campo;
}

// Only absolute web addresses are opened; the description goes in as an encoded query value.
TEST(DireccionWeb, OnlyWebAddresses) {
    const char* base = "http://127.0.0.1:8089/google";
    // Traced: blanks at either end are trimmed, inner spaces become "+", "&" becomes %26, "#"
    // becomes %23, "%" becomes %25, "Ñ" goes as its UTF-8 bytes %C3%91, and an empty description
    // still gives "search?q=".
    const std::pair<const char*, const char*> busquedas[] = {
        {"A & B #1", "http://127.0.0.1:8089/google/search?q=A+%26+B+%231"},
        {"  FIDEOS TIRABUZON 500G ", "http://127.0.0.1:8089/google/search?q=FIDEOS+TIRABUZON+500G"},
        {"AÑO 100%", "http://127.0.0.1:8089/google/search?q=A%C3%91O+100%25"},
        {"", "http://127.0.0.1:8089/google/search?q="},
    };
    for (const auto& [descripcion, direccion] : busquedas)
        EXPECT_EQ(DireccionBusqueda(base, QString::fromUtf8(descripcion)), direccion) << descripcion;
    // Any base that is not an absolute http or https address gives an empty result: blank, file, a
    // plain path, a host alone, javascript and ftp.
    for (const char* b : {"", "   ", "file:///tmp", "/usr/bin/xterm", "google.com", "javascript:alert(1)", "ftp://x"})
        EXPECT_EQ(DireccionBusqueda(b, "ARROZ"), "") << b;
    for (const char* d : {"https://tienda.example/oferta?id=3", "HTTP://host"})
        EXPECT_TRUE(EsDireccionWeb(d)) << d;
    for (const char* d : {"", "file:///etc/passwd", "C:\\Windows\\calc.exe", "mailto:a@b", "http://", "oferta"})
        EXPECT_FALSE(EsDireccionWeb(d)) << d;
}
