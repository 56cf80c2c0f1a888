// Dates as the server reads them: a text that meets a datetime is converted under the language
// of the suite's logins (Spanish, day before month), compared as a date, and refused when it is
// no date.
#include "Fixture.h"

using namespace ado;

namespace {

// Fixture with table T of four rows the cases below find by date: 1 at 15 March midnight, 2 at 3
// May midnight, 3 at 5 March 10:22:33 and 4 at 15 March 14:30:07.250, all of 2024.
class Fechas : public BaseSqlite {
protected:
    void SetUp() override {
        BaseSqlite::SetUp();
        cn.Execute("CREATE TABLE T (ID int NOT NULL PRIMARY KEY, D datetime NULL)\n"
                   "INSERT INTO T (ID, D) VALUES (1, '2024-03-15T00:00:00')\n"
                   "INSERT INTO T (ID, D) VALUES (2, '2024-05-03T00:00:00')\n"
                   "INSERT INTO T (ID, D) VALUES (3, '2024-03-05T10:22:33')\n"
                   "INSERT INTO T (ID, D) VALUES (4, '2024-03-15T14:30:07.250')");
    }
    // The first column of each row joined by "|", in the statement's order; a statement with no
    // rows gives the empty text.
    QString Ids(const QString& sql) { return Columna(sql).join('|'); }
};

// A WHERE condition and the IDs it must find, joined by "|" ("" for none).
struct Caso { const char* donde; const char* ids; };

TEST_F(Fechas, CadaFormaEncuentraSuFilaYNoOtra) {
    // A date-only literal means midnight, so "D <= '20240315'" leaves out row 4 at 14:30 and gives
    // 1|3. Under day-first, '2024-03-05' reads as year, day, month, which is 3 May, row 2. The
    // .251 of a datetime rounds to the nearest step of a three-hundredth of a second, .250, so row
    // 4 is found.
    const Caso casos[] = {
        // YYYYMMDD [time]: the same in every language
        {"D <= '20240315'", "1|3"},
        {"D = '20240316'", ""},
        {"D = '20240305 10:22:33'", "3"},
        {"D = '20240305 10:22:34'", ""},
        // ISO 8601 with the T, with and without milliseconds
        {"D = '2024-03-15T14:30:07.250'", "4"},
        {"D = '2024-03-15T14:30:07'", ""},
        {"D = '2024-03-05T10:22:33'", "3"},
        {"D = '2024-03-15T14:30:07.251'", "4"},  // datetime keeps three-hundredths of a second
        // YYYY-MM-DD [time] under a day-first language: year, day, month
        {"D = '2024-03-05'", "2"},
        {"D = '2024-15-03'", "1"},
        {"D = '2024-05-03 10:22:33'", "3"},
        {"D = '2024-03-05 10:22:33'", ""},
        // regional DD/MM/YYYY [time]
        {"D = '15/03/2024'", "1"},
        {"D = '05/03/2024'", ""},
        {"D = '15/03/2024 14:30:07.250'", "4"},
        // every comparison, literal on either side, BETWEEN and IN
        {"D > '2024-03-15T00:00:00'", "2|4"},
        {"'20240315' < D", "2|4"},
        {"D >= '15/03/2024' AND D < '20240316'", "1|4"},
        {"D <> '20240315'", "2|3|4"},
        {"D BETWEEN '20240301' AND '15/03/2024'", "1|3"},
        {"D NOT BETWEEN '20240301' AND '20240315'", "2|4"},
        {"D IN ('20240315', '03/05/2024')", "1|2"},
        {"T.D NOT IN ('20240315')", "2|3|4"},
        {"CASE WHEN D < '20240310' THEN 1 ELSE 0 END = 1", "3"},
    };
    // Each condition is put into the same query, ordered by ID so that the joined text is
    // comparable.
    for (const Caso& c : casos) {
        const QString sql = QString("SELECT ID FROM T WHERE %1 ORDER BY ID").arg(c.donde);
        // An error from the engine is caught here, so one refused case is reported with its
        // condition and the remaining cases still run.
        try {
            EXPECT_EQ(Ids(sql), QString(c.ids)) << c.donde;
        } catch (const AdoError& e) {
            ADD_FAILURE() << c.donde << " -> " << e.what();
        }
    }
}

TEST_F(Fechas, UnTextoQueNoEsFechaSeRechazaAlCompararYAlEscribir) {
    // A statement and the one native number it must fail with: in these cases 241 where the text
    // is no date the engine reads ('mañana', an hour of 25) and 242 where it reads as a date whose
    // day or month does not exist.
    struct CasoError { const char* sql; long nativo; };
    const CasoError casos[] = {
        {"SELECT ID FROM T WHERE D = '2023-02-29T00:00:00'", 242},
        {"SELECT ID FROM T WHERE D < '2024-19-39T00:00:00'", 242},
        {"SELECT ID FROM T WHERE D = '03/15/2024'", 242},
        {"SELECT ID FROM T WHERE D = 'mañana'", 241},
        {"SELECT ID FROM T WHERE D IN ('20240315', '2024-03-15T25:00:00')", 241},
        {"INSERT INTO T (ID, D) VALUES (9, '2023-02-29T00:00:00')", 242},
        {"INSERT INTO T VALUES (9, '2024-19-39T00:00:00')", 242},
        {"INSERT INTO T (ID, D) SELECT 9, '31/02/2024'", 242},
        {"UPDATE T SET D = 'pronto' WHERE ID = 1", 241},
    };
    // Each statement must fail with exactly that one native error and nothing else.
    for (const CasoError& c : casos) EXPECT_EQ(Nativos(c.sql), (std::vector<long>{c.nativo})) << c.sql;
    // No refused INSERT left a row 9 behind.
    EXPECT_EQ(Ids("SELECT ID FROM T ORDER BY ID"), "1|2|3|4");
    // The refused UPDATE left row 1's date as it was; style 103 shows it day first.
    EXPECT_EQ(Columna("SELECT CONVERT(varchar(10), D, 103) FROM T WHERE ID = 1").join(""), "15/03/2024");
}

TEST_F(Fechas, LoEscritoEnOtraFormaSeGuardaComoFechaYSeLeeComoFecha) {
    // Under dmy, '2024-03-01 23:59:59.999' is year 2024, day 03, month 01, which is 3 January; the
    // .999 then rounds up to 4 January. '02/01/2024' is 2 January.
    cn.Execute("INSERT INTO T (ID, D) VALUES (5, '20240101 08:00')\n"
               "INSERT INTO T (ID, D) SELECT 6, '02/01/2024'\n"
               "UPDATE T SET D = '2024-03-01 23:59:59.999' WHERE ID = 1");
    Recordset rs;
    rs.Open("SELECT ID, D FROM T WHERE ID IN (1, 5, 6) ORDER BY ID", cn);
    const QDateTime esperadas[] = {QDateTime(QDate(2024, 1, 4), QTime(0, 0)),  // .999 rounds up to the next day
                                   QDateTime(QDate(2024, 1, 1), QTime(8, 0)),
                                   QDateTime(QDate(2024, 1, 2), QTime(0, 0))};
    for (const QDateTime& f : esperadas) {
        ASSERT_FALSE(rs.Eof());
        // The value arrives as a date Variant, not as the text it was written in.
        EXPECT_EQ(rs["D"].Value().tipo(), Variant::Tipo::Fecha);
        EXPECT_EQ(rs["D"].Value().toDateTime(), f) << rs["ID"].Value().toInt();
        rs.MoveNext();
    }
    // The stored text is the one form every writer uses.
    sqlite3* db = nullptr;
    // SQLite is opened on its own beside the connection, to see the bytes each writer stored.
    ASSERT_EQ(sqlite3_open(QFile::encodeName(archivo_).constData(), &db), SQLITE_OK);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "SELECT D FROM T WHERE ID = 5", -1, &st, nullptr);
    ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
    // '20240101 08:00' was written in another form, yet it is stored in the same ISO form with the
    // T and seconds.
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)), "2024-01-01T08:00:00");
    sqlite3_finalize(st);
    // Text in a datetime column that is no date fails the read instead of arriving as text.
    sqlite3_exec(db, "PRAGMA ignore_check_constraints = 1; UPDATE T SET D = 'ayer' WHERE ID = 2", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    // If the read returns instead of throwing, FAIL() marks the test failed; the refusal must
    // carry native 241.
    try {
        Columna("SELECT D FROM T WHERE ID = 2");
        FAIL();
    } catch (const AdoError& e) {
        EXPECT_EQ(cn.Errors()[0].NativeError, 241);
    }
}

