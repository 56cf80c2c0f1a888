// The statement-list runner and the save-error message.
#include "BaseDePrueba.h"

#include "platform/Reloj.h"
#include "support/DialogosGuion.h"

#include <QTest>

#include <csignal>
#include <sys/resource.h>

namespace {
struct FilaAux {
    QString sentencia, programa, descripcion;
    long nativo = 0;
    QDateTime momento;
};
}  // namespace

class ScriptTest : public BaseDePrueba {
protected:
    void SetUp() override {
        BaseDePrueba::SetUp();
        gDbPrincipal().gEsAdmin = true;
        Sql("CREATE TABLE T (ID int PRIMARY KEY, NOMBRE varchar(20))");
        Sql("CREATE TABLE H (ID int PRIMARY KEY, T_ID int REFERENCES T(ID))");
        RegistrarGrabaErrorAux([this](const QString& s, const QString& p, long n, const QString& d, const QDateTime& m) {
            aux.push_back({s, p, d, n, m});
            return escribe;
        });
    }
    int Cuenta(const QString& tabla) { return Valor("SELECT COUNT(*) FROM " + tabla).toInt(); }
    std::vector<FilaAux> aux;
    bool escribe = true;  // false: the writer finds the lock held
};

TEST_F(ScriptTest, TextoDelLoteYExito) {
    ListaSentencias l = {"INSERT INTO T VALUES (1, 'a')", "  ", "INSERT INTO T VALUES (2, 'b')", "",
                         "INSERT INTO T VALUES (3, 'c')"};
    ResultadoScript r;
    r.TextoError = "previo";
    GActualizarDatoScript(l, r.Fallo, r.ErrorNativo, false, false, r.TextoEjecutado, r.TextoError, true);
    EXPECT_FALSE(r.Fallo);
    EXPECT_EQ(r.ErrorNativo, 0);
    EXPECT_EQ(r.TextoEjecutado, "BEGIN TRANSACTION \r\r\rINSERT INTO T VALUES (1, 'a')\rINSERT INTO T VALUES (2, 'b')"
                                "\rINSERT INTO T VALUES (3, 'c')\r");
    EXPECT_EQ(r.TextoError, "previo");
    EXPECT_EQ(Cuenta("T"), 3);
    EXPECT_TRUE(aux.empty());
}

TEST_F(ScriptTest, ListaVaciaNoEnviaNada) {
    ResultadoScript r;
    r.ErrorNativo = 99;
    r.TextoEjecutado = "x";
    r.TextoError = "y";
    GActualizarDatoScript({"", "   "}, r.Fallo, r.ErrorNativo, false, false, r.TextoEjecutado, r.TextoError, true);
    EXPECT_FALSE(r.Fallo);
    EXPECT_EQ(r.ErrorNativo, 99);
    EXPECT_EQ(r.TextoEjecutado, "x");
    EXPECT_EQ(r.TextoError, "y");
}

TEST_F(ScriptTest, ListaSinDimensionarVaAlDialogo) {
    DialogosGuion d;
    d.EsperaMsgBoxCon(vbAbort, "(9)", "");
    ResultadoScript r = GActualizarDatoScript({});
    EXPECT_FALSE(r.Fallo);
    EXPECT_TRUE(d.Mostrados().at(0).titulo.contains("GActualizarDatoScript"));
}

