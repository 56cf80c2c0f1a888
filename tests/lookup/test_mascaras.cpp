// The masks file byte for byte, the finding rule and the column lists; the widths file.
#include "lookup/AnchosColumnas.h"
#include "lookup/Lib_ClsCons3.h"
#include "lookup/MascarasConsulta.h"
#include "platform/Regional.h"
#include "platform/Texto1252.h"
#include "startup/ContextoUsuario.h"
#include "support/CarpetaTemporal.h"
#include "support/EstadoLimpio.h"

#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {
// Each test gets a reset global state, a temporary folder named in FONDERO_CARPETA, and the masks
// path pointed at consultas.vkz inside that folder. The default masks are then written there, and
// Bytes and Escribir read and write that same file.
class Mascaras : public ::testing::Test {
protected:
    void SetUp() override {
        // The widths tests below rely on this folder: a directory created in it is enough to block
        // the widths file's temporary.
        estado.entorno.Poner("FONDERO_CARPETA", carpeta.Ruta());
        gConsultas().gRutaMascaraConsultas = carpeta.Archivo("consultas.vkz");
    }
    // A missing or unreadable file yields an empty array, so a size check simply fails.
    QByteArray Bytes() const {
        QFile f(gConsultas().gRutaMascaraConsultas);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // ASSERT_TRUE inside a void helper returns only from the helper; the calling test goes on, and
    // its later lookups show the failure.
    void Escribir(const QByteArray& b) const {
        QFile f(gConsultas().gRutaMascaraConsultas);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(b);
    }
    // Builds a mask in memory only. Campos holds the pipe-delimited columns, and Campos2 holds the
    // filter that FiltroLimpio gives back without its padding. Nombre is fixed to "X" because no
    // test looks a mask up by name.
    static MascaraConsulta M(const QString& tabla, const QString& campos, const QString& filtro = {}) {
        MascaraConsulta m;
        m.Nombre = "X";
        m.Tabla = tabla;
        m.Campos = campos;
        m.Campos2 = filtro;
        return m;
    }
    EstadoLimpio estado;
    CarpetaTemporal carpeta;
};

// The file holds eleven fixed records of 1202 bytes each, so 11 × 1202 = 13222. Within a record,
// bytes 0–99 hold the name, 100–199 the table, 200–699 the columns and 700–1199 the filter, all
// space-padded, followed by CR LF.
TEST_F(Mascaras, LasOnceMascarasPorDefectoByteAByte) {
    MascarasConsultaPorDefecto();
    const QByteArray b = Bytes();
    ASSERT_EQ(b.size(), 13222);
    const char* tablas[] = {"V_MA_ARTICULOS", "VT_CLIENTES", "VT_PROVEEDORES", "MA_CONTACTOS",
                            "V_TA_VENDEDORES", "V_TA_TECNICOS", "V_MA_MANTENIMIENTOS", "MA_CUENTAS",
                            "V_TA_Tareas", "V_TA_UnidadNegocio", "V_TA_DEPOSITO"};
    for (int i = 0; i < 11; ++i) {
        // Record i starts at byte i × 1202; for i = 3 that is byte 3606, the MA_CONTACTOS record
        // checked below.
        const QByteArray r = b.mid(i * 1202, 1202);
        EXPECT_EQ(r.mid(100, 100), QByteArray(tablas[i]).leftJustified(100, ' ')) << i;
        // Every default mask has an all-blank filter.
        EXPECT_EQ(r.mid(700, 500), QByteArray(500, ' ')) << i;
        EXPECT_EQ(r.right(2), QByteArray("\r\n")) << i;
    }
    EXPECT_EQ(b.left(100), QByteArray("ARTICULOS").leftJustified(100, ' '));
    EXPECT_EQ(b.mid(200, 500), QByteArray("|DESCRIPCION|IDARTICULO|").leftJustified(500, ' '));
    EXPECT_EQ(b.mid(3 * 1202 + 200, 500),
              QByteArray("|Nombre_y_Apellido|Domicilio|Localidad|Telefono|").leftJustified(500, ' '));
    // Record 9 is V_TA_UnidadNegocio, whose name is stored without the V_TA_ prefix.
    EXPECT_EQ(b.mid(9 * 1202, 100), QByteArray("UnidadNegocio").leftJustified(100, ' '));
}

// The search ignores blanks and letter case in the key and in the stored table. It also looks past
// bytes 0 and 255 in the padding, returns the first matching record, skips a trailing piece
// shorter than a record, and finds nothing in a missing file.
TEST_F(Mascaras, ReglaDeBusqueda) {
    // Tabla padded with bytes 0 and 255; two records for one table; a trailing fragment.
    QByteArray b = M("", "|A|B|").Bytes();
    // The table field becomes a NUL byte, then the name, then byte 255 up to 100 bytes.
    // TablaLimpia has to strip both kinds of padding for this record to match.
    b.replace(100, 100, QByteArray("\0VT_CLIENTES", 12).leftJustified(100, char(255)));
    b += M("vt_clientes", "|C|D|").Bytes();
    b += M("MA_CUENTAS", "|DESCRIPCION|CODIGO|", "TITULO = 0").Bytes();
    // 500 bytes is less than one 1202-byte record, so this is the fragment the search must skip.
    b += QByteArray(500, 'z');
    Escribir(b);
    const QString ruta = gConsultas().gRutaMascaraConsultas;
    // Leading and trailing blanks and mixed letter case in the key still match the record stored
    // as NUL + VT_CLIENTES.
    auto m = BuscarMascara(ruta, " Vt_Clientes ");
    ASSERT_TRUE(m);
    EXPECT_EQ(m->TablaLimpia(), "VT_CLIENTES");
    EXPECT_TRUE(m->Campos.startsWith("|A|B|"));  // the first record wins
    m = BuscarMascara(ruta, "ma_cuentas");
    ASSERT_TRUE(m);
    EXPECT_EQ(m->FiltroLimpio(), "TITULO = 0");
    EXPECT_FALSE(BuscarMascara(ruta, "MA_OTRA"));
    // A missing file counts as no match, not as an error.
    EXPECT_FALSE(BuscarMascara(carpeta.Archivo("no.vkz"), "MA_CUENTAS"));

    // An append starts at the last whole record: the fragment is overwritten.
    AgregarMascaras(ruta, {M("T4", "|X|Y|")});
    // Three whole records plus the new one make 4 × 1202 = 4808 bytes. The 500-byte fragment was
    // therefore cut off, not kept ahead of the appended record.
    EXPECT_EQ(Bytes().size(), 4 * 1202);
    EXPECT_TRUE(BuscarMascara(ruta, "T4"));
}

// CamposMascara turns a mask's "|A|B|" into "A,B" and reports the first column. Article views
// prefix each column with the upper-case table name. The stock view takes the article mask's
// columns and adds Deposito, plus Stock and PuntoPedido when gMostrarStockenConsultas is set. A
// table without a mask gives "*" and an empty first column.
TEST_F(Mascaras, CamposMascara) {
    MascarasConsultaPorDefecto();
    struct Caso {
        const char* tabla;
        bool stock;
        const char* lista;
        const char* primero;
    };
    const Caso casos[] = {
        {"VT_CLIENTES", false, "RAZON_SOCIAL,CODIGO,CONTACTO", "RAZON_SOCIAL"},
        {"V_MA_ARTICULOS", false, "V_MA_ARTICULOS.DESCRIPCION,V_MA_ARTICULOS.IDARTICULO", "V_MA_ARTICULOS.DESCRIPCION"},
        {"STK_MA_ARTICULOS", true,
         "STK_MA_ARTICULOS.DESCRIPCION,STK_MA_ARTICULOS.IDARTICULO,Deposito,Stock,PuntoPedido",
         "STK_MA_ARTICULOS.DESCRIPCION"},
        {"stk_ma_articulos", false, "STK_MA_ARTICULOS.DESCRIPCION,STK_MA_ARTICULOS.IDARTICULO,Deposito",
         "STK_MA_ARTICULOS.DESCRIPCION"},
        {"MA_SIN_MASCARA", false, "*", ""},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.tabla);
        // This is a global switch; it is set back to false after the loop so the later calls start
        // without the stock columns.
        gMostrarStockenConsultas = k.stock;
        // Both outputs start as "x", so a path that leaves either one unwritten shows up.
        QString lista = "x", primero = "x";
        CamposMascara(k.tabla, lista, primero);
        EXPECT_EQ(lista, k.lista);
        EXPECT_EQ(primero, k.primero);
    }
    gMostrarStockenConsultas = false;
    // With the file gone, even a table that had a default mask falls back to "*".
    QFile::remove(gConsultas().gRutaMascaraConsultas);
    QString lista, primero = "x";
    CamposMascara("VT_CLIENTES", lista, primero);
    EXPECT_EQ(lista, "*");
    EXPECT_EQ(primero, "");
}