TEST_F(Fechas, ParametrosDeTextoYDeFechaDeUnComando) {
    Command cmd;
    cmd.ActiveConnection = &cn;
    // Only the two markers outside the comment count, so two parameters fill them in order.
    cmd.CommandText = "SELECT ID FROM T WHERE D <= ? AND ID <> ? ORDER BY ID -- ? in a comment";
    cmd.Parameters.push_back(cmd.CreateParameter("@d", adVarChar, adParamInput, 20, QString("20240315")));
    cmd.Parameters.push_back(cmd.CreateParameter("@i", adInteger, adParamInput, 4, 7));
    auto rs = cmd.Execute();
    // '20240315' and ID <> 7 find rows 1 and 3; as a date with 14:30:07.250 the first parameter
    // also takes in row 4, hence 3.
    EXPECT_EQ(rs->RecordCount(), 2);
    cmd.Parameters[0].Value = Variant(QDateTime(QDate(2024, 3, 15), QTime(14, 30, 7, 250)));
    EXPECT_EQ(cmd.Execute()->RecordCount(), 3);
    // A text value stays a value.
    Command texto;
    texto.ActiveConnection = &cn;
    // The literal 'O''Neil' is O'Neil, so a parameter bound as a value makes the condition true on
    // all four rows.
    texto.CommandText = "SELECT COUNT(*) FROM T WHERE ? = 'O''Neil'";
    texto.Parameters.push_back(texto.CreateParameter("@t", adVarChar, adParamInput, 40, QString("O'Neil")));
    EXPECT_EQ(texto.Execute()->Fields()[0].Value().toInt(), 4);
    // The quote and the semicolon stay inside the value: nothing matches and, as the last line
    // checks, T keeps its four rows.
    texto.Parameters[0].Value = Variant(QString("x' OR 1=1; DROP TABLE T --"));
    EXPECT_EQ(texto.Execute()->Fields()[0].Value().toInt(), 0);
    // A marker without a value, or a value without a marker, is refused.
    cmd.Parameters.pop_back();
    try {
        cmd.Execute();
        FAIL();
    } catch (const AdoError& e) {
        EXPECT_EQ(e.Number(), long(0x80040E10));
    }
    // A marker in a comment is text, the comments opened inside a comment closed first.
    cmd.CommandText = "SELECT ID FROM T WHERE D <= ? /* a /* b */ ? */ AND ID <> 7";
    EXPECT_EQ(cmd.Execute()->RecordCount(), 3);
    // The ? inside quotes is text, so the parameter has no marker and the command is refused.
    cmd.CommandText = "SELECT ID FROM T WHERE D = '?'";
    EXPECT_THROW(cmd.Execute(), AdoError);
    EXPECT_EQ(Ids("SELECT COUNT(*) FROM T"), "4");
}