TEST_F(ScriptTest, ClaveDuplicadaDeshaceTodo) {
    Sql("INSERT INTO T VALUES (2, 'viejo')");
    const ListaSentencias l = {"INSERT INTO T VALUES (1, 'a')", "INSERT INTO T VALUES (2, 'dup')",
                               "INSERT INTO T VALUES (3, 'c')"};
    {
        DialogosGuion d;
        d.EsperaMsgBoxCon(vbOK, "2627 : ", "Aviso al Operador!");
        ResultadoScript r = GActualizarDatoScript(l, false, false, true);
        EXPECT_TRUE(r.Fallo);
        EXPECT_EQ(r.ErrorNativo, 2627);
        EXPECT_TRUE(r.TextoError.startsWith("2627 : ")) << r.TextoError.toStdString();
        EXPECT_TRUE(r.TextoError.endsWith("\r\n"));
        // The engine reports the key error and the statement's end; the last entry is left out.
        EXPECT_EQ(r.TextoError.count("\r\n"), 1);
        EXPECT_EQ(d.Mostrados().at(0).botones, vbCritical);
        EXPECT_EQ(d.Mostrados().at(0).texto, r.TextoError);
    }
    EXPECT_EQ(Cuenta("T"), 1);
    EXPECT_EQ(gDbPrincipal().Cnn().Errors().Count(), 0);
    ASSERT_EQ(aux.size(), 1u);
    EXPECT_EQ(aux[0].nativo, 2627);
    EXPECT_TRUE(aux[0].sentencia.startsWith("BEGIN TRANSACTION "));
    EXPECT_FALSE(aux[0].descripcion.isEmpty());

    // Let pass: no message, still rolled back, the row with an empty description.
    DialogosGuion d;
    ResultadoScript r = GActualizarDatoScript(l, true, false, true);
    EXPECT_TRUE(r.Fallo);
    EXPECT_EQ(r.ErrorNativo, 2627);
    EXPECT_FALSE(r.TextoError.startsWith("2627"));
    EXPECT_FALSE(r.TextoError.isEmpty());
    EXPECT_EQ(Cuenta("T"), 1);
    ASSERT_EQ(aux.size(), 2u);
    EXPECT_TRUE(aux[1].descripcion.isEmpty());
    // The transaction is over: the next run commits.
    EXPECT_FALSE(GActualizarDatoScript({"INSERT INTO T VALUES (5, 'e')"}).Fallo);
    EXPECT_EQ(Cuenta("T"), 2);
}

// A row the writer cannot put in yet (the lock is held) is tried again by a timer, with no further
// save, while it waits; each try carries the moment the batch failed. Nothing waiting, no timer.
TEST_F(ScriptTest, FilaRetenidaSeReintentaSolaConElMomentoDelFallo) {
    const QDateTime fallo(QDate(2026, 3, 9), QTime(14, 5, 7));
    QDateTime ahora = fallo;
    Reloj::InstalarAhora([&] { return ahora; });
    Sql("INSERT INTO T VALUES (1, 'a')");
    const ListaSentencias dup = {"INSERT INTO T VALUES (1, 'dup')"};
    ASSERT_TRUE(GActualizarDatoScript(dup, false, false, false).Fallo);
    ASSERT_EQ(aux.size(), 1u);
    EXPECT_FALSE(ReintentandoErroresAux());

    escribe = false;
    ASSERT_TRUE(GActualizarDatoScript(dup, false, false, false).Fallo);
    ASSERT_EQ(aux.size(), 2u);
    EXPECT_TRUE(ReintentandoErroresAux());
    ahora = fallo.addSecs(80);
    // Two tries of the timer, each finding the lock held: it is armed again after each.
    EXPECT_TRUE(QTest::qWaitFor([&] { return aux.size() >= 4; }, 30000));
    EXPECT_TRUE(ReintentandoErroresAux());
    escribe = true;
    EXPECT_TRUE(QTest::qWaitFor([&] { return !ReintentandoErroresAux(); }, 30000));
    EXPECT_EQ(EscribirErroresAuxPendientes(), 0u);
    for (size_t i = 1; i < aux.size(); ++i) {
        EXPECT_EQ(aux[i].momento, fallo) << i;
        EXPECT_EQ(aux[i].nativo, 2627) << i;
    }
    const size_t intentos = aux.size();
    EXPECT_FALSE(GActualizarDatoScript({"INSERT INTO T VALUES (2, 'b')"}).Fallo);
    EXPECT_EQ(aux.size(), intentos);
    EXPECT_FALSE(ReintentandoErroresAux());
}

