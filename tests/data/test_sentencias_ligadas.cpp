// Statements built with their literals as values: the text stays the builder's, the shape and
// values are the engine's own reading of that text, and the runner hands them to the engine.
#include "BaseDePrueba.h"

#include "platform/ado/tsql/Tsql.h"

#include <QDate>
#include <QDateTime>

namespace {

// The list's one statement, built from the pairs `armar` adds.
SentenciaLista Armada(const std::function<void(CamposValores&)>& armar, bool actualizar = false,
                      const QString& condicion = QString()) {
    CamposValores pares;
    armar(pares);
    ListaSentencias lista(1);
    ArmarSentenciaSQL(pares, lista, QStringLiteral("T"), actualizar, condicion);
    return lista.size() > 1 ? lista[1] : SentenciaLista();
}

}  // namespace

// Each case: the builder's text as it always was, and, where every literal is known, a shape and
// values equal to what the engine's tokenizer reads out of that text.
TEST(SentenciasLigadas, FormaYValoresSonLosDelTokenizador) {
    DB_Dll& db = gDbPrincipal();
    struct Caso {
        const char* nombre;
        std::function<void(CamposValores&)> armar;
        bool actualizar;
        QString condicion;
        QString texto;
        bool ligada;
    };
    const Caso casos[] = {
        {"texto, comillas, Null",
         [&](CamposValores& p) {
             AgregarCampoValor(db, p, "A", "O'Neil", "'", true);
             AgregarCampoValor(db, p, "B", "null", "'", false);
             AgregarCampoValor(db, p, "C", "", "'", false);
         },
         false, "", "INSERT INTO T (A,B,C) VALUES ('O''Neil',Null,'')", true},
        {"importes enteros, con decimales y negativos",
         [](CamposValores& p) {
             AgregarCampoValor(p, "A", Currency(1500), true);
             AgregarCampoValor(p, "B", Currency::FromScaled(-123456), false);
             AgregarCampoValor(p, "C", Currency::FromScaled(-5), false);
             AgregarCampoValor(p, "D", Currency(0), false);
         },
         false, "", "INSERT INTO T (A,B,C,D) VALUES (1500,-12.3456,-0.0005,0)", true},
        {"enteros y fechas",
         [](CamposValores& p) {
             AgregarCampoValor(p, "A", int64_t(-7), true);
             AgregarCampoValor(p, "B", QDate(2024, 3, 5), false);
             AgregarCampoValor(p, "C", QDate(), false);
             AgregarCampoFecha(p, "D", DB_Dll::adodate(QDateTime(QDate(2024, 3, 5), QTime(8, 9, 10, 11))), false);
             AgregarCampoFecha(p, "E", DB_Dll::adodate(QDateTime()), false);
         },
         false, "",
         "INSERT INTO T (A,B,C,D,E) VALUES (-7,'2024-03-05T00:00:00',NULL,'2024-03-05T08:09:10.011',Null)", true},
        {"números como texto",
         [&](CamposValores& p) {
             AgregarCampoValor(db, p, "A", "-1.5", "@", true);
             AgregarCampoValor(db, p, "B", "abc", "@", false);
         },
         false, "", "INSERT INTO T (A,B) VALUES (-1.5,0)", true},
        {"actualización sin literales en la condición",
         [&](CamposValores& p) { AgregarCampoValor(db, p, "A", "x", "'", true); }, true, "ID = @ID",
         "UPDATE T SET A = 'x'  WHERE ID = @ID", true},
        {"la condición con un literal va como texto",
         [&](CamposValores& p) { AgregarCampoValor(db, p, "A", "x", "'", true); }, true, "WHERE ID = 5",
         "UPDATE T SET A = 'x' WHERE ID = 5", false},
        {"un literal de otra clase va como texto",
         [&](CamposValores& p) {
             AgregarCampoValor(db, p, "A", "x", "'", true);
             AgregarCampoValor(db, p, "B", "GETDATE()", "", false);
         },
         false, "", "INSERT INTO T (A,B) VALUES ('x',GETDATE())", false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        const SentenciaLista s = Armada(c.armar, c.actualizar, c.condicion);
        EXPECT_EQ(static_cast<const QString&>(s), c.texto);
        const ado::SentenciaLigada* l = s.Ligada();
        ASSERT_EQ(l != nullptr, c.ligada);
        if (!l) continue;
        std::vector<ado::tsql::Literal> leidos;
        EXPECT_EQ(l->forma(), ado::tsql::Normaliza(c.texto, leidos));
        ASSERT_EQ(l->valores().size(), leidos.size());
        for (size_t i = 0; i < leidos.size(); ++i) EXPECT_TRUE(l->valores()[i] == leidos[i]) << i;
    }
}

TEST(SentenciasLigadas, UnTextoCambiadoPierdeSusValores) {
    SentenciaLista s = Armada([](CamposValores& p) { AgregarCampoValor(p, "A", int64_t(1), true); });
    ASSERT_NE(s.Ligada(), nullptr);
    const SentenciaLista copia = s;
    EXPECT_NE(copia.Ligada(), nullptr);
    QString& texto = s;
    texto.replace("1", "2");
    EXPECT_EQ(s.Ligada(), nullptr);
    s = QStringLiteral("INSERT INTO T (A) VALUES (1)");
    EXPECT_EQ(s.Ligada(), nullptr);
}

class LoteLigadoTest : public BaseDePrueba {
protected:
    void SetUp() override {
        BaseDePrueba::SetUp();
        gDbPrincipal().gEsAdmin = true;
        Sql("CREATE TABLE T (ID int PRIMARY KEY, NOMBRE char(6), IMPORTE money, FECHA datetime)");
    }
    static SentenciaLista Fila(int64_t id, const QString& nombre, Currency importe, const QDate& fecha) {
        return Armada([&](CamposValores& p) {
            AgregarCampoValor(p, "ID", id, true);
            AgregarCampoValor(gDbPrincipal(), p, "NOMBRE", nombre, "'", false);
            AgregarCampoValor(p, "IMPORTE", importe, false);
            AgregarCampoValor(p, "FECHA", fecha, false);
        });
    }
    // The text of row 2 carrying the values of row 3.
    static ado::SentenciaLigada TextoDe2ValoresDe3() {
        ado::SentenciaLigada l;
        l.Sql(u"INSERT INTO T (ID,NOMBRE,IMPORTE,FECHA) VALUES (");
        l.Entero(u"2", 3);
        l.Sql(u",");
        l.Texto(u"'b'", "c");
        l.Sql(u",");
        l.Entero(u"2", 3);
        l.Sql(u",");
        l.Texto(u"'2024-01-02T00:00:00'", "2024-01-03T00:00:00");
        l.Sql(u")");
        return l;
    }
    QString Filas() {
        auto rs = gDbPrincipal().Cnn().ExecuteRecordset("SELECT ID, NOMBRE, IMPORTE, FECHA FROM T ORDER BY ID");
        QString r;
        for (; !rs->Eof(); rs->MoveNext())
            r += rs->Fields().Item(0).Value().toString() + "|" + rs->Fields().Item(1).Value().toString() + "|" +
                 rs->Fields().Item(2).Value().toString() + "|" +
                 rs->Fields().Item(3).Value().toDateTime().toString("yyyy-MM-dd") + ";";
        return r;
    }
};

// The runner sends the same text as ever, and the rows are the ones the text says, whether the
// statements come with values, as plain text, or both in one batch; the same shape again runs
// from its values.
TEST_F(LoteLigadoTest, ElLoteEscribeLasFilasDelTexto) {
    for (int vuelta = 0; vuelta < 3; ++vuelta) {
        SCOPED_TRACE(vuelta);
        Sql("DELETE FROM T");
        const int b = vuelta * 10;
        ListaSentencias l(1);
        l.push_back(Fila(b + 1, "O'N", Currency::FromScaled(-123456), QDate(2024, 2, 29)));
        l.push_back(QString("INSERT INTO T (ID,NOMBRE,IMPORTE,FECHA) VALUES (%1,'txt',2.5,'2024-01-02T00:00:00')")
                        .arg(b + 2));
        l.push_back(Fila(b + 3, "", Currency(7), QDate(2023, 12, 31)));
        const ResultadoScript r = GActualizarDatoScript(l);
        ASSERT_FALSE(r.Fallo) << r.TextoError.toStdString();
        EXPECT_TRUE(r.TextoEjecutado.startsWith("BEGIN TRANSACTION \r\r\rINSERT INTO T (ID,NOMBRE,IMPORTE,FECHA) "));
        EXPECT_EQ(Filas(), QString("%1|O'N   |-12.3456|2024-02-29;%2|txt   |2.5|2024-01-02;%3|      |7|2023-12-31;")
                               .arg(b + 1)
                               .arg(b + 2)
                               .arg(b + 3));
    }
}

// Values that are not the text's run as text, whatever the engine knows of the shape: a part that
// is not the text at its offset (the text was changed on its way), or a part whose values differ
// from its own text met in a shape never seen (each case its own shape: its own leading blanks).
TEST_F(LoteLigadoTest, ValoresQueNoSonLosDelTextoSeLeenDelTexto) {
    const QString texto = "INSERT INTO T (ID,NOMBRE,IMPORTE,FECHA) VALUES (2,'b',2,'2024-01-02T00:00:00')";
    const SentenciaLista fila1 = Fila(1, "a", Currency(1), QDate(2024, 1, 1));
    const SentenciaLista fila9 = Fila(9, "z", Currency(9), QDate(2024, 1, 9));
    ASSERT_NE(fila1.Ligada(), nullptr);
    ASSERT_NE(fila9.Ligada(), nullptr);
    const ado::SentenciaLigada ajena = TextoDe2ValoresDe3();
    ASSERT_EQ(ajena.texto(), texto);
    struct Caso {
        const char* nombre;
        bool formaConocida;  // the shape ran once before, checked
        const ado::SentenciaLigada* parte;
    };
    const Caso casos[] = {
        {"otro texto en el lugar de la parte, forma nueva", false, fila1.Ligada()},
        {"otro texto en el lugar de la parte, forma conocida", true, fila1.Ligada()},
        {"valores que no son los del texto de la parte, forma nueva", false, &ajena},
    };
    int blancos = 0;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        const QString antes(++blancos, u' ');
        long n = 0;
        if (c.formaConocida) {
            QString primero = antes + fila9;
            gDbPrincipal().EjecutaConsultaSQL(primero, n, ado::LoteLigado{{antes.size(), fila9.Ligada()}});
            ASSERT_EQ(Filas(), "9|z     |9|2024-01-09;");
        }
        Sql("DELETE FROM T");
        QString lote = antes + texto;
        gDbPrincipal().EjecutaConsultaSQL(lote, n, ado::LoteLigado{{antes.size(), c.parte}});
        EXPECT_EQ(gDbPrincipal().Cnn().Errors().Count(), 0);
        EXPECT_EQ(Filas(), "2|b     |2|2024-01-02;");
        Sql("DELETE FROM T");
    }
}