// MascarasTropaPorDefecto acts only for the livestock view names, in any letter case. For
// VT_CLIENTES it writes nothing, not even the file. For a livestock name it appends one 1202-byte
// record named TROPA, keeping the caller's spelling of the table, and writes one widths line for
// that table.
TEST_F(Mascaras, MascarasDeTropaSoloParaSusVistas) {
    MascarasTropaPorDefecto("VT_CLIENTES");
    EXPECT_FALSE(QFile::exists(gConsultas().gRutaMascaraConsultas));
    MascarasTropaPorDefecto("V_MV_TROPA");
    MascarasTropaPorDefecto("v_mv_tropa_stock");
    const QByteArray b = Bytes();
    ASSERT_EQ(b.size(), 2 * 1202);
    EXPECT_EQ(b.mid(100, 100), QByteArray("V_MV_TROPA").leftJustified(100, ' '));
    EXPECT_EQ(b.left(100), QByteArray("TROPA").leftJustified(100, ' '));
    EXPECT_EQ(b.mid(1202 + 100, 100), QByteArray("v_mv_tropa_stock").leftJustified(100, ' '));
    const QList<LineaAnchos> l = LeerLineasAnchos();
    ASSERT_EQ(l.size(), 2);
    EXPECT_EQ(l[0].Tabla, "V_MV_TROPA");
    // Seven widths, each ended by "|".
    EXPECT_EQ(l[0].Anchos, "1529.188|1575.081|1139.384|1304.258|3058.377|2908.234|1933.724|");
    EXPECT_EQ(l[1].Tabla, "v_mv_tropa_stock");
}