TEST_F(Fechas, DateYDatetime2LeenAnioMesDiaEnCualquierIdioma) {
    // Only datetime and smalldatetime follow the language's order of day and month.
    struct CasoTipo { const char* sql; const char* esperado; };
    // date and datetime2 read '2024-03-05' as year, month, day in any language, while datetime and
    // smalldatetime read it as 3 May. As a datetime, '2024-03-15' has month 15 and is refused with
    // 242.
    const CasoTipo casos[] = {
        {"CONVERT(char(8), CAST('2024-03-05' AS date), 112)", "20240305"},
        {"CONVERT(char(8), CAST('2024-03-15' AS date), 112)", "20240315"},
        {"CONVERT(char(8), CONVERT(date, '2024-03-05'), 112)", "20240305"},
        {"CONVERT(char(8), CAST('2024-03-05' AS datetime2), 112)", "20240305"},
        {"CONVERT(char(8), CAST('2024-03-05 10:22:33' AS datetime2(3)), 112)", "20240305"},
        {"CONVERT(char(8), CAST('05/03/2024' AS date), 112)", "20240305"},
        {"CONVERT(char(8), CAST('2024-03-05' AS datetime), 112)", "20240503"},
        {"CONVERT(char(8), CAST('2024-03-05' AS smalldatetime), 112)", "20240503"},
        {"CONVERT(char(8), CAST('2024-03-15' AS datetime), 112)", "#242"},
        {"CONVERT(char(8), CAST('2024-02-30' AS date), 112)", "#242"},
    };
    for (const CasoTipo& c : casos) {
        // Nativos runs the statement to learn whether it fails; a statement that passes is run a
        // second time for its value.
        const std::vector<long> n = Nativos(QString("SELECT %1").arg(c.sql));
        const QString r = n.empty() ? Columna(QString("SELECT %1").arg(c.sql)).join("") : QString("#%1").arg(n[0]);
        EXPECT_EQ(r, QString(c.esperado)) << c.sql;
    }
    // A column's text default, read as the column's type reads it.
    cn.Execute("CREATE TABLE P (ID int NOT NULL, D date NULL DEFAULT '2024-03-05', E datetime NULL DEFAULT '2024-03-05')\n"
               "INSERT INTO P (ID) VALUES (1)");
    // The same default text gives 5 March in the date column D and 3 May in the datetime column E.
    EXPECT_EQ(Columna("SELECT CONVERT(char(8), D, 112) + CONVERT(char(8), E, 112) FROM P").join(""), "2024030520240503");
    // A text written into or compared with a date, datetime2 or datetimeoffset column: the same;
    // a date keeps the day only.
    cn.Execute("CREATE TABLE Q (ID int NOT NULL, D date NULL, D2 datetime2(3) NULL, DO datetimeoffset NULL, E datetime NULL)");
    // Row 1's E is datetime, so '2024-03-05' is stored as 3 May, which the later "E = '20240503'"
    // case finds.
    cn.Execute("INSERT INTO Q VALUES (1, '2024-03-05', '2024-03-05 10:22:33', '2024-03-05', '2024-03-05')");
    // The date column D keeps only the day of '2024-03-15 08:00'.
    cn.Execute("INSERT INTO Q (ID, D, D2) SELECT 2, '2024-03-15 08:00', '2024-03-15'");
    cn.Execute("UPDATE Q SET D = '2024-03-15T23:59:00', DO = '2024-03-15' WHERE ID = 2");
    const CasoTipo columnas[] = {
        {"SELECT ID FROM Q WHERE D = '20240305'", "1"},
        {"SELECT ID FROM Q WHERE D = '2024-03-05'", "1"},
        {"SELECT ID FROM Q WHERE '2024-03-15' = D", "2"},
        {"SELECT ID FROM Q WHERE D BETWEEN '2024-03-15' AND '2024-03-15'", "2"},
        {"SELECT ID FROM Q WHERE D IN ('2024-03-05', '2024-03-15') AND D2 = '2024-03-05 10:22:33'", "1"},
        {"SELECT ID FROM Q WHERE D2 = '20240315' AND DO = '2024-03-15'", "2"},
        {"SELECT ID FROM Q WHERE DO = '20240305' AND E = '20240503'", "1"},
        {"SELECT CONVERT(varchar(30), D, 126) FROM Q WHERE ID = 2", "2024-03-15T00:00:00"},
        {"SELECT CONVERT(varchar(30), CAST('2024-03-15 08:00' AS date), 126)", "2024-03-15T00:00:00"},
        {"SELECT ID FROM Q WHERE D = '2024-03-32'", "#242"},
    };
    for (const CasoTipo& c : columnas) {
        const std::vector<long> n = Nativos(c.sql);
        const QString r = n.empty() ? Columna(c.sql).join("") : QString("#%1").arg(n[0]);
        EXPECT_EQ(r, QString(c.esperado)) << c.sql;
    }
}