// Once a shape was checked against the text, later batches of that shape bind the values they
// bring, without reading the text for them.
TEST_F(LoteLigadoTest, UnaFormaConocidaLigaSusValores) {
    GActualizarDatoScript({"", Fila(1, "a", Currency(1), QDate(2024, 1, 1))});
    const ado::SentenciaLigada propia = TextoDe2ValoresDe3();
    const SentenciaLista otra = Fila(2, "b", Currency(2), QDate(2024, 1, 2));
    ASSERT_EQ(propia.texto(), static_cast<const QString&>(otra));
    QString lote = "BEGIN TRANSACTION \r\r\r" + propia.texto() + "\r";
    long n = 0;
    gDbPrincipal().EjecutaConsultaSQL(lote, n, ado::LoteLigado{{21, &propia}});
    gDbPrincipal().EjecutaConsultaSQL("COMMIT TRANSACTION");
    EXPECT_EQ(Filas(), "1|a     |1|2024-01-01;3|c     |3|2024-01-03;");
}

// A batch the engine keeps as text (ORDER BY 1 in it) whose text looks like a shape: its values
// were the markers themselves. The same list with other values has that shape, and must not run
// the translation made with the first values in it.
TEST_F(LoteLigadoTest, UnLoteDeTextoNoPrestaSuTraduccionAUnaForma) {
    Sql("CREATE TABLE U (A varchar(10) NULL, B varchar(10) NULL)");
    const auto lista = [](const QString& a, const QString& b) {
        CamposValores p;
        AgregarCampoValor(gDbPrincipal(), p, "A", a, "'", true);
        AgregarCampoValor(gDbPrincipal(), p, "B", b, "'", false);
        ListaSentencias l(1);
        ArmarSentenciaSQL(p, l, QStringLiteral("U"));
        l.push_back(QStringLiteral("SELECT A FROM U ORDER BY 1"));
        return l;
    };
    const QString marca(QChar(1));
    for (const auto& [a, b] : {std::pair{marca, marca}, std::pair{QString("x"), QString("y")}}) {
        const ListaSentencias l = lista(a, b);
        ASSERT_NE(l[1].Ligada(), nullptr);
        const ResultadoScript r = GActualizarDatoScript(l);
        ASSERT_FALSE(r.Fallo) << r.TextoError.toStdString();
    }
    auto rs = gDbPrincipal().Cnn().ExecuteRecordset("SELECT A, B FROM U WHERE A <> char(1)");
    ASSERT_FALSE(rs->Eof());
    EXPECT_EQ(rs->Fields().Item(0).Value().toString() + rs->Fields().Item(1).Value().toString(), "xy");
}

