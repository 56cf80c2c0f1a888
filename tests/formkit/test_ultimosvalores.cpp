// Each user's last form values and layout in TA_CONFIG_FORM, on a real SQLite file.
#include "BaseFormas.h"
#include "formkit/ArregloControles.h"
#include "formkit/Controles.h"
#include "platform/Twips.h"
#include "formkit/UltimosValores.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QScreen>
#include <QTableWidget>
#include <QTreeWidget>

// The suite's data grid, as far as the form values see it.
class VLDBGRID : public QWidget {
    Q_OBJECT
public:
    // The inner table gets five columns and the object name MsFlexGrid; the grid test below
    // expects one ColWidth row per column, five in all, so the column count is part of what it
    // checks.
    explicit VLDBGRID(QWidget* padre) : QWidget(padre) {
        grilla = new QTableWidget(0, 5, this);
        grilla->setObjectName(QStringLiteral("MsFlexGrid"));
    }
    // Created with this widget as Qt parent, so it is deleted along with the grid.
    QTableWidget* grilla;
};

// Only the class name differs from QTreeWidget; the lvCheques test expects its header widths and
// column order to be saved and restored.
class ListView : public QTreeWidget {
    Q_OBJECT
public:
    using QTreeWidget::QTreeWidget;
};

namespace {

// The new widget gets padre as its Qt parent, so it is deleted with the form. Several controls
// share one name, such as chkOpcion, and SetIndiceControl tells them apart.
template <class T>
T* Nuevo(QWidget* padre, const QString& nombre) {
    auto* w = new T(padre);
    w->setObjectName(nombre);
    return w;
}

// A data-entry form with one control of each remembered kind.
struct Forma {
    // A member, not a pointer: the controls built on it as children go away with each Forma at the
    // end of its test or loop turn.
    QWidget w;
    // Three text boxes, indices 0 to 2, each bound to a data field; GuardarYRecuperarUnaForma
    // restores them by index.
    ArregloControles txt{QStringLiteral("txtFields")};
    QCheckBox* chk[2];
    QRadioButton* opt[2];
    QComboBox* cbo;
    QCheckBox* chkBase;
    // The 13 rows expected after one save come from these controls: 3 text boxes, 2 checks, 2
    // options, 1 combo and ChkBaseMaestra, which make 9, plus 4 rows for the form itself.
    Forma() {
        w.setObjectName(QStringLiteral("FrmFdx"));
        // 30 px at 15 twips per pixel gives the Left value 450 checked later; the first test
        // expects this rectangle back on restore.
        w.setGeometry(30, 40, 500, 400);
        txt.Agregar(0, new QLineEdit(&w), QStringLiteral("Fecha"));
        txt.Agregar(1, new QLineEdit(&w), QStringLiteral("Concepto"));
        txt.Agregar(2, new QLineEdit(&w), QStringLiteral("Letra"));
        for (int i = 0; i < 2; ++i) {
            chk[i] = Nuevo<QCheckBox>(&w, QStringLiteral("chkOpcion"));
            // Both checks and both options share a name, so their index is what keeps their rows
            // apart; for optModo the index is read back from DATAFIELD.
            SetIndiceControl(chk[i], i);
            opt[i] = Nuevo<QRadioButton>(&w, QStringLiteral("optModo"));
            SetIndiceControl(opt[i], i);
        }
        cbo = Nuevo<QComboBox>(&w, QStringLiteral("cboCaja"));
        // Four entries give valid indices 0 to 3; ListasDeCombos removes entry 3 on the restoring
        // side to test an out-of-range index.
        cbo->addItems({"uno", "dos", "tres", "cuatro"});
        SetDataField(cbo, QStringLiteral("Caja"));
        // It has no index and no data field; ListasDeCombos and UnSoloControl check it on its own.
        chkBase = Nuevo<QCheckBox>(&w, QStringLiteral("ChkBaseMaestra"));
    }
};

// The INSERT statements of a save and the number of rows each carries.
QList<int> FilasPorInsert(const ListaSentencias& l) {
    // One count per INSERT, in statement order; DELETE and other statements are skipped.
    QList<int> n;
    for (const QString& s : l)
        if (s.startsWith(QLatin1String("INSERT"))) n << int(s.count(QStringLiteral("('")));
    return n;
}

}  // namespace

