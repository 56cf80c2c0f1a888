// Saving an article from the form on a copy of the demo database: the new id, the rows and
// values written, the hand-over of an existing article, failures that keep the entry, the
// picture and barcode steps on the saved row, and the copies at the point of sale and the group.
#include "FormaArtAlta.h"

#include "articles/GrabarArticulo.h"
#include "platform/Regional.h"
#include "support/Q2Util.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QTimer>
#include <sqlite3.h>

namespace {

const QString kGrabado = QStringLiteral("Se ha grabado correctamente el articulo ");
const QString kSinConexion = QStringLiteral("No se pudo conectar al Punto de ventas LOCAL SIN CONEXION");

QString Id25(const QString& id) { return gUtil().FormatoCodigo(id, 25); }

class Grabar : public FormaArtAlta {
protected:
    // A setting of the main database (group DATOS); read by the form at its load.
    static void Config(const QString& clave, const QString& valor) {
        Sql("DELETE FROM TA_CONFIGURACION WHERE CLAVE = '" + clave + "'");
        Sql("INSERT INTO TA_CONFIGURACION (GRUPO, CLAVE, VALOR) VALUES ('DATOS', '" + clave + "', '" + valor + "')");
    }
    // Numbered articles only: the given ids, each in its 25-character form unless marked raw ("=8").
    static void SoloArticulos(const QStringList& ids) {
        Sql("DELETE FROM V_MA_ARTICULOS");
        for (const QString& i : ids) {
            const QString id = i.startsWith(u'=') ? i.mid(1) : Id25(i);
            Sql("INSERT INTO V_MA_ARTICULOS (IDARTICULO, DESCRIPCION) VALUES ('" + id + "', 'ART " + i + "')");
        }
    }
    // A row of the main database as text ("<NULL>" for Null), the columns joined by "|".
    static QString Fila(const QString& sql) {
        auto rs = gDbPrincipal().Cnn().ExecuteRecordset(sql);
        if (rs->Eof()) return QStringLiteral("<sin fila>");
        QStringList r;
        for (int i = 0; i < rs->Fields().Count(); ++i) {
            const Variant& v = rs->Valor(i);
            r << (v.IsNull() ? QStringLiteral("<NULL>") : v.toString());
        }
        return r.join(u'|');
    }
    QString En(const char* base, const QString& sql) {
        ado::Connection c;
        c.Open(BaseDemo::Conexion(demo.Carpeta(), QString::fromLatin1(base)));
        ado::Recordset rs;
        rs.Open(sql, c);
        if (rs.Eof()) return QStringLiteral("<sin fila>");
        QStringList r;
        for (int i = 0; i < rs.Fields().Count(); ++i) {
            const Variant& v = rs.Fields().Item(i).Value();
            r << (v.IsNull() ? QStringLiteral("<NULL>") : v.toString());
        }
        return r.join(u'|');
    }
    void EnEjecutar(const char* base, const QString& sql) {
        ado::Connection c;
        c.Open(BaseDemo::Conexion(demo.Carpeta(), QString::fromLatin1(base)));
        c.Execute(sql);
    }
    // Straight on the main file, past the data layer (triggers).
    void EnArchivo(const char* sql) {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open((demo.Carpeta() + "/DEMO.sqlite").toUtf8().constData(), &db), SQLITE_OK);
        const int rc = sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
        sqlite3_close(db);
        ASSERT_EQ(rc, SQLITE_OK);
    }

    // The form shown, staying after a save, with its boxes filled as given.
    FrmArtAlta& Llenar(std::initializer_list<std::pair<const char*, QString>> campos) {
        FrmArtAlta& f = Crear();
        f.DesdeConsulta = true;
        Mostrar(f);
        for (const auto& [campo, texto] : campos) f.Campo(QString::fromLatin1(campo))->setText(texto);
        return f;
    }
    // A picture on the form as the picture buttons leave it: the image and its path.
    QString Imagen(FrmArtAlta& f) {
        const QString ruta = programa.Archivo(QStringLiteral("foto.png"));
        QImage img(120, 80, QImage::Format_RGB32);
        img.fill(Qt::red);
        EXPECT_TRUE(img.save(ruta));
        f.imglogo->setPixmap(QPixmap::fromImage(img));
        f.Campo("RutaImagen")->setText(ruta);
        return ruta;
    }
    QString CarpetaImagenes() {
        const QString c = programa.Ruta() + QStringLiteral("/imagenes");
        QDir().mkpath(c);
        Config("RutaImagenes", c);
        return c;
    }
    static QString Articulo(const QString& id, const QString& columnas) {
        return Fila("SELECT " + columnas + " FROM V_MA_ARTICULOS WHERE IDARTICULO = '" + Id25(id) + "'");
    }
    static QString Precio(const QString& id, const QString& columnas) {
        return Fila("SELECT " + columnas + " FROM V_MA_PRECIOS WHERE IDLISTA = '   1' AND TIPOLISTA = 'V' AND IDARTICULO = '" +
                    Id25(id) + "'");
    }
    // F2 in the description box, reached without validating the box left: the save alone.
    static void F2(FrmArtAlta& f) {
        Ir(f.Campo("Descripcion"));
        Tecla(Qt::Key_F2);
    }
};

}  // namespace