namespace {

// Everything the readers of entry lines ask of a reading, as one text.
QString Respuestas(const std::optional<InsercionArmada>& l, const QStringList& nombres) {
    if (!l) return QStringLiteral("(none)");
    QString r;
    for (const QString& n : nombres)
        r += QStringLiteral("%1:%2/%3=%4|%5\n")
                 .arg(n)
                 .arg(l->Posicion(n))
                 .arg(l->PosicionOUltima(n))
                 .arg(l->Valor(n), l->Valor(l->PosicionOUltima(n)));
    for (int i = 0; i <= 2 * nombres.size() + 2; ++i) r += l->Valor(i) + u'|';
    return r;
}

}  // namespace

// A builder's INSERT read from where its columns and literals lie gives the text reading's
// answers, its tolerances included: a comma inside a literal shifts the values after it, a
// required name found only among the values, a first literal that is not quoted.
TEST(SentenciasLigadas, InsercionLeidaDelArmadoComoDelTexto) {
    DB_Dll& db = gDbPrincipal();
    using Pares = std::vector<std::pair<QString, QString>>;  // column, text ('@' in front: a number)
    struct Caso {
        const char* nombre;
        QString tabla;
        Pares pares;
    };
    const Pares linea{{"Fecha", "'2024-03-05T00:00:00"}, {"UNegocio", "   1"}, {"Cuenta", "1101001"},
                      {"Importe", "@100.5"},           {"[DEBE-HABER]", "D"},  {"DETALLE", "Cobro."},
                      {"Secuencia", "@3"},              {"Moneda", "NULL"},     {"USUARIO_LOGEADO", "ANA"}};
    const auto con = [&linea](int i, const QString& columna, const QString& valor) {
        Pares p = linea;
        p[size_t(i)] = {columna, valor};
        return p;
    };
    const Caso casos[] = {
        {"una linea de asiento", "MV_ASIENTOS", linea},
        {"coma en el detalle", "MV_ASIENTOS", con(5, "DETALLE", "Cobro, parcial.")},
        {"coma antes de la cuenta", "MV_ASIENTOS", con(1, "UNegocio", "1,2")},
        {"primer valor sin comillas", "MV_ASIENTOS", con(0, "Secuencia", "@7")},
        {"cuenta solo entre los valores", "MV_ASIENTOS", con(2, "Codigo", "CUENTA")},
        {"columna que dice VALUES", "MV_ASIENTOS", con(1, "[VALUES]", "x")},
        {"columna fuera de ASCII", "MV_ASIENTOS", con(1, "Año", "2024")},
        {"una sola columna", "MV_ASIENTOS", {{"CUENTA", "1101001"}}},
        {"otra tabla que la contiene", "MV_ASIENTOSCCOSTO", linea},
        {"otra tabla, su nombre en un valor", "OTRA", con(5, "DETALLE", "INSERT INTO MV_ASIENTOS (CUENTA")},
    };
    const QStringList preguntas{"CUENTA", "Fecha", "IMPORTE", "[Debe-Haber]", "DETALLE", "Moneda", "Periodo", "Nada"};
    for (const Caso& c : casos) {
        CamposValores pares;
        for (const auto& [columna, valor] : c.pares) {
            const bool numero = valor.startsWith(u'@');
            AgregarCampoValor(db, pares, columna, numero ? valor.mid(1) : valor, numero ? "@" : "'", pares.empty());
        }
        ListaSentencias lista(1);
        ArmarSentenciaSQL(pares, lista, c.tabla);
        ASSERT_EQ(lista.size(), 3u) << c.nombre;
        const SentenciaLista& s = lista[1];
        ASSERT_NE(s.Armada(), nullptr) << c.nombre;
        for (const char* tabla : {"MV_ASIENTOS", "insert into mv_asientos"})
            for (const char* requerida : {"CUENTA", "cuenta"})
                EXPECT_EQ(Respuestas(InsercionArmada::LeerSentencia(s, tabla, requerida), preguntas),
                          Respuestas(InsercionArmada::Leer(s, tabla, requerida), preguntas))
                    << c.nombre << " / " << tabla << " / " << requerida << "\n"
                    << s.toStdString();
    }
}