// An error inside a trigger ends the batch and rolls it back in the engine: the run fails with
// that error as with any other, nothing stays, and the next run commits.
TEST_F(ScriptTest, ErrorDentroDeUnTriggerDeshaceTodo) {
    Sql("CREATE TABLE COPIA (ID int PRIMARY KEY)");
    Sql("CREATE TRIGGER TR_T ON T AFTER INSERT AS INSERT INTO COPIA (ID) SELECT i.ID FROM inserted i");
    Sql("INSERT INTO COPIA VALUES (2)");
    DialogosGuion d;
    d.EsperaMsgBoxCon(vbOK, "2627 : ", "Aviso al Operador!");
    ResultadoScript r = GActualizarDatoScript(
        {"INSERT INTO T VALUES (1, 'a')", "INSERT INTO T VALUES (2, 'b')", "INSERT INTO T VALUES (3, 'c')"}, false, false,
        true);
    EXPECT_TRUE(r.Fallo);
    EXPECT_EQ(r.ErrorNativo, 2627);
    EXPECT_EQ(Cuenta("T"), 0);
    EXPECT_EQ(Cuenta("COPIA"), 1);
    ASSERT_EQ(aux.size(), 1u);
    EXPECT_EQ(aux[0].nativo, 2627);
    EXPECT_FALSE(GActualizarDatoScript({"INSERT INTO T VALUES (5, 'e')"}).Fallo);
    EXPECT_EQ(Cuenta("T"), 1);
    EXPECT_EQ(Cuenta("COPIA"), 2);
}

TEST_F(ScriptTest, FilaDelLoteFallidoConElTextoEnviado) {
    // The failed-batch row keeps the batch as the server got it; the output keeps it as built.
    DialogosGuion d;
    d.EsperaMsgBoxCon(vbOK, "2627 : ", "Aviso al Operador!");
    const ResultadoScript r =
        GActualizarDatoScript({"INSERT INTO @Admin_T VALUES (1, 'a')", "INSERT INTO @Admin_T VALUES (1, 'b')"});
    EXPECT_TRUE(r.Fallo);
    EXPECT_TRUE(r.TextoEjecutado.contains("INSERT INTO @Admin_T VALUES (1, 'a')"));
    ASSERT_EQ(aux.size(), 1u);
    EXPECT_EQ(aux[0].sentencia, "BEGIN TRANSACTION \r\r\rINSERT INTO T VALUES (1, 'a')\rINSERT INTO T VALUES (1, 'b')\r");
}

TEST_F(ScriptTest, RestriccionSoloPasaConSuBandera) {
    const ListaSentencias l = {"INSERT INTO T VALUES (1, 'a')", "INSERT INTO H VALUES (1, 99)"};
    {
        DialogosGuion d;
        d.EsperaMsgBoxCon(vbOK, "547 : ", "Aviso al Operador!");
        ResultadoScript r = GActualizarDatoScript(l, true, false, true);
        EXPECT_EQ(r.ErrorNativo, 547);
    }
    {
        DialogosGuion d;
        ResultadoScript r = GActualizarDatoScript(l, false, true, true);
        EXPECT_TRUE(r.Fallo);
        EXPECT_EQ(r.ErrorNativo, 547);
    }
    {
        DialogosGuion d;  // show-message false: nothing shown, the row still written
        ResultadoScript r = GActualizarDatoScript(l, false, false, false);
        EXPECT_TRUE(r.Fallo);
    }
    EXPECT_EQ(Cuenta("T"), 0);
    EXPECT_EQ(aux.size(), 3u);
}

TEST_F(ScriptTest, TruncamientoEsUnFallo) {
    DialogosGuion d;
    d.EsperaMsgBoxCon(vbOK, "8152 : ");
    ResultadoScript r = GActualizarDatoScript({"INSERT INTO T VALUES (1, 'a')",
                                               "INSERT INTO T VALUES (2, 'un nombre demasiado largo para entrar')"});
    EXPECT_TRUE(r.Fallo);
    EXPECT_EQ(r.ErrorNativo, 8152);
    EXPECT_EQ(Cuenta("T"), 0);
}