// The new id: the highest numbered id plus one, keeping its digits; the free-number scan when
// that number is taken by an id written otherwise.
TEST_F(Grabar, NewIds) {
    struct Caso {
        QStringList ids;
        const char* nuevo;
    };
    const Caso casos[] = {
        {{}, "1"},
        {{"=ABC-01", "1e05"}, "1"},  // neither counts as a number
        {{"00123", "7"}, "00124"},
        {{"999", "15"}, "1000"},
        {{"2", "3", "4", "7", "=8"}, "5"},
        // The scan ends at 10, which the id written otherwise answers to: the highest plus one.
        {{"2", "3", "4", "5", "6", "7", "8", "9", "=10"}, "11"},
    };
    for (const Caso& c : casos) {
        SoloArticulos(c.ids);
        EXPECT_EQ(GrabarArticulo::NuevoIdArticulo(gDbPrincipal()), Id25(c.nuevo)) << c.ids.join(',').toStdString();
    }
    // The scan alone.
    SoloArticulos({"2", "3", "4", "7"});
    QString candidato = "8";
    QStringList vistos;
    GrabarArticulo::BuscarCodigoLibre(gDbPrincipal(), candidato, [&](const QString& p) { vistos << p; });
    EXPECT_EQ(candidato, "5");
    EXPECT_EQ(vistos, QStringList({"1", "5"}));
}

TEST_F(Grabar, WeighedBarcodeFromTheId) {
    const std::tuple<const char*, int, const char*> casos[] = {
        {"125", 5, "00125"}, {" 125 ", 6, "000125"}, {"123456", 5, "123456"}, {"ABC-01", 5, "ABC-01"}};
    for (const auto& [id, digitos, codigo] : casos) EXPECT_EQ(GrabarArticulo::CodigoPesable(id, digitos), codigo) << id;
}

// The lookup rows: a missing code is added, also a blank code or with a blank description; a
// typed description renames, a blank one never does.
TEST_F(Grabar, LookupRows) {
    struct Caso {
        const char* codigo;
        QString alta, cambio;
        const char* queda;  // the row's description afterwards
    };
    const Caso casos[] = {
        {"  UD", "UNIDAD", "", "UNIDAD"},
        {"  KG", "KILO", "KILO", "KILO"},
        {"  KG", "", "", "KILO"},
        {"  KG", " ", " ", "KILO"},
        {"  LT", "LITRO D'AGUA", "LITRO D'AGUA", "LITRO D'AGUA"},
        {"  CJ", "", "CAJA", "CAJA"},
        {"  BL", "", "", ""},
        {"", "", "", ""},
    };
    Sql("UPDATE V_TA_UNIDAD SET DESCRIPCION = 'UNIDAD'");
    const int antes = Contar("V_TA_UNIDAD");
    for (const Caso& c : casos) {
        for (const QString& s : GrabarArticulo::SentenciasCodigo(gDbPrincipal(), GrabarArticulo::Unidades(), c.codigo,
                                                                 c.alta, c.cambio))
            Sql(s);
        EXPECT_EQ(Valor(QStringLiteral("SELECT DESCRIPCION FROM V_TA_UNIDAD WHERE IDUNIDAD = '%1'").arg(c.codigo)), c.queda)
            << c.codigo;
    }
    EXPECT_EQ(Contar("V_TA_UNIDAD"), antes + 4);  // LT, CJ, BL and the blank code
}

