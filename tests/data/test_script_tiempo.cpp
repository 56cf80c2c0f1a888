// The statement-list runner when a statement runs out of time or another program holds the
// database's write lock: the list is saved whole or not at all, and the operator is told.
#include "BaseDePrueba.h"

#include "support/DialogosGuion.h"
#include "support/SqliteDirecto.h"

#include <QElapsedTimer>
#include <sqlite3.h>

namespace {

class ScriptTiempo : public BaseDePrueba {
protected:
    void SetUp() override {
        BaseDePrueba::SetUp();
        gDbPrincipal().gEsAdmin = true;
        Sql("CREATE TABLE N (V int NULL)\nCREATE TABLE MV (ID int PRIMARY KEY, IMPORTE money NULL)\n"
            "CREATE TABLE NUMERADOR (CLAVE varchar(10) PRIMARY KEY, VALOR int NOT NULL)\n"
            "INSERT INTO NUMERADOR VALUES ('A', 0)");
        QString valores;
        for (int i = 0; i < 300; ++i) valores += QString(i ? ",(%1)" : "(%1)").arg(i);
        Sql("INSERT INTO N (V) VALUES " + valores);
        RegistrarGrabaErrorAux([this](const QString&, const QString&, long n, const QString&, const QDateTime&) {
            aux.push_back(n);
            return true;
        });
    }
    void TearDown() override {
        gDbPrincipal().Cnn().CommandTimeout = 30;
        BaseDePrueba::TearDown();
    }
    // A posting: 40 lines and the numbering update; `lenta` puts a statement that runs far
    // longer than a second in fifth place.
    static ListaSentencias Asiento(bool lenta) {
        ListaSentencias l;
        for (int i = 1; i <= 40; ++i) {
            if (lenta && i == 5)
                l.push_back("INSERT INTO MV (ID, IMPORTE) SELECT 1000, COUNT(*) FROM N a, N b, N c, N d "
                            "WHERE a.V + b.V + c.V + d.V = -1");
            l.push_back(QString("INSERT INTO MV (ID, IMPORTE) VALUES (%1, %1.5)").arg(i));
        }
        l.push_back("UPDATE NUMERADOR SET VALOR = VALOR + 1 WHERE CLAVE = 'A'");
        return l;
    }
    int Cuenta() { return Valor("SELECT COUNT(*) FROM MV").toInt() + Valor("SELECT VALOR FROM NUMERADOR").toInt(); }
    std::vector<long> aux;
};

TEST_F(ScriptTiempo, UnaSentenciaQueAgotaElTiempoNoDejaNadaEscrito) {
    gDbPrincipal().Cnn().CommandTimeout = 1;
    {
        DialogosGuion d;
        d.EsperaMsgBoxCon(vbOK, "Query timeout expired", "Aviso al Operador!");
        const ResultadoScript r = GActualizarDatoScript(Asiento(true));
        EXPECT_TRUE(r.Fallo);
    }
    EXPECT_EQ(Cuenta(), 0);
    EXPECT_EQ(aux.size(), 1u);
    // The connection is usable again: the same posting without the slow statement saves whole.
    EXPECT_FALSE(GActualizarDatoScript(Asiento(false)).Fallo);
    EXPECT_EQ(Cuenta(), 41);
}

TEST_F(ScriptTiempo, OtroProgramaConElCandadoDeEscrituraDa1222) {
    sqlite3* otro = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(Archivo()).constData(), &otro), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(otro, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    gDbPrincipal().Cnn().CommandTimeout = 1;
    {
        DialogosGuion d;
        d.EsperaMsgBoxCon(vbOK, "1222 : Lock request time out period exceeded.", "Aviso al Operador!");
        const ResultadoScript r = GActualizarDatoScript(Asiento(false));
        EXPECT_TRUE(r.Fallo);
        EXPECT_EQ(r.ErrorNativo, 1222);
    }
    sqlite3_exec(otro, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(otro);
    EXPECT_EQ(Cuenta(), 0);
    EXPECT_FALSE(GActualizarDatoScript(Asiento(false)).Fallo);
    EXPECT_EQ(Cuenta(), 41);
}

}  // namespace

namespace {

// A damaged page in the users table: one message naming the file, no reconnection loop.
TEST_F(ScriptTiempo, UnaPaginaDanadaDaUnSoloMensajeSinReconectar) {
    Sql("CREATE TABLE TA_USUARIOS (ID int PRIMARY KEY, NOMBRE varchar(250) NULL)");
    gDbPrincipal().Cnn().BeginTrans();
    for (int i = 0; i < 300; ++i) Sql(QString("INSERT INTO TA_USUARIOS VALUES (%1, '%2')").arg(i).arg(QString(200, 'u')));
    gDbPrincipal().Cnn().CommitTrans();
    const int paginas = SqliteDirecto(Archivo(), "PRAGMA page_count").toInt();
    gDbPrincipal().Cnn().Close();
    QFile f(Archivo());
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    f.seek(qint64(paginas - 3) * 4096);
    f.write(QByteArray(2 * 4096, '\x5a'));
    f.close();
    gDbPrincipal().Cnn().Open(gDbPrincipal().gConnString);
    DialogosGuion d;
    d.EsperaMsgBoxCon(vbAbort, "is damaged");
    QElapsedTimer t;
    t.start();
    ado::Recordset rs;
    gDbPrincipal().AbrirRecordset(QStringLiteral("SELECT * FROM TA_USUARIOS ORDER BY NOMBRE"), rs);
    EXPECT_LT(t.elapsed(), 3000);
    ASSERT_EQ(d.Mostrados().size(), 1u);
    EXPECT_TRUE(d.Mostrados()[0].texto.contains(Archivo())) << d.Mostrados()[0].texto.toStdString();
    EXPECT_EQ(Valor("SELECT VALOR FROM NUMERADOR").toInt(), 0);  // the rest still reads
}

}  // namespace