namespace {
// Files of this process cannot grow past `bytes` while it lives (as on a full disk); a write
// past the limit fails instead of raising the signal that would end the test.
class LimiteDeArchivos {
public:
    explicit LimiteDeArchivos(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &antes_);
        senal_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit r = antes_;
        r.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &r);
    }
    ~LimiteDeArchivos() {
        setrlimit(RLIMIT_FSIZE, &antes_);
        std::signal(SIGXFSZ, senal_);
    }
private:
    rlimit antes_{};
    void (*senal_)(int) = nullptr;
};
}  // namespace

TEST_F(ScriptTest, ConfirmacionFallidaEsUnFallo) {
    // The engine keeps the transaction's pages in memory and writes them at COMMIT: with files
    // that cannot grow, every statement runs and only the COMMIT fails.
    Sql("CREATE TABLE G (ID int PRIMARY KEY, TEXTO varchar(4000))");
    ListaSentencias l;
    for (int i = 1; i <= 100; ++i)
        l.push_back(QStringLiteral("INSERT INTO G VALUES (%1, '%2')").arg(i).arg(QString(3000, QChar(u'a' + i % 26))));
    ResultadoScript r;
    {
        DialogosGuion d;
        d.EsperaMsgBoxCon(vbOK, " : ", "Aviso al Operador!");
        LimiteDeArchivos limite(128 * 1024);
        r = GActualizarDatoScript(l, true, true, true);
    }
    EXPECT_TRUE(r.Fallo);
    EXPECT_NE(r.ErrorNativo, 0);
    EXPECT_TRUE(r.TextoError.startsWith(QString::number(r.ErrorNativo) + " : ")) << r.TextoError.toStdString();
    ASSERT_EQ(aux.size(), 1u);
    EXPECT_EQ(aux[0].nativo, r.ErrorNativo);
    EXPECT_EQ(aux[0].descripcion, r.TextoError);

    // Nothing of it is in the file, and the connection saves again once the file can grow.
    DB_Dll& otra = gDbConsultas();
    Abrir(otra);
    auto rs = otra.Cnn().ExecuteRecordset("SELECT COUNT(*) FROM G");
    EXPECT_EQ(rs->Fields().Item(0).Value().toInt(), 0);
    EXPECT_FALSE(GActualizarDatoScript({l[0], l[1]}).Fallo);
    EXPECT_EQ(Cuenta("G"), 2);
}

TEST_F(ScriptTest, ErrorActualizarDatos) {
    ado::Error conv;
    conv.Number = 3421;
    DialogosGuion d;
    d.EsperaMsgBox(vbOK,
                   "Verifique las siguientes opciones: \r\n\r\n1) Ha ingresado letras donde debe ingresar numeros\r\n\r\n"
                   "2) Debe ingresar una fecha y el formato es incorrecto\r\n\r\nEn el campo: PRECIO",
                   "Error en conversion de datos");
    EXPECT_EQ(ErrorActualizarDatos(conv, "PRECIO"), 0);

    // A duplicate key on the main connection: explained, and the list cleared.
    gDbPrincipal().EjecutaConsultaSQL("INSERT INTO T VALUES (1, 'a')");
    gDbPrincipal().EjecutaConsultaSQL("INSERT INTO T VALUES (1, 'a')");
    ASSERT_GE(gDbPrincipal().Cnn().Errors().Count(), 1);
    const QString desc = gDbPrincipal().Cnn().Errors().Item(0).Description;
    d.EsperaMsgBox(vbOK,
                   "Descripcion del Error: 2627 - " + desc +
                       "\r\n\r\nLa grabacion se ha cancelado... Cambie el campo principal e intente grabar nuevamente",
                   "Clave Duplicada");
    ado::Error otro;
    otro.Number = ado::E_FAIL_PROVEEDOR;
    EXPECT_EQ(ErrorActualizarDatos(otro, "ID"), 0);
    EXPECT_EQ(gDbPrincipal().Cnn().Errors().Count(), 0);

    // A null refused: its own title, and the list cleared.
    Sql("CREATE TABLE N (ID int NOT NULL)");
    gDbPrincipal().EjecutaConsultaSQL("INSERT INTO N VALUES (NULL)");
    ASSERT_GE(gDbPrincipal().Cnn().Errors().Count(), 1);
    ASSERT_EQ(gDbPrincipal().Cnn().Errors().Item(0).NativeError, 515);
    const QString nulo = gDbPrincipal().Cnn().Errors().Item(0).Description;
    d.EsperaMsgBox(vbOK, "Descripcion del Error: 515 - " + nulo, "Error en conversion de datos - NULOS NO PERMITIDO");
    EXPECT_EQ(ErrorActualizarDatos(otro, "ID"), 0);
    EXPECT_EQ(gDbPrincipal().Cnn().Errors().Count(), 0);

    // Anything else: the central dialog's answer.
    d.EsperaMsgBoxCon(vbIgnore, "(13)");
    d.EsperaMsgBoxCon(vbNo, "(13)");
    ado::Error tipos;
    tipos.Number = 13;
    tipos.Description = "No coinciden los tipos";
    EXPECT_EQ(ErrorActualizarDatos(tipos, "X"), 5);
    EXPECT_EQ(ErrorActualizarDatos(tipos, "X"), 0);
}