// A new article whose rubro or brand is left blank, or typed with a code that has no row and no
// description, gets that lookup row and refers to it; a known code keeps its description.
TEST_F(Grabar, NewArticleBlankAndUnknownLookupCodes) {
    struct Caso {
        const char* nombre;
        const char *rubro, *marca;  // typed codes; the description boxes stay empty
        const char *filaRubro, *filaMarca;  // the rows the article refers to: code|description
    };
    const Caso casos[] = {
        {"blank codes", "", "", "    |", "    |"},
        {"unknown codes", "77", "8", "  77|", "   8|"},
        {"known rubro", "1000", "", "1000|ALMACEN", "    |"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        Sql("DELETE FROM V_TA_RUBROS WHERE IDRUBRO IN ('', '  77')");
        Sql("DELETE FROM V_TA_TIPOARTICULO WHERE IDTIPO IN ('', '   8')");
        SoloArticulos({"106"});
        Sql("DELETE FROM V_MA_PRECIOS WHERE IDARTICULO = '" + Id25("107") + "'");
        FrmArtAlta& f = Llenar({{"Descripcion", "FIDEOS"}, {"Precio", "10"}, {"IdRubro", c.rubro}, {"IdTipo", c.marca}});
        F2(f);
        ASSERT_FALSE(f.HayError);
        EXPECT_EQ(Fila("SELECT r.IDRUBRO, r.DESCRIPCION FROM V_MA_ARTICULOS a JOIN V_TA_RUBROS r ON r.IDRUBRO = a.IDRUBRO "
                       "WHERE a.IDARTICULO = '" + Id25("107") + "'"),
                  c.filaRubro);
        EXPECT_EQ(Fila("SELECT t.IDTIPO, t.DESCRIPCION FROM V_MA_ARTICULOS a JOIN V_TA_TIPOARTICULO t ON t.IDTIPO = a.IDTIPO "
                       "WHERE a.IDARTICULO = '" + Id25("107") + "'"),
                  c.filaMarca);
        EXPECT_TRUE(guion.Mostrados().empty());
    }
}

// A new article: its row with every column, its lookup codes, its price row and the message.
TEST_F(Grabar, NewArticleRowsAndPriceRow) {
    FrmArtAlta& f = Llenar({{"Codigo", "7791234567890"},
                            {"Descripcion", "ACEITE D'ORO 1L"},
                            {"TasaIVA", "10.5"},
                            {"Costo", "100"},
                            {"Utl_P1", "50"},
                            {"Precio", "157.3"},
                            {"CuentaProveedor", "2101001"},
                            {"CodigoArtProveedor", "PRV-9"}});
    f.Descripcion("IdRubro")->setText("ALMACEN");
    f.Descripcion("idTipo")->setText("MARCA NUEVA");
    f.Marca("Exento")->setChecked(true);
    Sql("DELETE FROM V_TA_UNIDAD WHERE IDUNIDAD = '  UD'");
    F2(f);
    EXPECT_FALSE(f.HayError);
    EXPECT_EQ(f.LblProceso->text(), kGrabado + Id25("107"));
    EXPECT_EQ(Valor("SELECT DESCRIPCION FROM V_TA_UNIDAD WHERE IDUNIDAD = '  UD'"), "UNIDAD");
    const QString marca = Valor("SELECT IDTIPO FROM V_TA_TIPOARTICULO WHERE DESCRIPCION = 'MARCA NUEVA'");
    ASSERT_NE(marca, "<sin fila>");
    EXPECT_EQ(Articulo("107", "CODIGOBARRA, DESCRIPCION, IDUNIDAD, idRubro, idTipo, Exento, Pesable, UsaSerie, "
                              "UsaLote, SUSPENDIDO, DesdeTrigger, Costo, PRECIO1, PRECIO2, TasaIVA, CuentaProveedor, "
                              "CodigoArtProveedor"),
              QStringList({Id25("7791234567890"), "ACEITE D'ORO 1L", "  UD", "1000", marca, "True", "False", "False",
                           "False", "False", "False", "100", "157.3", "<NULL>", "10.5", "2101001", Id25("PRV-9")})
                  .join('|'));
    EXPECT_EQ(Articulo("107", "CASE WHEN fhalta IS NOT NULL AND fhultimocosto = fhalta THEN 1 ELSE 0 END"), "1");
    EXPECT_EQ(Precio("107", "NOMBRE, DESCRIPCIONARTICULO, CONIVA, DESDETRIGGER, COSTO, UTILIDAD, PRECIO, PRECIO1"),
              "LISTA GENERAL|ACEITE D'ORO 1L|True|False|100|50|100|157.3");
    // No picture and no generated barcode: nothing was copied.
    EXPECT_EQ(En(BaseDemo::kPuntoDeVenta, "SELECT COUNT(*) FROM V_MA_ARTICULOS"), "0");
    EXPECT_EQ(guion.Mostrados().size(), 0u);
}

// With a comma as the decimal symbol typed amounts keep their value.
TEST_F(Grabar, CommaDecimalLocale) {
    Regional r;
    r.decimal = u',';
    r.miles = u'.';
    Regional::Fijar(r);
    FrmArtAlta& f = Llenar({{"Descripcion", "YERBA 1KG"}, {"TasaIVA", "10,5"}, {"Costo", "100,25"}, {"Precio", "157,30"}});
    F2(f);
    ASSERT_FALSE(f.HayError);
    EXPECT_EQ(Articulo("107", "CASE WHEN PRECIO1 = 157.3 AND TasaIVA = 10.5 AND Costo = 100.25 THEN 1 ELSE 0 END"), "1");
    EXPECT_EQ(Precio("107", "PRECIO1 = 157.3 AND COSTO = 100.25"), "1");
}

// Retail mode with the same class for cost and sale: the price column is named once.
TEST_F(Grabar, RetailWithEqualClasses) {
    Config("RETAIL", "SI");
    Config("ClasePrecioListaProv", "1");
    FrmArtAlta& f = Llenar({{"Descripcion", "GALLETITAS"}, {"Costo", "80"}, {"Precio", "120"}});
    ASSERT_TRUE(f.ModoRetail);
    F2(f);
    EXPECT_FALSE(f.HayError);
    EXPECT_EQ(Articulo("107", "Costo, PRECIO1"), "80|120");
    EXPECT_EQ(Precio("107", "COSTO, PRECIO1"), "80|120");
    // Different classes: the cost also goes to the supplier's column.
    Config("ClasePrecioListaProv", "2");
    f.Campo("Descripcion")->setText("GALLETITAS");
    f.Campo("Costo")->setText("90");
    f.Campo("Precio")->setText("130");
    F2(f);
    EXPECT_EQ(Articulo("107", "Costo, PRECIO1, PRECIO2"), "90|130|90");
    EXPECT_EQ(Precio("107", "COSTO, PRECIO1, PRECIO2"), "90|130|90");
    EXPECT_EQ(guion.Mostrados().size(), 0u);
}

// A weighed item without a barcode gets its id as one, zero-filled, and is copied to the point of sale.
TEST_F(Grabar, WeighedItemGetsItsBarcode) {
    Sql("INSERT INTO V_MA_ARTICULOS (IDARTICULO, DESCRIPCION) VALUES ('" + Id25("124") + "', 'OTRO')");
    FrmArtAlta& f = Llenar({{"Descripcion", "QUESO DE CAMPO"}, {"Precio", "9000"}});
    f.ChkLimpiar->setChecked(true);  // the boxes stay after the save
    f.Marca("PESABLE")->setChecked(true);
    guion.EsperaMsgBox(vbOK, kSinConexion);
    F2(f);
    EXPECT_FALSE(f.HayError);
    EXPECT_EQ(f.Campo("Codigo")->text(), "00125");
    EXPECT_EQ(Articulo("125", "CODIGOBARRA, Pesable, DesdeTrigger"), Id25("00125") + "|True|True");
    EXPECT_EQ(En(BaseDemo::kPuntoDeVenta, "SELECT CODIGOBARRA FROM V_MA_ARTICULOS WHERE IDARTICULO = '" + Id25("125") + "'"),
              Id25("00125"));
}

// A typed barcode or, without one, the description of an existing article updates it in place:
// the boxes left blank keep what it holds.
TEST_F(Grabar, ExistingArticleIsUpdated) {
    const int articulos = Contar("V_MA_ARTICULOS");
    const int rubros = Contar("V_TA_RUBROS");
    FrmArtAlta& f = Llenar({{"Codigo", "7790001000035"}, {"Descripcion", "FIDEOS TIRABUZON 500G"}, {"Precio", "550"}});
    f.Descripcion("IdRubro")->setText("...");  // what a label without a description shows
    F2(f);
    EXPECT_EQ(Contar("V_TA_RUBROS"), rubros);
    EXPECT_FALSE(f.HayError);
    EXPECT_EQ(Articulo("102", "PRECIO1, Costo, IDUNIDAD, idRubro, idTipo, CuentaProveedor, TasaIVA"),
              "550|300|  UD|1000|   1|2101001|21");
    EXPECT_EQ(Precio("102", "PRECIO1, COSTO, NOMBRE"), "550|300|LISTA GENERAL");
    EXPECT_TRUE(f.LblProceso->text().startsWith(kGrabado));

    Sql("UPDATE V_MA_ARTICULOS SET IDUNIDAD = '  KG' WHERE IDARTICULO = '" + Id25("104") + "'");
    f.Campo("Codigo")->clear();
    f.Campo("Descripcion")->setText("  DETERGENTE 750ML ");
    f.Campo("Costo")->setText("450");
    f.Descripcion("idTipo")->setText("MARCA DEMO");
    F2(f);
    EXPECT_FALSE(f.HayError);
    EXPECT_EQ(Articulo("104", "Costo, PRECIO1, CODIGOBARRA, idTipo, IDUNIDAD, DESCRIPCION"),
              "450|650|" + Id25("7790001000042") + "|   1|  KG|DETERGENTE 750ML");
    EXPECT_EQ(Contar("V_MA_ARTICULOS"), articulos);
    EXPECT_EQ(guion.Mostrados().size(), 0u);
}

// An article shown by its barcode: the boxes the user empties are saved empty (a number 0, a
// rubro or brand emptied leaves the blank code); the boxes left as shown keep their values.
TEST_F(Grabar, BoxesEmptiedOnAShownArticleAreSavedEmpty) {
    FrmArtAlta& f = Crear();
    f.DesdeConsulta = true;
    Mostrar(f);
    Confirmar(f.Campo("Codigo"), "7790001000011");
    ASSERT_TRUE(f.ArticuloExistente);
    ASSERT_EQ(f.Campo("CuentaProveedor")->text(), "2101001");
    ASSERT_FALSE(f.Campo("Utl_P1")->text().trimmed().isEmpty());
    ASSERT_FALSE(f.Descripcion("IdRubro")->text().trimmed().isEmpty());
    ASSERT_FALSE(f.Descripcion("idTipo")->text().trimmed().isEmpty());
    for (const char* campo : {"CuentaProveedor", "CodigoArtProveedor", "Utl_P1"}) f.Campo(campo)->clear();
    f.Descripcion("IdRubro")->clear();
    f.Descripcion("idTipo")->clear();
    F2(f);
    EXPECT_FALSE(f.HayError);
    EXPECT_TRUE(f.LblProceso->text().startsWith(kGrabado)) << f.LblProceso->text().toStdString();
    EXPECT_EQ(guion.Mostrados().size(), 0u);
    // The blank codes are the 4-character columns' blanks.
    EXPECT_EQ(Articulo("101", "CuentaProveedor, CodigoArtProveedor, idRubro, idTipo, IDUNIDAD, Costo, PRECIO1, "
                              "DESCRIPCION").toStdString(),
              "||    |    |  UD|500|800|ARROZ LARGO FINO 1KG");
    EXPECT_EQ(Precio("101", "UTILIDAD, RUBRO, COSTO, PRECIO1").toStdString(), "0|    |500|800");
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM V_TA_RUBROS WHERE IDRUBRO = ''"), "1");

    // The same boxes blank on an article the form does not show (found by its description, its
    // barcode box emptied) leave what it holds.
    Sql("UPDATE V_MA_ARTICULOS SET CuentaProveedor = '2101001', idRubro = '1000' WHERE IDARTICULO = '" + Id25("101") + "'");
    f.Campo("Codigo")->clear();
    Confirmar(f.Campo("Codigo"), "");
    f.Campo("Descripcion")->setText("ARROZ LARGO FINO 1KG");
    for (const char* campo : {"CuentaProveedor", "CodigoArtProveedor", "Utl_P1", "IdRubro"}) f.Campo(campo)->clear();
    f.Descripcion("IdRubro")->clear();
    F2(f);
    EXPECT_FALSE(f.HayError);
    EXPECT_EQ(Articulo("101", "CuentaProveedor, idRubro").toStdString(), "2101001|1000");
}

// The new number answers as another article's barcode: the message, and nothing is written.
TEST_F(Grabar, CandidateThatIsABarcode) {
    Sql("INSERT INTO V_MA_ARTICULOS (IDARTICULO, CODIGOBARRA, DESCRIPCION) VALUES ('X1', '" + Id25("107") + "', 'X')");
    const int articulos = Contar("V_MA_ARTICULOS");
    const int precios = Contar("V_MA_PRECIOS");
    FrmArtAlta& f = Llenar({{"Descripcion", "NUEVO"}, {"Precio", "10"}});
    guion.EsperaMsgBox(vbOK, "No se pudo dar de alta automaticamente\r\nError al obtener el nuevo codigo " + Id25("107"),
                       QStringLiteral("Atención"));
    F2(f);
    ASSERT_EQ(guion.Pendientes(), 0);
    EXPECT_EQ(guion.Mostrados().back().botones & 0x70, int(vbCritical));
    EXPECT_TRUE(f.HayError);
    EXPECT_EQ(f.Campo("Descripcion")->text(), "NUEVO");
    EXPECT_FALSE(f.LblProceso->text().startsWith(kGrabado));
    EXPECT_EQ(Contar("V_MA_ARTICULOS"), articulos);
    EXPECT_EQ(Contar("V_MA_PRECIOS"), precios);
}

// A refused statement rolls the whole save back: no row, no picture, no copy, no success, and
// the entry stays on the form.
TEST_F(Grabar, FailuresKeepTheEntry) {
    const QString carpeta = CarpetaImagenes();
    // The new article's price row is already there: its INSERT is refused.
    Sql("INSERT INTO V_MA_PRECIOS (IDLISTA, TIPOLISTA, IDARTICULO) VALUES ('   1', 'V', '" + Id25("107") + "')");
    FrmArtAlta& f = Llenar({{"Descripcion", "NUEVO"}, {"Precio", "10"}});
    Imagen(f);
    guion.EsperaMsgBoxCon(vbOK, "", "Aviso al Operador!");
    F2(f);
    ASSERT_EQ(guion.Pendientes(), 0);
    EXPECT_TRUE(f.HayError);
    EXPECT_EQ(Articulo("107", "COUNT(*)"), "0");
    EXPECT_FALSE(QFile::exists(carpeta + "/107.jpg"));
    EXPECT_EQ(f.Campo("Descripcion")->text(), "NUEVO");
    EXPECT_FALSE(f.LblProceso->text().startsWith(kGrabado));
    EXPECT_EQ(En(BaseDemo::kPuntoDeVenta, "SELECT COUNT(*) FROM V_MA_ARTICULOS"), "0");

    // A description wider than its column.
    Sql("DELETE FROM V_MA_PRECIOS WHERE IDARTICULO = '" + Id25("107") + "'");
    f.Campo("Descripcion")->setMaxLength(400);
    f.Campo("Descripcion")->setText(QString(200, u'A'));
    guion.EsperaMsgBoxCon(vbOK, "", "Aviso al Operador!");
    F2(f);
    ASSERT_EQ(guion.Pendientes(), 0);
    EXPECT_TRUE(f.HayError);
    EXPECT_EQ(Articulo("107", "COUNT(*)"), "0");
    EXPECT_EQ(f.Campo("Descripcion")->text().size(), 200);

    // An update whose price statement is refused leaves the article as it was.
    EnArchivo("CREATE TRIGGER NO_PRECIOS BEFORE UPDATE ON V_MA_PRECIOS BEGIN SELECT RAISE(ABORT, 'refused'); END;");
    const QString antes = Articulo("102", "*");
    f.Campo("Codigo")->setText("7790001000035");
    f.Campo("Descripcion")->setText("FIDEOS NUEVOS");
    f.Campo("Precio")->setText("999");
    guion.EsperaMsgBoxCon(vbOK, "", "Aviso al Operador!");
    F2(f);
    ASSERT_EQ(guion.Pendientes(), 0);
    EXPECT_TRUE(f.HayError);
    EXPECT_EQ(Articulo("102", "*"), antes);
    EXPECT_FALSE(QFile::exists(carpeta + "/102.jpg"));
    EXPECT_EQ(f.Campo("Precio")->text(), "999");
}

// A price class that is no whole number never reaches a statement: the save stops and says which
// setting, for a new article and for an existing one.
TEST_F(Grabar, BadPriceClassStopsTheSave) {
    Config("ClasePrecioVenta", "1 = 1; --");
    const QString antes = Articulo("102", "*");
    const int articulos = Contar("V_MA_ARTICULOS");
    FrmArtAlta& f = Llenar({{"Descripcion", "NUEVO"}, {"Precio", "10"}});
    for (const char* codigo : {"", "7790001000035"}) {
        f.Campo("Codigo")->setText(codigo);
        guion.EsperaMsgBoxCon(vbOK, "ClasePrecioVenta");
        F2(f);
        ASSERT_EQ(guion.Pendientes(), 0) << codigo;
        EXPECT_TRUE(f.HayError);
        EXPECT_EQ(f.Campo("Descripcion")->text(), "NUEVO");
    }
    EXPECT_EQ(Contar("V_MA_ARTICULOS"), articulos);
    EXPECT_EQ(Articulo("102", "*"), antes);
}

// A save that lets events run starts no second one, from a key or a command.
TEST_F(Grabar, NoSecondSaveInsideOne) {
    const int articulos = Contar("V_MA_ARTICULOS");
    FrmArtAlta& f = Llenar({{"Descripcion", "UNO SOLO"}, {"Precio", "10"}});
    Ir(f.Campo("Descripcion"));
    int disparos = 0;
    QString enCurso;
    QTimer::singleShot(0, &f, [&] {
        ++disparos;
        enCurso = f.Campo("Descripcion")->text();  // still the entry: the save is running
        f.UtilQuim1_click("GRABAR");
        Tecla(Qt::Key_F2);
    });
    Tecla(Qt::Key_F2);
    EXPECT_EQ(disparos, 1);
    EXPECT_EQ(enCurso, "UNO SOLO");
    EXPECT_EQ(Contar("V_MA_ARTICULOS"), articulos + 1);
    EXPECT_EQ(f.LblProceso->text(), kGrabado + Id25("107"));
    EXPECT_EQ(guion.Mostrados().size(), 0u);
}

// Two stations registering at once: another takes the number as soon as this one shows it, before
// the number is checked; the check of the new number finds it, nothing is written and the entry stays.
TEST_F(Grabar, TwoStationsAtOnce) {
    FrmArtAlta& f = Llenar({{"Descripcion", "MIO"}, {"Precio", "10"}});
    ado::Connection otra;
    otra.Open(demo.Conexion());
    bool tomado = false;
    // The save shows the number it found in the id box: the other station takes it at that step.
    QObject::connect(f.Campo("IdArticulo"), &QLineEdit::textChanged, [&](const QString& id) {
        if (tomado || id.trimmed().isEmpty()) return;
        otra.Execute("INSERT INTO V_MA_ARTICULOS (IDARTICULO, DESCRIPCION) VALUES ('" + Id25(id) + "', 'DEL OTRO')");
        tomado = true;
    });
    guion.ResponderSiempre(vbOK);
    F2(f);
    ASSERT_TRUE(tomado);
    EXPECT_TRUE(f.HayError);
    ASSERT_EQ(guion.Mostrados().size(), 1u);
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM V_MA_ARTICULOS WHERE DESCRIPCION = 'MIO'"), "0");
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM V_MA_ARTICULOS WHERE IDARTICULO = '" + Id25("107") + "'"), "1");
    EXPECT_EQ(f.Campo("Descripcion")->text(), "MIO");
    EXPECT_FALSE(f.LblProceso->text().startsWith(kGrabado));
}

// Two stations that arrive at the same number: the second article row is refused and its whole
// list rolled back.
TEST_F(Grabar, TwoStationsNeverShareAnId) {
    DB_Dll otra;
    ASSERT_TRUE(AbrirDemo(otra, gDbPrincipal().gUsuario));
    const QString id = GrabarArticulo::NuevoIdArticulo(gDbPrincipal());
    ASSERT_EQ(GrabarArticulo::NuevoIdArticulo(otra), id);
    GrabarArticulo::DatosAlta d;
    d.id = id.trimmed();
    d.fecha = QDateTime::currentDateTime();
    d.lista = "   1";
    d.descripcion = "PRIMERO";
    const GrabarArticulo::Clases clases{"1", ""};
    EXPECT_FALSE(GActualizarDatoScript(gDbPrincipal(), GrabarArticulo::SentenciasAlta(gDbPrincipal(), d, clases), false,
                                       false, false).Fallo);
    d.descripcion = "SEGUNDO";
    const ResultadoScript r = GActualizarDatoScript(otra, GrabarArticulo::SentenciasAlta(otra, d, clases), false, false, false);
    EXPECT_TRUE(r.Fallo);
    EXPECT_EQ(r.ErrorNativo, 2627);
    EXPECT_EQ(Valor("SELECT CAST(COUNT(*) AS varchar(5)) + MAX(DESCRIPCION) FROM V_MA_ARTICULOS WHERE IDARTICULO = '" + id + "'"), "1PRIMERO");
    EXPECT_EQ(Valor("SELECT CAST(COUNT(*) AS varchar(5)) + MAX(DESCRIPCIONARTICULO) FROM V_MA_PRECIOS WHERE IDARTICULO = '" + id + "'"), "1PRIMERO");
}

// The picture on the form is stored with its thumbnails and named in the row, which is copied;
// an empty path deletes the article's pictures. The automatic barcode is the row's Id.
TEST_F(Grabar, PictureAndAutomaticBarcode) {
    const QString carpeta = CarpetaImagenes();
    Config("CodigoBarraAutomatico", "si");
    FrmArtAlta& f = Llenar({{"Codigo", "7790001000035"}, {"Descripcion", "FIDEOS TIRABUZON 500G"}, {"Precio", "510"}});
    f.ChkLimpiar->setChecked(true);
    Imagen(f);
    guion.EsperaMsgBox(vbOK, kSinConexion);
    F2(f);
    ASSERT_FALSE(f.HayError);
    EXPECT_TRUE(QFile::exists(carpeta + "/102.jpg"));
    for (int i = 0; i < 5; ++i) EXPECT_TRUE(QFile::exists(carpeta + QString("/thumbs%1/102.bmp").arg(i))) << i;
    const QString idFila = Articulo("102", "Id");
    EXPECT_EQ(Articulo("102", "CASE WHEN Imagen IS NULL THEN 1 ELSE 0 END, DesdeTrigger, RutaImagen, CODIGOBARRA"),
              "1|True|" + carpeta + "/102.jpg|" + Id25(idFila));
    // The copy went out before the barcode changed.
    EXPECT_EQ(En(BaseDemo::kPuntoDeVenta, "SELECT PRECIO1, RutaImagen, CODIGOBARRA FROM V_MA_ARTICULOS WHERE IDARTICULO = '" +
                                               Id25("102") + "'"),
              "510|" + carpeta + "/102.jpg|" + Id25("7790001000035"));

    // A picture with no path: the files go.
    Config("CodigoBarraAutomatico", "NO");
    f.Campo("Codigo")->setText(Id25(idFila).trimmed());
    f.imglogo->setPixmap(QPixmap(10, 10));
    f.Campo("RutaImagen")->clear();
    guion.EsperaMsgBox(vbOK, kSinConexion);
    F2(f);
    ASSERT_EQ(guion.Pendientes(), 0);
    EXPECT_FALSE(QFile::exists(carpeta + "/102.jpg"));
    EXPECT_FALSE(QFile::exists(carpeta + "/thumbs0/102.bmp"));
}

// An amount money cannot hold is refused before anything is written, naming its box, for a
// new article and for an existing one; the entry stays.
TEST_F(Grabar, AmountPastMoneysRangeIsRefused) {
    struct Caso {
        const char* campo;
        const char* texto;
        const char* nombre;
    };
    const Caso casos[] = {{"Costo", "99999999999999999", "Costo"},
                          {"Precio", "1e16", "Precio"},
                          {"Utl_P1", "-1e17", "Utilidad"},
                          {"TasaIVA", "922337203685478", "Alicuota de IVA"}};
    const QString antes = Articulo("102", "*");
    const int articulos = Contar("V_MA_ARTICULOS"), precios = Contar("V_MA_PRECIOS"), rubros = Contar("V_TA_RUBROS");
    for (const char* codigo : {"", "7790001000035"}) {
        for (const Caso& c : casos) {
            SCOPED_TRACE(std::string(c.campo) + " " + codigo);
            FrmArtAlta& f = Llenar({{"Codigo", codigo}, {"Descripcion", "NUEVO"}, {"Precio", "10"}});
            f.Descripcion("IdRubro")->setText("RUBRO QUE NO EXISTE");
            f.Campo(c.campo)->setText(c.texto);
            guion.EsperaMsgBox(vbOK,
                               QStringLiteral("Campo %1: El importe excede el maximo admitido (922337203685477.5807)")
                                   .arg(c.nombre),
                               "Aviso al operador...");
            F2(f);
            ASSERT_EQ(guion.Pendientes(), 0);
            EXPECT_EQ(guion.Mostrados().back().botones & 0x70, int(vbCritical));
            EXPECT_TRUE(f.HayError);
            EXPECT_EQ(f.Campo(c.campo)->text(), c.texto);
            EXPECT_FALSE(f.LblProceso->text().startsWith(kGrabado));
        }
    }
    EXPECT_EQ(Contar("V_MA_ARTICULOS"), articulos);
    EXPECT_EQ(Contar("V_MA_PRECIOS"), precios);
    EXPECT_EQ(Contar("V_TA_RUBROS"), rubros);
    EXPECT_EQ(Articulo("102", "*"), antes);
}

// An article whose id is not in the 25-character form ("ABC-01"), found by its description, is
// updated under its own id: its price changes and no price row is left without an article.
TEST_F(Grabar, LetterIdIsUpdatedUnderItsOwnId) {
    const int articulos = Contar("V_MA_ARTICULOS");
    FrmArtAlta& f = Llenar({{"Descripcion", "ARTICULO CON LETRAS"}, {"Precio", "777"}});
    F2(f);
    ASSERT_EQ(guion.Mostrados().size(), 0u);
    EXPECT_FALSE(f.HayError);
    EXPECT_TRUE(f.LblProceso->text().startsWith(kGrabado));
    EXPECT_EQ(Fila("SELECT PRECIO1, DESCRIPCION FROM V_MA_ARTICULOS WHERE IDARTICULO = 'ABC-01'"),
              "777|ARTICULO CON LETRAS");
    EXPECT_EQ(Fila("SELECT PRECIO1 FROM V_MA_PRECIOS WHERE IDLISTA = '   1' AND IDARTICULO = 'ABC-01'"), "777");
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM V_MA_PRECIOS p WHERE NOT EXISTS "
                    "(SELECT 1 FROM V_MA_ARTICULOS a WHERE a.IDARTICULO = p.IDARTICULO)"),
              "0");
    EXPECT_EQ(Contar("V_MA_ARTICULOS"), articulos);
}

