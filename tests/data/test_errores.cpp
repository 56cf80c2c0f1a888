// The error dialogs, their VLERR.LOG lines and the error model.
#include "data/DB_Dll.h"
#include "data/ModGlobal.h"
#include "TemporalDePrueba.h"

#include "support/CarpetaTemporal.h"
#include "support/DialogosGuion.h"
#include "support/EstadoLimpio.h"
#include "platform/Conversiones.h"
#include "platform/Reloj.h"
#include "platform/Sistema.h"
#include "platform/Texto1252.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {
// Builds an error record from a number, a description and a source. The expected dialog titles
// start with that source, so the default source leads the title of every test that does not pass
// one.
ado::Error Err(long n, const QString& d, const QString& fuente = "Fondero") {
    ado::Error e;
    e.Number = n;
    e.Description = d;
    e.Source = fuente;
    return e;
}

// InformarError writes its log to this path: VLERR.LOG inside the platform's temporary folder. The
// tests read it back from here.
QString RutaTemporalLog() { return QDir(Sistema::CarpetaTemporal()).filePath("VLERR.LOG"); }

class ErroresTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A fixed clock makes the timestamp at the start of each log line predictable. The
        // expected line shows it written month first, then day and year, with a 24-hour time.
        Reloj::InstalarAhora([] { return QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9)); });
        // Removing any earlier log means each test sees only the lines it wrote itself.
        QFile::remove(RutaTemporalLog());
    }
    // Removed again so that no log is left behind for other suites.
    void TearDown() override { QFile::remove(RutaTemporalLog()); }
    // Reads the file as Windows-1252 lines. A missing or unreadable file gives an empty list, not
    // a failure, so the zero-number test checks that the file exists separately.
    QStringList Lineas(const QString& ruta) { return Texto1252::LeerLineas(ruta).value_or(QStringList()); }
    EstadoLimpio estado_;
    TemporalDePrueba temporal_;  // VLERR.LOG of its own
};
}  // namespace

// The routine name appears as " - Cfg" both in the title and in the log. The blanks around the
// description are not carried into the message, as the expected texts show.
TEST_F(ErroresTest, InformarErrorConRutinaYReintentar) {
    DialogosGuion d;
    d.EsperaMsgBox(vbRetry, "Ha ocurrido el Siguiente Error (91) Variable de objeto no establecida",
                   "Fondero - Cfg Aviso al operador!!! - 2 ");
    // The return value is the scripted answer (retry, 4). The buttons value 18 reaches the dialog
    // unchanged, as the next line checks.
    EXPECT_EQ(InformarError(Err(91, " Variable de objeto no establecida "), 18, "Cfg"), 4);
    EXPECT_EQ(d.Mostrados().at(0).botones, 18);
    const QStringList l = Lineas(RutaTemporalLog());
    ASSERT_EQ(l.size(), 1);
    // Log format: timestamp, "Rutina:", routine, "Mensaje", message, "Respondio :", then the name
    // of the answer. InformarError writes these words without accents.
    EXPECT_EQ(l[0].toStdString(), "03-05-2024 14:07:09 Rutina: - Cfg Mensaje Ha ocurrido el Siguiente Error (91) "
                                  "Variable de objeto no establecida Respondio : Reintentar");
}

// Without a routine the title has no " - " part, and the log's routine field is empty, which
// leaves two blanks after "Rutina:". The negative provider number prints as signed decimal.
TEST_F(ErroresTest, SinRutinaNumeroNegativoYSi) {
    DialogosGuion d;
    d.EsperaMsgBox(vbYes, "Ha ocurrido el Siguiente Error (-2147467259) Falla", "Prov Aviso al operador!!! - 2 ");
    // The answer Yes to a yes/no prompt comes back as 6.
    EXPECT_EQ(InformarError(Err(ado::E_FAIL_PROVEEDOR, "Falla", "Prov"), vbYesNo), 6);
    const QStringList l = Lineas(RutaTemporalLog());
    ASSERT_EQ(l.size(), 1);
    EXPECT_TRUE(l[0].endsWith(" Rutina:  Mensaje Ha ocurrido el Siguiente Error (-2147467259) Falla Respondio : Si"))
        << l[0].toStdString();
}

// The script holds no dialog, so any prompt would be unexpected. Number 0 shows nothing and
// returns 0, yet the log file is still created, with no lines.
TEST_F(ErroresTest, NumeroCeroNoMuestraNadaPeroCreaElLog) {
    DialogosGuion d;
    EXPECT_EQ(InformarError(Err(0, "nada")), 0);
    EXPECT_TRUE(QFile::exists(RutaTemporalLog()));
    EXPECT_TRUE(Lineas(RutaTemporalLog()).isEmpty());
}

TEST_F(ErroresTest, ElLogNoSigueEnlaces) {
    CarpetaTemporal t;
    const QString destino = t.Archivo("ajeno.txt");
    ASSERT_TRUE(Texto1252::EscribirTexto(destino, "ajeno\r\n"));
    // Puts a symbolic link at the log path that points to another file. After the call, that file
    // still holds only its own line, so nothing was written through the link.
    ASSERT_TRUE(QFile::link(destino, RutaTemporalLog()));
    DialogosGuion d;
    d.EsperaMsgBox(vbAbort);
    EXPECT_EQ(InformarError(Err(5, "x")), 3);  // the answer still comes back
    EXPECT_EQ(Lineas(destino), QStringList{"ajeno"});
}