// The fixture's Cuenta counts TA_CONFIG_FORM rows, optionally those matching a condition, and
// Valor returns the first column of a query.
class UltimosValores : public BaseFormas {};

TEST_F(UltimosValores, GuardarYRecuperarUnaForma) {
    Forma f;
    f.txt(0)->setText(QStringLiteral("15/03/2024"));
    // The leading blanks and the apostrophe are deliberate: the restore expects the blanks gone
    // and the quote kept, so the text must reach the statement quoted.
    f.txt(1)->setText(QStringLiteral("  Pago de O'Brien"));
    f.txt(2)->setText(QStringLiteral("X"));
    f.chk[0]->setChecked(false);
    f.chk[1]->setChecked(true);
    f.opt[1]->setChecked(true);
    f.cbo->setCurrentIndex(2);
    GuardaUltimosValoresDB(f.w);
    // 9 controls plus 4 form rows, as traced in Forma's constructor.
    EXPECT_EQ(Cuenta(), 3 + 2 + 2 + 1 + 1 + 4);
    // Every row carries the current user and the form's object name as its key.
    EXPECT_EQ(Cuenta(QStringLiteral("USUARIO = 'CAJERO1' AND FORMULARIO = 'FrmFdx'")), 13);
    // Left = 30 px × 15 twips per pixel = 450.
    EXPECT_EQ(Valor(QStringLiteral("SELECT VALOR FROM TA_CONFIG_FORM WHERE PROPIEDAD = 'Left'")).toString(),
              QStringLiteral("450"));
    // Only the checked option's row holds 'True', and its DATAFIELD holds that option's index, 1,
    // which may be blank-padded and so is trimmed.
    EXPECT_EQ(Valor(QStringLiteral("SELECT DATAFIELD FROM TA_CONFIG_FORM WHERE NOMBRE = 'optModo' AND VALOR = 'True'"))
                  .toString()
                  .trimmed(),
              QStringLiteral("1"));

    Forma g;
    // A different geometry, so the following checks show the stored rectangle replacing it.
    g.w.setGeometry(0, 0, 300, 300);
    // Checked before the restore so that the expected false proves the stored value was applied.
    g.chk[0]->setChecked(true);
    RecuperaUltimosValoresDB(g.w);
    EXPECT_EQ(g.txt(0)->text(), QStringLiteral("15/03/2024"));
    EXPECT_EQ(g.txt(1)->text(), QStringLiteral("Pago de O'Brien"));
    EXPECT_FALSE(g.chk[0]->isChecked());
    EXPECT_TRUE(g.chk[1]->isChecked());
    EXPECT_FALSE(g.opt[0]->isChecked());
    EXPECT_TRUE(g.opt[1]->isChecked());
    EXPECT_EQ(g.cbo->currentIndex(), 2);
    EXPECT_EQ(g.w.geometry(), QRect(30, 40, 500, 400));
    EXPECT_EQ(UltimaRecuperacion().Errores, 0);
    // All 13 of this user's rows for the form are read in one pass before being applied.
    EXPECT_EQ(UltimaRecuperacion().FilasPrecargadas, 13);

    // Another user sees none of it.
    gUsuarioActual = QStringLiteral("OTRO");
    // Same form key, different user: no rows match, so the text stays empty and nothing is
    // preloaded.
    Forma h;
    RecuperaUltimosValoresDB(h.w);
    EXPECT_EQ(h.txt(0)->text(), QString());
    EXPECT_EQ(UltimaRecuperacion().FilasPrecargadas, 0);
}