// ---- The widths file

class Anchos : public Mascaras {
protected:
    // Reads the widths file through Texto1252; a missing or unreadable file reads as an empty
    // list.
    QStringList Lineas() const { return Texto1252::LeerLineas(RutaAnchosColumnas()).value_or(QStringList()); }
};

// Saving a table's widths drops any existing line for that table, matched regardless of case, and
// appends the new line at the end. Trace: VT_CLIENTES; V_TA_DEPOSITO 1|, later replaced by 2| at
// the end; MA_CUENTAS; then vt_clientes removes the first line and goes last.
TEST_F(Anchos, ReescrituraDejaLaTablaEscritaAlFinal) {
    EXPECT_TRUE(GrabarLineaAnchos("VT_CLIENTES", "100|200|"));
    EXPECT_EQ(Lineas(), QStringList{"\"VT_CLIENTES\",\"100|200|\""});
    EXPECT_TRUE(GrabarLineaAnchos("V_TA_DEPOSITO", "1|"));
    EXPECT_TRUE(GrabarLineaAnchos("V_TA_DEPOSITO", "2|"));
    EXPECT_TRUE(GrabarLineaAnchos("MA_CUENTAS", "3|"));
    EXPECT_TRUE(GrabarLineaAnchos("vt_clientes", "5|"));
    EXPECT_EQ(Lineas(), (QStringList{"\"V_TA_DEPOSITO\",\"2|\"", "\"MA_CUENTAS\",\"3|\"", "\"vt_clientes\",\"5|\""}));
    // The rewrite goes through a temporary file, which must not remain after a successful save.
    EXPECT_FALSE(QFile::exists(RutaAnchosTemporal()));
    QFile f(RutaAnchosColumnas());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // Lines end in CR LF, the last one included.
    EXPECT_TRUE(f.readAll().endsWith("\"vt_clientes\",\"5|\"\r\n"));
}