// The layout is what is read: a statement whose recorded places are not the ones its text shows
// is answered from the places; once its text changes, from the text.
TEST(SentenciasLigadas, InsercionArmadaSeLeeDeSusLugares) {
    auto a = std::make_shared<SentenciaArmada>();
    a->ligada.Sql(u"INSERT INTO MV_ASIENTOS (CUENTA,Importe) VALUES (");
    a->ligada.Texto(u"'A'", "A");
    a->ligada.Sql(u",");
    a->ligada.Entero(u"5", 5);
    a->ligada.Sql(u")");
    const QString& t = a->ligada.texto();
    // The places say the first column is "CUENT".
    a->columnas = {{t.indexOf("CUENTA"), 5}, {t.indexOf("Importe"), 7}};
    a->valores = {{t.indexOf("'A'"), 3}, {t.indexOf("5)"), 1}};
    SentenciaLista s{std::shared_ptr<const SentenciaArmada>(a)};
    const auto leida = InsercionArmada::LeerSentencia(s, "MV_ASIENTOS", "CUENTA");
    ASSERT_TRUE(leida.has_value());
    EXPECT_EQ(leida->Posicion("CUENTA"), 0);
    EXPECT_EQ(leida->Valor("CUENT"), "'A'");
    QString& texto = s;
    texto.replace("'A'", "'B'");
    ASSERT_EQ(s.Armada(), nullptr);
    const auto deTexto = InsercionArmada::LeerSentencia(s, "MV_ASIENTOS", "CUENTA");
    ASSERT_TRUE(deTexto.has_value());
    EXPECT_EQ(deTexto->Posicion("CUENTA"), 1);
    EXPECT_EQ(deTexto->Valor("CUENTA"), "'B'");
}