TEST_F(UltimosValores, SinFilasSoloSeAjustaALaPantalla) {
    Forma f;
    f.txt(1)->setText(QStringLiteral("de la forma"));
    // At 15 twips per pixel, 200 × 150 px is 3000 × 2250 twips, both below the 3500 minimum that
    // the restore enforces.
    f.w.setGeometry(-20, 10, 200, 150);  // 3000 x 2250 twips
    RecuperaUltimosValoresDB(f.w);
    EXPECT_EQ(f.txt(1)->text(), QStringLiteral("de la forma"));
    // With no stored rows the text is left alone, the negative left becomes 0, the top stays, and
    // each side grows to 3500 twips converted to pixels.
    EXPECT_EQ(f.w.geometry(), QRect(0, 10, PixelesDeTwips(3500), PixelesDeTwips(3500)));
}

TEST_F(UltimosValores, LotesDeQuinientasFilas) {
    struct Caso { int items; QList<int> inserts; };
    // A list box of n items gives 2n rows; "x" as OtrosParametros leaves out the form's rows.
    const Caso casos[] = {{617, {500, 500, 234}}, {250, {500}}, {0, {}}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.items);
        QWidget w;
        w.setObjectName(QStringLiteral("FrmLista"));
        auto* lst = Nuevo<QListWidget>(&w, QStringLiteral("lstCuentas"));
        for (int i = 0; i < c.items; ++i) lst->addItem(QStringLiteral("cuenta %1").arg(i));
        // The last argument asks for list boxes to be saved; the statements are built here without
        // being run.
        const ListaSentencias l = SentenciasUltimosValores(w, QStringLiteral("x"), QString(), true);
        // The first statement clears the old rows, keyed by the form name with the extra text
        // appended.
        EXPECT_TRUE(l.front().startsWith(QLatin1String("DELETE TA_CONFIG_FORM WHERE FORMULARIO = 'FrmListax")));
        EXPECT_EQ(FilasPorInsert(l), c.inserts);
        GuardaUltimosValoresDB(w, QStringLiteral("x"), QString(), true);
        // Only the list's rows are stored, since "x" leaves out the form's position rows.
        EXPECT_EQ(Cuenta(), 2 * c.items);
        // Lists are not saved unless asked.
        EXPECT_EQ(FilasPorInsert(SentenciasUltimosValores(w, QStringLiteral("x"), QString(), false)), QList<int>());
    }
}

// The CHECK constraint on VALOR lets the test make one row fail on demand.
TEST_F(UltimosValores, UnInsertRechazadoConservaLoGuardado) {
    Sql("DROP TABLE TA_CONFIG_FORM");
    Sql("CREATE TABLE TA_CONFIG_FORM (ID int IDENTITY(1,1) NOT NULL PRIMARY KEY, FORMULARIO varchar(100) NULL, "
        "USUARIO varchar(50) NULL, TIPOOBJETO varchar(50) NULL, NOMBRE varchar(50) NULL, PROPIEDAD varchar(50) NULL, "
        "DATAFIELD varchar(50) NULL, VALOR text NULL CHECK (VALOR <> 'RECHAZADO'))");
    Forma f;
    f.txt(1)->setText(QStringLiteral("primero"));
    GuardaUltimosValoresDB(f.w);
    ASSERT_EQ(Cuenta(), 13);
    f.txt(1)->setText(QStringLiteral("segundo"));
    f.txt(2)->setText(QStringLiteral("RECHAZADO"));
    // The second save includes a refused row.
    GuardaUltimosValoresDB(f.w);
    // The count is still 13 and the old 'primero' row survives: the DELETE and the INSERTs take
    // effect together or not at all.
    EXPECT_EQ(Cuenta(), 13);
    EXPECT_EQ(Cuenta(QStringLiteral("VALOR = 'primero'")), 1);
    EXPECT_EQ(Cuenta(QStringLiteral("VALOR = 'segundo'")), 0);
    // The connection is usable afterwards and the next good save replaces the rows.
    f.txt(2)->setText(QStringLiteral("B"));
    GuardaUltimosValoresDB(f.w);
    EXPECT_EQ(Cuenta(QStringLiteral("VALOR = 'segundo'")), 1);
    // Still 13 after a good save, so the DELETE cleared the previous rows before the new ones went
    // in.
    EXPECT_EQ(Cuenta(), 13);
}