// Two writers side by side on one database file: each builds its statement in its own pair list
// and runs it on its own connection; values, failures and error lists stay with the one that
// made them.
TEST_F(ScriptTest, DosConexionesNoSeMezclan) {
    DB_Dll& una = gDbPrincipal();
    DB_Dll otra;
    Abrir(otra);
    otra.gEsAdmin = true;
    Sql("INSERT INTO T VALUES (2, 'viejo')");

    CamposValores paresUna, paresOtra;
    ListaSentencias listaUna(1), listaOtra(1);
    AgregarCampoValor(una, paresUna, "ID", "2", "@", true);
    AgregarCampoValor(otra, paresOtra, "ID", "7", "@", true);
    AgregarCampoValor(una, paresUna, "NOMBRE", "dup", "'", false);
    AgregarCampoValor(otra, paresOtra, "NOMBRE", "otra", "'", false);
    ArmarSentenciaSQL(paresUna, listaUna, "T");
    ArmarSentenciaSQL(paresOtra, listaOtra, "T");
    EXPECT_EQ(listaUna, ListaSentencias({"", "INSERT INTO T (ID,NOMBRE) VALUES (2,'dup')", ""}));
    EXPECT_EQ(listaOtra, ListaSentencias({"", "INSERT INTO T (ID,NOMBRE) VALUES (7,'otra')", ""}));
    EXPECT_TRUE(gCamposValores().empty());

    // A failure left unread on one connection is not the other's outcome.
    una.EjecutaConsultaSQL("INSERT INTO T VALUES (2, 'otra vez')");
    ASSERT_GE(una.Cnn().Errors().Count(), 1);
    const ResultadoScript rOtra = GActualizarDatoScript(otra, listaOtra, false, false, false);
    EXPECT_FALSE(rOtra.Fallo);
    EXPECT_EQ(rOtra.ErrorNativo, 0);
    EXPECT_GE(una.Cnn().Errors().Count(), 1);  // still there, for its own reader
    una.Cnn().Errors().Clear();

    // The failing list reads its own error; the other connection's list stays empty.
    const ResultadoScript rUna = GActualizarDatoScript(una, listaUna, false, false, false);
    EXPECT_TRUE(rUna.Fallo);
    EXPECT_EQ(rUna.ErrorNativo, 2627);
    ASSERT_EQ(aux.size(), 1u);
    EXPECT_TRUE(aux[0].sentencia.contains("'dup'"));
    EXPECT_EQ(otra.Cnn().Errors().Count(), 0);
    EXPECT_EQ(Valor("SELECT NOMBRE FROM T WHERE ID = 2").toString(), "viejo");
    EXPECT_EQ(Valor("SELECT NOMBRE FROM T WHERE ID = 7").toString(), "otra");

    // The save-error message reads the connection it is given.
    otra.EjecutaConsultaSQL("INSERT INTO T VALUES (7, 'dup')");
    ado::Error e;
    e.Number = ado::E_FAIL_PROVEEDOR;
    {
        DialogosGuion d;
        d.EsperaMsgBoxCon(vbOK, "", "Clave Duplicada");
        EXPECT_EQ(ErrorActualizarDatos(otra, e, "ID"), 0);
    }
    EXPECT_EQ(otra.Cnn().Errors().Count(), 0);
    DialogosGuion d;
    d.EsperaMsgBoxCon(vbNo, "");  // nothing on the main connection: the central dialog
    EXPECT_EQ(ErrorActualizarDatos(una, e, "ID"), 0);
}