// An update whose article statement would touch no row is refused, and writes nothing.
TEST_F(Grabar, UpdateOfNoArticleIsRefused) {
    const int precios = Contar("V_MA_PRECIOS"), rubros = Contar("V_TA_RUBROS");
    FrmArtAlta& f = Llenar({{"IdArticulo", "NO-EXISTE"}, {"Descripcion", "FANTASMA"}, {"Precio", "5"}});
    f.Descripcion("IdRubro")->setText("RUBRO FANTASMA");
    f.ArticuloExistente = true;
    guion.EsperaMsgBox(vbOK, "No se ha grabado: no existe el articulo NO-EXISTE", "Aviso al operador");
    f.ActualizarDatos();
    ASSERT_EQ(guion.Pendientes(), 0);
    EXPECT_TRUE(f.HayError);
    EXPECT_EQ(Contar("V_MA_PRECIOS"), precios);
    EXPECT_EQ(Contar("V_TA_RUBROS"), rubros);
}

// The sale class decides the price column of a new article and of its price row.
TEST_F(Grabar, SaleClassOfANewArticle) {
    Config("ClasePrecioVenta", "2");
    FrmArtAlta& f = Llenar({{"Descripcion", "CLASE DOS"}, {"Costo", "40"}, {"Precio", "55"}});
    F2(f);
    ASSERT_FALSE(f.HayError);
    EXPECT_EQ(Articulo("107", "PRECIO1, PRECIO2"), "<NULL>|55");
    EXPECT_EQ(Precio("107", "PRECIO1, PRECIO2"), "<NULL>|55");
}