// A save the database refuses (a row refused; the IDENTITY marks file unusable, as one another
// account left unwritable) keeps the rows stored before, stops no form, and says why in the
// data layer's log.
TEST_F(UltimosValores, UnaGrabacionRechazadaSeAnotaEnElLog) {
    // antes runs before the first save and tras between the two saves; texto is what the log must
    // contain.
    struct Caso {
        const char* nombre;
        std::function<void()> antes, tras;  // before the first save; between the two
        QString texto;
    };
    const auto nada = [] {};
    // The file beside the database whose name ends in -identidad; the first case replaces it with
    // a folder so that writing to it fails.
    const QString marcas = carpeta.Archivo("formas.sqlite") + "-identidad";
    const Caso casos[] = {
        {"marcas inservibles", nada,
         [&] {
             // In its place, something no program can write.
             ASSERT_TRUE(QFile::remove(marcas));
             // A directory in place of the file.
             ASSERT_TRUE(QDir().mkpath(marcas));
         },
         marcas},
        {"fila rechazada",
         [&] {
             // Removes the folder the first case left behind, so this case depends on running
             // after it.
             ASSERT_TRUE(QDir(marcas).removeRecursively());
             Sql("DROP TABLE TA_CONFIG_FORM");
             // The table is rebuilt so that only the value 'segundo' is refused, which makes the
             // first save succeed and the second fail.
             Sql("CREATE TABLE TA_CONFIG_FORM (ID int IDENTITY(1,1) NOT NULL PRIMARY KEY, FORMULARIO varchar(100) NULL, "
                 "USUARIO varchar(50) NULL, TIPOOBJETO varchar(50) NULL, NOMBRE varchar(50) NULL, PROPIEDAD varchar(50) "
                 "NULL, DATAFIELD varchar(50) NULL, VALOR text NULL CHECK (VALOR <> 'segundo'))");
         },
         nada, QStringLiteral("CHECK")},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        // Each case gets its own log file, so the check that the file is absent after the first
        // save holds for both cases.
        const QString log = carpeta.Archivo(QString("VLERR %1.LOG").arg(c.nombre));
        gDbPrincipal().SetArchivoErrores(Variant(log));
        c.antes();
        Forma f;
        f.txt(1)->setText(QStringLiteral("primero"));
        GuardaUltimosValoresDB(f.w);
        ASSERT_EQ(Cuenta(QStringLiteral("VALOR = 'primero'")), 1);
        // A successful save writes nothing to the log.
        ASSERT_FALSE(QFileInfo::exists(log));
        c.tras();
        f.txt(1)->setText(QStringLiteral("segundo"));
        GuardaUltimosValoresDB(f.w);
        // The failed save must leave the earlier row in place.
        EXPECT_EQ(Cuenta(QStringLiteral("VALOR = 'primero'")), 1);
        QFile l(log);
        ASSERT_TRUE(l.open(QIODevice::ReadOnly));
        const QString texto = QString::fromUtf8(l.readAll());
        EXPECT_TRUE(texto.contains("GuardaUltimosValoresDB")) << texto.toStdString();
        // The log must name the saving function and give the cause: the blocked path in one case,
        // the word CHECK in the other.
        EXPECT_TRUE(texto.contains(c.texto)) << texto.toStdString();
    }
}