// AplicarAnchos reads the matching lines in file order, each one overwriting the list from its
// first entry. "2000,5" is read as 2000.5, "x" and an empty entry as 0, and entries beyond the
// list's size are dropped. When no line matches, it returns false and leaves the list as it was.
TEST_F(Anchos, LecturaDeAnchos) {
    Texto1252::EscribirLineas(RutaAnchosColumnas(), {
                                                        "\"VT_CLIENTES\",\"1000|2000,5|x||5|6|7|\"",
                                                        "\"MA_CUENTAS\",\"10|20|30|\"",
                                                        "\"ma_cuentas\",\"11|\"",
                                                        "\"MA_CUENTAS\",\"99|99|99|\"",
                                                    });
    QList<double> a{1, 1, 1, 1, 1};
    EXPECT_TRUE(AplicarAnchos("vt_clientes", a));
    // Seven entries for five columns: 1000, 2000.5, 0, 0 and 5 are taken; 6 and 7 are dropped.
    EXPECT_EQ(a, (QList<double>{1000, 2000.5, 0, 0, 5}));  // extra entries ignored
    // Line by line: the short second line stops the reading, so the last line is not applied.
    QList<double> b{1, 1, 1};
    AplicarAnchos("MA_CUENTAS", b);
    // Trace: "10|20|30|" gives 10, 20, 30; then "11|" replaces only the first entry, and the 99
    // line is never reached.
    EXPECT_EQ(b, (QList<double>{11, 20, 30}));
    QList<double> c{7};
    EXPECT_FALSE(AplicarAnchos("OTRA", c));
    EXPECT_EQ(c, QList<double>{7});

    // A width that cannot be ends the reading there, as a short line does.
    struct Caso {
        const char* anchos;
        QList<double> esperados;
    };
    // Entries before a bad one are still applied: "10|-500|30|" leaves 10, 1, 1. "1E3" is accepted
    // as 1000, but 1e30, 1e9 and -500 are not. When the whole line is good, the second line's
    // 5|5|5| overwrites it.
    const Caso casos[] = {
        {"1e30|20|30|", {1, 1, 1}},
        {"10|-500|30|", {10, 1, 1}},
        {"10|20|1e9|", {10, 20, 1}},
        {"10|1E3|30|", {5, 5, 5}},  // all good: the next line is read too
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.anchos);
        Texto1252::EscribirLineas(RutaAnchosColumnas(), {QString("\"T\",\"%1\"").arg(k.anchos), "\"T\",\"5|5|5|\""});
        // The list starts as all 1s, sized like the expected result, so any entry that is not
        // applied stays 1.
        QList<double> d(k.esperados.size(), 1);
        AplicarAnchos("T", d);
        EXPECT_EQ(d, k.esperados);
    }
}

// Another table's line is copied as it was read, even when written without quotes.
TEST_F(Anchos, ReescrituraCopiaLasOtrasLineasComoSeLeyeron) {
    // The other tables' lines keep their exact form, with no quotes or with blanks around the
    // comma. Only the saved table's line is written in the quoted form.
    Texto1252::EscribirLineas(RutaAnchosColumnas(), {"VT_CLIENTES,100|200|", "\"MA_CUENTAS\" , \"3|\""});
    EXPECT_TRUE(GrabarLineaAnchos("V_TA_DEPOSITO", "1|"));
    EXPECT_EQ(Lineas(), (QStringList{"VT_CLIENTES,100|200|", "\"MA_CUENTAS\" , \"3|\"", "\"V_TA_DEPOSITO\",\"1|\""}));
}

// A whole width is written with no decimals; otherwise it is rounded to four decimals (659.49438 →
// 659.4944). The decimal mark comes from the regional settings fixed through Regional::Fijar.
TEST_F(Anchos, TextoDeUnAncho) {
    EXPECT_EQ(TextoAncho(1440), "1440");
    EXPECT_EQ(TextoAncho(1529.188), "1529.188");
    EXPECT_EQ(TextoAncho(659.49438), "659.4944");
    Regional r;
    r.decimal = u',';
    Regional::Fijar(r);
    EXPECT_EQ(TextoAncho(419.8328), "419,8328");
}

// When the temporary cannot be created, GrabarLineaAnchos returns false and the widths file keeps
// its previous content. GrabarAnchosConsulta, called the same way, leaves the file unchanged as
// well.
TEST_F(Anchos, UnTemporalQueNoSePuedeEscribirConservaElArchivo) {
    ASSERT_TRUE(GrabarLineaAnchos("VT_CLIENTES", "100|"));
    // A directory where the temporary file should go: it cannot be created.
    ASSERT_TRUE(QDir(carpeta.Ruta()).mkdir("CONSULTASLEN.AUX"));
    EXPECT_FALSE(GrabarLineaAnchos("MA_CUENTAS", "1|"));
    EXPECT_EQ(Lineas(), QStringList{"\"VT_CLIENTES\",\"100|\""});
    GrabarAnchosConsulta("MA_CUENTAS", "1|");  // reports nothing
    EXPECT_EQ(Lineas(), QStringList{"\"VT_CLIENTES\",\"100|\""});
}
}  // namespace