// The update of a price row keeps to its list: the article's row in another sale list stays.
TEST_F(Grabar, PriceUpdateKeepsToItsList) {
    Sql("INSERT INTO V_MA_PRECIOSCAB (IDLISTA, TIPOLISTA, NOMBRE) VALUES ('   2', 'V', 'MAYORISTA')");
    Sql("INSERT INTO V_MA_PRECIOS (IDLISTA, TIPOLISTA, IDARTICULO, NOMBRE, PRECIO1) VALUES ('   2', 'V', '" +
        Id25("102") + "', 'MAYORISTA', 111)");
    FrmArtAlta& f = Llenar({{"Codigo", "7790001000035"}, {"Descripcion", "FIDEOS TIRABUZON 500G"}, {"Precio", "560"}});
    F2(f);
    ASSERT_FALSE(f.HayError);
    EXPECT_EQ(Precio("102", "PRECIO1"), "560");
    EXPECT_EQ(Fila("SELECT PRECIO1, NOMBRE FROM V_MA_PRECIOS WHERE IDLISTA = '   2' AND IDARTICULO = '" + Id25("102") + "'"),
              "111|MAYORISTA");
}

// A lookup-row statement the database refuses is told in a plain box under the program's title;
// the save goes on.
TEST_F(Grabar, LookupRowErrorBox) {
    EnArchivo("CREATE TRIGGER NO_UNIDADES BEFORE UPDATE ON V_TA_UNIDAD BEGIN SELECT RAISE(ABORT, 'sin cambios'); END;");
    FrmArtAlta& f = Llenar({{"Descripcion", "CON UNIDAD"}, {"Precio", "5"}});
    f.Descripcion("IdUnidad")->setText("UNIDAD");
    ASSERT_FALSE(QCoreApplication::applicationName().isEmpty());
    guion.EsperaMsgBoxCon(vbOK, "sin cambios", QCoreApplication::applicationName());
    F2(f);
    ASSERT_EQ(guion.Pendientes(), 0);
    EXPECT_EQ(guion.Mostrados().back().botones, int(vbOKOnly));
    EXPECT_FALSE(f.HayError);
    EXPECT_EQ(Articulo("107", "DESCRIPCION"), "CON UNIDAD");
}

