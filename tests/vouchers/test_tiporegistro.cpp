// The register type of a voucher type on a copy of the demo database.
#include "vouchers/TipoRegistro.h"

#include "demo/BaseDemo.h"
#include "data/DB_Dll.h"
#include "platform/Dialogos.h"
#include "support/CarpetaTemporal.h"
#include "support/DialogosGuion.h"
#include "support/EstadoLimpio.h"
#include "support/ProgramaDemo.h"

#include <gtest/gtest.h>

namespace {

class TipoRegistro : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(demo.Ok()) << demo.Error().toStdString();
        ASSERT_TRUE(AbrirDemo(QStringLiteral("sa"), carpeta.Archivo(QStringLiteral("VLERR.LOG"))));
    }
    void Sql(const QString& sql) { gDbPrincipal().Cnn().Execute(sql); }

    EstadoLimpio estado;
    BaseDemoTemporal demo;
    CarpetaTemporal carpeta;
    DialogosGuion cajas;
};

TEST_F(TipoRegistro, TheJournalOfTheTypeOrFourBlanksWhenThereIsNone) {
    struct Caso { const char* tc; const char* esperado; };
    const Caso casos[] = {
        {"IC", "CAJA"}, {"  IC ", "CAJA"}, {"DBAN", "CAJA"},
        {"NCT", "    "},   // no journal for the type
        {"VEN", "    "},   // its journal BANC is missing from MA_SUBDIARIOS
        {"", "    "}, {"O'X", "    "},
    };
    for (const auto& c : casos) EXPECT_EQ(ObtieneTipoRegCont(c.tc), c.esperado) << c.tc;
}

TEST_F(TipoRegistro, AFailedLookupGivesTheEmptyTextNeverFourBlanks) {
    // The opener reports a query it cannot open; no second box follows.
    Sql("DROP TABLE MA_SUBDIARIOS");
    cajas.EsperaMsgBoxCon(vbAbort, "MA_SUBDIARIOS");
    EXPECT_EQ(ObtieneTipoRegCont("IC"), "");

    // An error of the routine itself goes to the data layer's box naming it; Abort and Ignore
    // both leave with the empty text.
    Sql("DROP TABLE MA_SUBDIARIOSCOMPROBANTES");
    Sql("CREATE TABLE MA_SUBDIARIOSCOMPROBANTES (TC char(4) NOT NULL)");
    Sql("INSERT INTO MA_SUBDIARIOSCOMPROBANTES (TC) VALUES ('  IC')");
    for (int respuesta : {int(vbAbort), int(vbIgnore)}) {
        cajas.EsperaMsgBox(respuesta);
        EXPECT_EQ(ObtieneTipoRegCont("IC"), "");
        EXPECT_TRUE(cajas.Mostrados().back().titulo.contains("ObtieneTipoRegCont$")) << cajas.Mostrados().back().titulo.toStdString();
    }
}

}  // namespace