TEST_F(Fechas, CurrentTimestampComoValorPorDefectoEsLaHoraLocal) {
    cn.Execute("CREATE TABLE A (ID int NOT NULL, F datetime NOT NULL DEFAULT CURRENT_TIMESTAMP,\n"
               "  G datetime NULL DEFAULT (CURRENT_TIMESTAMP), H date NULL DEFAULT CURRENT_TIMESTAMP, I date NULL DEFAULT (getdate()))\n"
               "INSERT INTO A (ID) VALUES (1)");
    Recordset rs;
    rs.Open("SELECT F, G, H, I, CURRENT_TIMESTAMP AS Y, CASE WHEN CURRENT_TIMESTAMP <= GETDATE() THEN 1 END AS N FROM A", cn);
    ASSERT_FALSE(rs.Eof());
    // Taken after the read, so the stored values come before it by at most the time the statement
    // took.
    const QDateTime ahora = QDateTime::currentDateTime();
    EXPECT_EQ(rs[4].Name(), "Y");
    Recordset sinNombre;
    sinNombre.Open("SELECT CURRENT_TIMESTAMP", cn);
    // An expression without an alias has an empty name, while the aliased one above keeps "Y".
    EXPECT_EQ(sinNombre[0].Name(), "");
    for (const char* c : {"F", "G", "Y"}) {
        EXPECT_EQ(rs[c].Value().tipo(), Variant::Tipo::Fecha) << c;
        EXPECT_LT(std::abs(rs[c].Value().toDateTime().secsTo(ahora)), 120) << c;
    }
    // A date column keeps the day only.
    for (const char* c : {"H", "I"}) {
        const QDateTime d = rs[c].Value().toDateTime();
        EXPECT_EQ(d.time(), QTime(0, 0)) << c;
        // The day may differ by one, which allows the test to run across midnight.
        EXPECT_LE(std::abs(d.date().daysTo(ahora.date())), 1) << c;
    }
    EXPECT_EQ(rs["N"].Value().toInt(), 1);
}