// The calculator does not run during a save: F2 from the utility box keeps the typed price,
// in the row and, with the values kept, on the form.
TEST_F(Grabar, NoCalculatorDuringASave) {
    FrmArtAlta& f = Llenar({{"Descripcion", "PRECIO A MANO"}, {"TasaIVA", "0"}, {"Costo", "100"}, {"Precio", "200"}});
    f.ChkLimpiar->setChecked(true);
    Ir(f.Campo("Utl_P1"));
    f.Campo("Utl_P1")->setText("50");
    Tecla(Qt::Key_F2);
    ASSERT_FALSE(f.HayError);
    EXPECT_EQ(Articulo("107", "PRECIO1"), "200");
    EXPECT_EQ(f.Campo("Precio")->text(), "200");
}

// End to end: a caller opens the form, the user types a new article with a picture and saves;
// then changes article 102's price. Both reach the point of sale and the group company.
TEST_F(Grabar, EndToEnd) {
    const QString carpeta = CarpetaImagenes();
    Config("GRP_Deshabilitado", "0");
    // The identity values the new row will take here are taken there: a copy that carried its
    // Id would be refused.
    const int maximo = Valor("SELECT MAX(Id) FROM V_MA_ARTICULOS").toInt();
    for (const char* base : {BaseDemo::kPuntoDeVenta, BaseDemo::kGrupo})
        for (int i = 1; i <= 3; ++i)
            EnEjecutar(base, QStringLiteral("SET IDENTITY_INSERT V_MA_ARTICULOS ON\n"
                                            "INSERT INTO V_MA_ARTICULOS (Id, IDARTICULO, DESCRIPCION) VALUES (%1, 'OCUPA%2', 'X')\n"
                                            "SET IDENTITY_INSERT V_MA_ARTICULOS OFF")
                                 .arg(maximo + i)
                                 .arg(i));
    for (const char* base : {BaseDemo::kPuntoDeVenta, BaseDemo::kGrupo})
        ASSERT_EQ(En(base, "SELECT COUNT(*) FROM V_MA_ARTICULOS WHERE IDARTICULO LIKE 'OCUPA%'"), "3") << base;
    FrmArtAlta& f = Crear();
    // Typed over the box's text and confirmed with Enter, which validates it and moves on.
    auto escribir = [](QLineEdit* c, const QString& t) {
        Ir(c);
        c->selectAll();
        QTest::keyClicks(c, t);
        Tecla(Qt::Key_Return);
    };
    MostrarComoLlamador(f, [&](FrmArtAlta& g) {
        escribir(g.Campo("Codigo"), "7799999000017");
        escribir(g.Campo("Descripcion"), "MERMELADA DE DURAZNO");
        escribir(g.Campo("Costo"), "700");
        escribir(g.Campo("TasaIVA"), "10.5");
        escribir(g.Campo("Precio"), "1200");
        Imagen(g);
        guion.EsperaMsgBox(vbOK, kSinConexion);
        Tecla(Qt::Key_F2);
    });
    ASSERT_EQ(guion.Pendientes(), 0);
    EXPECT_TRUE(f.pAceptar);
    EXPECT_EQ(f.CodArtNuevo, "7799999000017");  // the barcode last looked up (the services refused)
    DB_Dll& db = gDbPrincipal();
    const QString id = Id25("107");
    EXPECT_EQ(db.DatosTabla("V_MA_ARTICULOS", "7799999000017", "IDARTICULO", "CODIGOBARRA"), id);
    EXPECT_EQ(db.DatosTabla("V_MA_ARTICULOS", id, "TasaIVA", "IDARTICULO"), "10.5");
    EXPECT_EQ(db.DatosTabla("V_MA_PRECIOS", id, "IDLISTA", "IDARTICULO"), "   1");
    EXPECT_EQ(db.DatosTabla("V_MA_PRECIOS", id, "PRECIO1", "IDARTICULO"), "1200");
    EXPECT_TRUE(QFile::exists(carpeta + "/107.jpg"));
    EXPECT_TRUE(QFile::exists(carpeta + "/thumbs4/107.bmp"));
    const QString columnas = "DESCRIPCION, Costo, PRECIO1, TasaIVA, CODIGOBARRA, RutaImagen";
    const QString local = Articulo("107", columnas);
    EXPECT_EQ(En(BaseDemo::kPuntoDeVenta, "SELECT " + columnas + " FROM V_MA_ARTICULOS WHERE IDARTICULO = '" + id + "'"), local);
    EXPECT_EQ(En(BaseDemo::kGrupo, "SELECT " + columnas + " FROM V_MA_ARTICULOS WHERE IDARTICULO = '" + id + "'"), local);
    const int idFila = Articulo("107", "Id").toInt();
    EXPECT_LE(idFila, maximo + 3);
    for (const char* base : {BaseDemo::kPuntoDeVenta, BaseDemo::kGrupo})
        EXPECT_GT(En(base, "SELECT Id FROM V_MA_ARTICULOS WHERE IDARTICULO = '" + id + "'").toInt(), maximo + 3) << base;

    // Article 102 changed in place.
    const int articulos = Contar("V_MA_ARTICULOS");
    FrmArtAlta& h = Crear();
    MostrarComoLlamador(h, [&](FrmArtAlta& g) {
        escribir(g.Campo("Codigo"), "7790001000035");
        EXPECT_TRUE(g.ArticuloExistente);  // the barcode rule found it
        escribir(g.Campo("Descripcion"), "FIDEOS TIRABUZON 500G");
        escribir(g.Campo("Precio"), "575");
        Imagen(g);
        guion.EsperaMsgBox(vbOK, kSinConexion);
        Tecla(Qt::Key_F2);
    });
    ASSERT_EQ(guion.Pendientes(), 0);
    EXPECT_EQ(Contar("V_MA_ARTICULOS"), articulos);
    EXPECT_EQ(db.DatosTabla("V_MA_ARTICULOS", Id25("102"), "PRECIO1", "IDARTICULO"), "575");
    const QString sql = "SELECT PRECIO1 FROM V_MA_ARTICULOS WHERE IDARTICULO = '" + Id25("102") + "'";
    EXPECT_EQ(En(BaseDemo::kPuntoDeVenta, sql), "575");
    EXPECT_EQ(En(BaseDemo::kGrupo, sql), "575");
}