TEST_F(UltimosValores, FilasComunesATodosLosUsuarios) {
    Forma f;
    f.txt(1)->setText(QStringLiteral("común"));
    // Text starting with @ stores the rows under an empty user and appends that text to the form
    // key.
    GuardaUltimosValoresDB(f.w, QStringLiteral("@Plantilla"));
    // 13 minus the 4 form rows.
    EXPECT_EQ(Cuenta(QStringLiteral("USUARIO = '' AND FORMULARIO = 'FrmFdx@Plantilla'")), 9);  // no form rows
    gUsuarioActual = QStringLiteral("OTRO");
    Forma g;
    // A different user restores the shared rows by passing the same text.
    RecuperaUltimosValoresDB(g.w, QStringLiteral("@Plantilla"));
    EXPECT_EQ(g.txt(1)->text(), QStringLiteral("común"));
    // Any other text only changes the form key.
    GuardaUltimosValoresDB(f.w, QStringLiteral("B"));
    // The current user is kept and the key becomes FrmFdxB; the form rows are left out here as
    // well, again giving 9.
    EXPECT_EQ(Cuenta(QStringLiteral("USUARIO = 'OTRO' AND FORMULARIO = 'FrmFdxB'")), 9);
}

TEST_F(UltimosValores, ListasDeCombos) {
    struct Caso { int guardado; int alRecuperar; int esperado; int errores; };
    // Each case is saved, the index the restoring form starts with, the index expected after the
    // restore, and the error count: a stored 2 replaces 1, while a stored 0 or -1 leaves 3 in
    // place and counts no error.
    const Caso casos[] = {{2, 1, 2, 0}, {0, 3, 3, 0}, {-1, 3, 3, 0}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.guardado);
        Forma f;
        f.cbo->setCurrentIndex(c.guardado);
        GuardaUltimosValoresDB(f.w);
        Forma g;
        g.cbo->setCurrentIndex(c.alRecuperar);
        RecuperaUltimosValoresDB(g.w);
        EXPECT_EQ(g.cbo->currentIndex(), c.esperado);
        EXPECT_EQ(UltimaRecuperacion().Errores, c.errores);
    }
    // An index beyond the entries: kept, counted, and the walk goes on.
    Forma f;
    f.cbo->setCurrentIndex(3);
    f.chkBase->setChecked(true);
    GuardaUltimosValoresDB(f.w);
    Forma g;
    // The restoring combo has only entries 0 to 2, so the stored index 3 is out of range.
    g.cbo->removeItem(3);
    g.cbo->setCurrentIndex(1);
    auto* plantilla = Nuevo<QComboBox>(&g.w, QStringLiteral("CboPlantilla"));
    plantilla->addItems({"a", "b", "c"});
    RecuperaUltimosValoresDB(g.w);
    EXPECT_EQ(g.cbo->currentIndex(), 1);
    // The bad index is counted as one error, the combo keeps 1, and the walk still restores
    // ChkBaseMaestra after it.
    EXPECT_EQ(UltimaRecuperacion().Errores, 1);
    EXPECT_TRUE(g.chkBase->isChecked());
    // CboPlantilla was never saved and stays on its first entry.
    EXPECT_EQ(plantilla->currentIndex(), 0);
}

TEST_F(UltimosValores, CampoCeroDeCodigoNoSeGuarda) {
    struct Caso { const char* campo; bool guardado; };
    // Among these field names, a box bound to Codigo, Cuenta or IDCaja is not saved, while Fecha
    // and Id are.
    const Caso casos[] = {{"Fecha", true}, {"Codigo", false}, {"Cuenta", false}, {"IDCaja", false}, {"Id", true}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.campo);
        Forma f;
        SetDataField(f.txt(0), QLatin1String(c.campo));
        f.txt(0)->setText(QStringLiteral("valor"));
        GuardaUltimosValoresDB(f.w);
        EXPECT_EQ(Cuenta(QStringLiteral("VALOR = 'valor'")), c.guardado ? 1 : 0);
    }
}