TEST_F(ErroresTest, TratamientoErroresEnSuRutaConAcento) {
    CarpetaTemporal t;
    DB_Dll db;
    // TratamientoErrores logs to gLogErr, and ArchivoErrores reports that same path.
    db.gLogErr = t.Archivo("mi.log");
    EXPECT_EQ(db.ArchivoErrores(), t.Archivo("mi.log"));
    DialogosGuion d;
    d.EsperaMsgBox(vbYes, "Ha ocurrido el Siguiente Error (3021) Sin registro", "ADO - Lee Aviso al operador!!! - 5 ");
    d.EsperaMsgBox(vbIgnore);
    d.EsperaMsgBox(vbOK);
    // The three scripted answers are used in order by the three calls that show a dialog. The
    // routine "Lee" and source "ADO" shape the title.
    EXPECT_EQ(db.TratamientoErrores(Err(3021, "Sin registro", "ADO"), vbYesNo, "Lee"), 6);
    EXPECT_EQ(db.TratamientoErrores(Err(3021, "Sin registro", "ADO")), 5);
    EXPECT_EQ(d.Mostrados().at(1).botones, 18);
    // OK returns 1, and its log line ends with an empty answer name.
    EXPECT_EQ(db.TratamientoErrores(Err(3021, "Sin registro", "ADO"), vbOKOnly), 1);
    // Number 0 returns 0 without a dialog or a log line, so the file keeps three lines.
    EXPECT_EQ(db.TratamientoErrores(Err(0, "Sin registro", "ADO")), 0);
    const QStringList l = Lineas(t.Archivo("mi.log"));
    ASSERT_EQ(l.size(), 3);
    EXPECT_TRUE(l[0].endsWith(" Rutina: - Lee Mensaje Ha ocurrido el Siguiente Error (3021) Sin registro Respondió : Sí"))
        << l[0].toStdString();
    EXPECT_TRUE(l[1].endsWith(" Respondió : Ignorar"));
    EXPECT_TRUE(l[2].endsWith(" Respondió : ")) << l[2].toStdString();
    // Windows-1252 on disk.
    QFile f(t.Archivo("mi.log"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The accented ó must be the single byte 0xF3. A UTF-8 file would hold two bytes there and
    // fail this check.
    EXPECT_TRUE(f.readAll().contains("Respondi\xf3"));
}

TEST_F(ErroresTest, ModeloDeRespuestas) {
    int veces = 0;
    std::vector<int> respuestas = {vbRetry, vbIgnore};
    size_t k = 0;
    // PasoConErrores runs the step and passes any exception to the handler as an error. Retry runs
    // the step again, Ignore ends with true, and the other answers tried below end with false.
    bool seguir = PasoConErrores(
        [&] {
            ++veces;
            // The AdoError carries the record built by Err, so the handler sees number 3021.
            throw ado::AdoError(Err(3021, "x"));
        },
        [&](const ado::Error& e) {
            EXPECT_EQ(e.Number, 3021);
            return respuestas.at(k++);
        });
    EXPECT_TRUE(seguir);  // 5 goes on with the next step
    EXPECT_EQ(veces, 2);  // 4 ran it again
    for (int otra : {vbAbort, vbCancel, vbYes, vbNo, vbOK}) {
        // A std::runtime_error also reaches the handler, and each of these five answers stops the
        // sequence with false.
        EXPECT_FALSE(PasoConErrores([] { throw std::runtime_error("x"); }, [&](const ado::Error&) { return otra; }));
    }
    // A step that throws nothing yields true.
    EXPECT_TRUE(PasoConErrores([] {}, [](const ado::Error&) { return 0; }));
}

// A caught exception keeps the platform's run-time number, so that the dialogs show 6 or 13 and
// not a generic failure; anything else is an invalid call (5).
TEST(ErrorDeExcepcion, ConservaElNumeroDeLaPlataforma) {
    struct Caso {
        std::exception_ptr excepcion;
        long numero;
    };
    // Besides the 6, 13 and 5 described above, a null-use error keeps 94. A thrown int, which is
    // not a std::exception, also falls to 5.
    const Caso casos[] = {
        {std::make_exception_ptr(ErrVb::Desbordamiento()), 6},
        {std::make_exception_ptr(ErrVb::TiposNoCoinciden()), 13},
        {std::make_exception_ptr(ErrVb::UsoDeNull()), 94},
        {std::make_exception_ptr(std::runtime_error("otra")), 5},
        {std::make_exception_ptr(42), 5},
    };
    for (const Caso& c : casos) EXPECT_EQ(ErrorDe(c.excepcion).Number, c.numero);
    try {
        // The exception that CInt raises on non-numeric text maps to 13 and carries a description.
        Conv::CInt(Variant(QStringLiteral("no es un número")));
        // Reached only when CInt returns instead of throwing.
        ADD_FAILURE() << "CInt de un texto no numérico";
    } catch (...) {
        const ado::Error e = ErrorDe(std::current_exception());
        EXPECT_EQ(e.Number, 13);
        EXPECT_FALSE(e.Description.isEmpty());
    }
}