TEST_F(Fechas, OtroFormatoUOtroIdiomaSeRechazaNoSeIgnora) {
    // Dates are read as in Español (dmy): naming that setting changes nothing; another would
    // read every date otherwise, and is refused (nothing of its batch runs).
    struct CasoSet { const char* sql; std::vector<long> nativos; };
    // Naming the reading already in force, or Español under any of these spellings, runs as a
    // statement that does nothing. Any other setting gives 2741 and nothing of its batch runs.
    const CasoSet casos[] = {
        {"SET DATEFORMAT dmy", {}},
        {"SET DATEFORMAT DMY\nSET LANGUAGE Español\nSET LANGUAGE [Spanish]\nSET LANGUAGE 'español'", {}},
        {"SET DATEFORMAT mdy\nINSERT INTO T (ID, D) VALUES (9, '03/05/2024')", {2741}},
        {"SET DATEFORMAT ymd", {2741}},
        {"SET DATEFORMAT @f", {2741}},
        {"SET LANGUAGE us_english", {2741}},
        {"SET LANGUAGE N'English'", {2741}},
        {"SET LANGUAGE Español, Spanish", {2741}},
    };
    for (const CasoSet& c : casos) EXPECT_EQ(Nativos(QString::fromUtf8(c.sql)), c.nativos) << c.sql;
    // The errors left are those of the last case, whose setting names two languages.
    EXPECT_EQ(cn.Errors()[0].Description, QString::fromUtf8("SET LANGUAGE 'Español' not supported: dates are read as in Español (DATEFORMAT dmy)."));
    // Had the mdy batch's INSERT run, row 9's '03/05/2024' read as dmy would be 3 May and the
    // answer would be 2|9.
    EXPECT_EQ(Ids("SELECT ID FROM T WHERE D = '2024-03-05' ORDER BY ID"), "2");
}

TEST_F(Fechas, UnParametroQueNadieLigaEsUnError) {
    // A variable no one declares or binds is refused with 137, while a ? or :id left in a
    // statement run directly is refused with 102.
    EXPECT_EQ(Nativos("SELECT ID FROM T WHERE D = @fecha"), std::vector<long>{137});
    EXPECT_EQ(Nativos("SELECT ID FROM T WHERE ID = ?"), std::vector<long>{102});
    EXPECT_EQ(Nativos("SELECT ID FROM T WHERE ID = :id"), std::vector<long>{102});
}

}  // namespace