TEST_F(UltimosValores, AnchosDeLaGrillaYDeLaLista) {
    QWidget w;
    w.setObjectName(QStringLiteral("FrmGrilla"));
    auto* g = new VLDBGRID(&w);
    g->setObjectName(QStringLiteral("VlDbGrid1"));
    g->setProperty("PageSize", 2000);
    g->setProperty("CamposSel", QStringLiteral("Codigo,Nombre"));
    // The widths are 40, 50, 60, 70 and 80.
    for (int i = 0; i < 5; ++i) g->grilla->setColumnWidth(i, 40 + i * 10);
    auto* lv = new ListView(&w);
    lv->setObjectName(QStringLiteral("lvCheques"));
    lv->setHeaderLabels({"Banco", "Numero", "Importe"});
    lv->header()->resizeSection(0, 90);
    // The third column is moved to the first visual position; after the restore it must come back
    // as visual index 0.
    lv->header()->moveSection(2, 0);
    GuardaUltimosValoresDB(w);
    EXPECT_EQ(Cuenta(QStringLiteral("NOMBRE = 'VlDbGrid1' AND PROPIEDAD = 'ColWidth'")), 5);
    // The last grid column, read by the highest ID, is stored as 0, and the restore gives it width
    // 0.
    EXPECT_EQ(Valor(QStringLiteral("SELECT VALOR FROM TA_CONFIG_FORM WHERE PROPIEDAD = 'ColWidth' AND "
                                   "NOMBRE = 'VlDbGrid1' ORDER BY ID DESC"))
                  .toString(),
              QStringLiteral("0"));
    // The three-column list view stores six rows.
    EXPECT_EQ(Cuenta(QStringLiteral("NOMBRE = 'lvCheques'")), 6);

    QWidget w2;
    w2.setObjectName(QStringLiteral("FrmGrilla"));
    auto* g2 = new VLDBGRID(&w2);
    g2->setObjectName(QStringLiteral("VlDbGrid1"));
    auto* lv2 = new ListView(&w2);
    lv2->setObjectName(QStringLiteral("lvCheques"));
    lv2->setHeaderLabels({"Banco", "Numero", "Importe"});
    RecuperaUltimosValoresDB(w2);
    // Columns 0 to 3 get back their saved widths from 40 to 70.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(g2->grilla->columnWidth(i), 40 + i * 10);
    EXPECT_EQ(g2->grilla->columnWidth(4), 0);
    // The grid's PageSize and CamposSel properties come back as text.
    EXPECT_EQ(g2->property("PageSize").toString(), QStringLiteral("2000"));
    EXPECT_EQ(g2->property("CamposSel").toString(), QStringLiteral("Codigo,Nombre"));
    EXPECT_EQ(lv2->header()->sectionSize(0), 90);
    EXPECT_EQ(lv2->header()->visualIndex(2), 0);
}

TEST_F(UltimosValores, LimitesDeLaFormaAlRecuperar) {
    const QRect pantalla = QGuiApplication::primaryScreen()->geometry();
    Forma f;
    // The left edge lies past the screen and the form is wider than the screen.
    f.w.setGeometry(pantalla.width() + 50, 20, pantalla.width() + 100, 300);
    GuardaUltimosValoresDB(f.w);
    Forma g;
    RecuperaUltimosValoresDB(g.w);
    // On restore the left edge goes to 0 and the width is cut to the screen width; the top and
    // height are kept.
    EXPECT_EQ(g.w.x(), 0);
    EXPECT_EQ(g.w.y(), 20);
    EXPECT_EQ(g.w.width(), pantalla.width());
    EXPECT_EQ(g.w.height(), 300);

    // A fixed border keeps its designed size; its position comes back.
    f.w.setGeometry(70, 80, 500, 400);
    GuardaUltimosValoresDB(f.w);
    Forma fija;
    // With BorderStyle 3 only the stored position is applied, and the size set on the line below
    // stays.
    fija.w.setProperty("BorderStyle", 3);
    fija.w.resize(400, 260);
    RecuperaUltimosValoresDB(fija.w);
    EXPECT_EQ(fija.w.geometry(), QRect(70, 80, 400, 260));
}