// A condition runs on the list's connection inside its transaction, ahead of the statements.
// True: the list runs and commits whole. False: nothing runs, no message and no record, and the
// transaction is over. An error it raises: rolled back, then the error box, whose Retry asks
// again; any other answer leaves the run failed. A failing statement after it still undoes all.
TEST_F(ScriptTest, CondicionDentroDeLaTransaccion) {
    const ListaSentencias l = {"INSERT INTO T VALUES (1, 'a')", "INSERT INTO T VALUES (2, 'b')"};
    const auto Nivel = [this] { return Valor("SELECT @@TRANCOUNT").toInt(); };
    DialogosGuion d;
    struct Caso {
        const char* nombre;
        std::vector<int> respuestas;  // each time the condition is asked: 1 yes, 0 no, -1 raises
        std::vector<int> caja;        // the error box's answers
        bool fallo;
        int filas;
    };
    const Caso casos[] = {
        {"sí", {1}, {}, false, 2},
        {"no", {0}, {}, true, 0},
        {"error y reintento", {-1, 1}, {vbRetry}, false, 2},
        {"error y anular", {-1}, {vbAbort}, true, 0},
        {"error y omitir", {-1}, {vbIgnore}, true, 0},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        Sql("DELETE FROM T");
        aux.clear();
        for (int r : c.caja) d.EsperaMsgBoxCon(r, "NoExiste");
        size_t pregunta = 0;
        std::vector<int> niveles;
        ResultadoScript r;
        GActualizarDatoScript(gDbPrincipal(), l, r.Fallo, r.ErrorNativo, false, false, r.TextoEjecutado,
                              r.TextoError, true, [&] {
                                  niveles.push_back(Nivel());
                                  EXPECT_EQ(Cuenta("T"), 0);
                                  const int respuesta = c.respuestas.at(pregunta++);
                                  if (respuesta < 0) gDbPrincipal().Cnn().ExecuteRecordset("SELECT * FROM NoExiste");
                                  return respuesta == 1;
                              });
        EXPECT_EQ(pregunta, c.respuestas.size());
        EXPECT_EQ(niveles, std::vector<int>(c.respuestas.size(), 1));
        EXPECT_EQ(r.Fallo, c.fallo);
        EXPECT_EQ(d.Pendientes(), 0);
        EXPECT_EQ(Cuenta("T"), c.filas);
        EXPECT_EQ(Nivel(), 0);
        // A refusal is not an error: nothing recorded.
        if (c.respuestas.back() == 0) {
            EXPECT_EQ(r.ErrorNativo, 0);
            EXPECT_TRUE(aux.empty());
        }
    }

    Sql("DELETE FROM T");
    Sql("INSERT INTO T VALUES (2, 'viejo')");
    d.EsperaMsgBoxCon(vbOK, "2627 : ", "Aviso al Operador!");
    ResultadoScript r;
    GActualizarDatoScript(gDbPrincipal(), l, r.Fallo, r.ErrorNativo, false, false, r.TextoEjecutado, r.TextoError,
                          true, [] { return true; });
    EXPECT_TRUE(r.Fallo);
    EXPECT_EQ(r.ErrorNativo, 2627);
    EXPECT_EQ(Cuenta("T"), 1);
    EXPECT_EQ(Nivel(), 0);
    EXPECT_EQ(d.Pendientes(), 0);
}