TEST_F(UltimosValores, UnSoloControl) {
    Forma f;
    f.w.setGeometry(10, 10, 500, 400);
    f.txt(1)->setText(QStringLiteral("antes"));
    f.chkBase->setChecked(false);
    GuardaUltimosValoresDB(f.w);
    // The full save's row count, which a one-control save must leave unchanged.
    const long filas = Cuenta();

    f.w.setGeometry(100, 100, 600, 450);
    f.txt(1)->setText(QStringLiteral("después"));
    f.chkBase->setChecked(true);
    // The control name is passed in lower case; the DELETE matches it with that same text.
    const ListaSentencias l = SentenciasUltimosValores(f.w, QString(), QStringLiteral("chkbasemaestra"), false);
    EXPECT_TRUE(l.front().endsWith(QLatin1String("' and Nombre = 'chkbasemaestra'")));
    // One INSERT with one row, for that control alone.
    EXPECT_EQ(FilasPorInsert(l), QList<int>({1}));
    GuardaUltimosValoresDB(f.w, QString(), QStringLiteral("chkbasemaestra"));
    EXPECT_EQ(Cuenta(), filas);
    EXPECT_EQ(Valor(QStringLiteral("SELECT VALOR FROM TA_CONFIG_FORM WHERE NOMBRE = 'ChkBaseMaestra'")).toString(),
              QStringLiteral("1"));
    // Left is still 10 px × 15 = 150, not the new 100 px, so the form rows are not rewritten.
    EXPECT_EQ(Valor(QStringLiteral("SELECT VALOR FROM TA_CONFIG_FORM WHERE PROPIEDAD = 'Left'")).toString(),
              QStringLiteral("150"));
    // The text box still holds the earlier value.
    EXPECT_EQ(Cuenta(QStringLiteral("VALOR = 'antes'")), 1);

    // Restoring one control leaves the others but still puts back the position.
    Forma g;
    g.w.setGeometry(5, 5, 300, 300);
    // Restoring one control applies only its value, yet the form's stored geometry is still put
    // back.
    RecuperaUltimosValoresDB(g.w, QString(), QStringLiteral("ChkBaseMaestra"));
    EXPECT_TRUE(g.chkBase->isChecked());
    EXPECT_EQ(g.txt(1)->text(), QString());
    EXPECT_EQ(g.w.geometry(), QRect(10, 10, 500, 400));
}

TEST_F(UltimosValores, ClaveDeFormaLargaSeCortaEnCadaSentencia) {
    Forma f;
    // 123 characters, longer than the 100 allowed for FORMULARIO.
    f.w.setObjectName(QStringLiteral("Frm") + QString(120, u'x'));
    f.txt(1)->setText(QStringLiteral("uno"));
    GuardaUltimosValoresDB(f.w);
    f.txt(1)->setText(QStringLiteral("dos"));
    GuardaUltimosValoresDB(f.w);
    // Still 13 after two saves: the second DELETE matched the shortened key, so no rows were left
    // twice.
    EXPECT_EQ(Cuenta(), 13);
    Forma g;
    g.w.setObjectName(f.w.objectName());
    RecuperaUltimosValoresDB(g.w);
    // The restore finds the rows under the same shortened key.
    EXPECT_EQ(g.txt(1)->text(), QStringLiteral("dos"));
}

TEST_F(UltimosValores, DosCajasConElMismoCampoTomanElPrimerValor) {
    Forma f;
    // A fourth box bound to the same field, Concepto, as box 1.
    f.txt.Agregar(3, new QLineEdit(&f.w), QStringLiteral("Concepto"));
    f.txt(1)->setText(QStringLiteral("primero"));
    f.txt(3)->setText(QStringLiteral("segundo"));
    GuardaUltimosValoresDB(f.w);
    Forma g;
    g.txt.Agregar(3, new QLineEdit(&g.w), QStringLiteral("Concepto"));
    RecuperaUltimosValoresDB(g.w);
    EXPECT_EQ(g.txt(1)->text(), QStringLiteral("primero"));
    // Both boxes take the first saved value, not their own.
    EXPECT_EQ(g.txt(3)->text(), QStringLiteral("primero"));
}

#include "test_ultimosvalores.moc"
