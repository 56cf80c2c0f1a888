// The text-box helper on real boxes: masks typed key by key, limits from the table's columns,
// look-up by column name, clearing and moving between fields.
#include "BaseFormas.h"
#include "formkit/Controles.h"
#include "formkit/Dll_Texto.h"
#include "platform/Regional.h"
#include "platform/Teclas.h"
#include "support/DialogosGuion.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <gtest/gtest.h>

namespace {

// Types the characters into the box as key presses (the box has the key filter installed);
// "\b" is Backspace and "\r" Enter.
void Teclear(QLineEdit* caja, const QString& teclas) {
    for (QChar c : teclas) {
        // Qt letter key codes are the upper-case code points, so the character is upper-cased for
        // the key code. The event text keeps the character as typed.
        int tecla = c == u'\b' ? int(Qt::Key_Backspace) : c == u'\r' ? int(Qt::Key_Return) : int(c.toUpper().unicode());
        QString texto = c == u'\r' ? QStringLiteral("\r") : c == u'\b' ? QStringLiteral("\b") : QString(c);
        QKeyEvent e(QEvent::KeyPress, tecla, Qt::NoModifier, texto);
        QApplication::sendEvent(caja, &e);
    }
}

// The box has no parent, so the caller owns it. The tag picks the mask, and MaxLength 0 makes it
// numeric. The caret starts at 0, so typing fills the mask from its start.
QLineEdit* Caja(const QString& tag, int maxLength, const QString& texto = QString()) {
    auto* c = new QLineEdit;
    SetTag(c, tag);
    SetMaxLength(c, maxLength);
    c->setText(texto);
    c->setCursorPosition(0);
    Dll_Texto::InstalarFiltro(c);
    return c;
}

struct CasoMascara {
    const char* tag;
    int maxLength;
    const char* inicial;
    const char* teclas;
    const char* esperado;
    // A caret of -1 skips the caret check for that case.
    int caret;  // -1: not checked
};

}  // namespace

TEST(Texto, MascarasTecleadas) {
    // In the date cases, an invalid date such as 31/02/2024 is cleared by Enter and a valid one is
    // kept. The tag matches in lower case too. Backspace after "15" leaves "1" and puts the caret
    // at 1.
    const CasoMascara casos[] = {
        // Dates: the caret skips the slashes and goes back to the start after the year.
        {"FECHA", 10, "", "15032024", "15/03/2024", 0},
        {"FECHA", 10, "", "150", "15/0 /    ", 5},
        {"FECHA", 10, "15/03/2024", "x-", "15/03/2024", -1},
        {"FECHA", 10, "31/02/2024", "\r", "", -1},
        {"FECHA", 10, "15/03/2024", "\r", "15/03/2024", -1},
        {"fecha", 10, "", "15\b", "1 /  /    ", 1},
        // Times.
        {"FMTHORA", 5, "", "1430", "14:30", 0},
        {"FMTHORA", 5, "", "14a", "14:  ", 3},
        {"FMTHORA", 5, "25:61", "\r", "", -1},
        {"FMTHORA", 5, "09:15", "\r", "09:15", -1},
        // Plates: three letters, a blank, three digits.
        {"FMTPATENTE", 7, "", "abc123", "ABC 123", -1},
        {"FMTPATENTE", 7, "", "a1", "A      ", -1},  // a digit is no letter
        {"FMTPATENTE", 7, "AB 123", "\r", "", -1},
        {"FMTPATENTE", 7, "ABC 123", "\r", "ABC 123", -1},
        // Numbers (MaxLength 0): "," and "." give the decimal symbol, only once; letters and Enter refused.
        {"", 0, "", "12,5.3", "12.53", -1},
        {"", 0, "", "-7a\r4", "-74", -1},
        {"", 0, "", "1\x16" "2", "12", -1},
        // A plain text box takes everything but Enter.
        {"", 20, "", "ab.\r1", "ab.1", -1},
    };
    for (const CasoMascara& c : casos) {
        SCOPED_TRACE(std::string(c.tag) + " / " + c.inicial + " / " + c.teclas);
        std::unique_ptr<QLineEdit> caja(Caja(QLatin1String(c.tag), c.maxLength, QLatin1String(c.inicial)));
        Teclear(caja.get(), QString::fromLatin1(c.teclas));
        // The expected text always covers the whole mask: blanks fill any positions not yet typed.
        EXPECT_EQ(caja->text(), QLatin1String(c.esperado));
        if (c.caret >= 0) {
            EXPECT_EQ(caja->cursorPosition(), c.caret);
        }
    }
}

// A new length limit leaves the caret and the selection where they were: a cell editor takes
// its column's limit again on every key, in the middle of a date typed into its mask.
TEST(Texto, ElLimiteNuevoNoMueveElCursor) {
    QLineEdit c;
    SetMaxLength(&c, 10);
    c.setText("2 /  /    ");
    c.setCursorPosition(2);
    // Going through 0 switches the box to numeric and back; the mask text and the caret must
    // survive the round trip.
    SetMaxLength(&c, 0);
    SetMaxLength(&c, 10);
    EXPECT_EQ(c.cursorPosition(), 2);
    c.setSelection(1, 3);
    // A limit of 4 cuts the text to "2 / ", and the selection is kept from its start.
    SetMaxLength(&c, 4);
    EXPECT_EQ(c.text(), "2 / ");
    EXPECT_EQ(c.selectionStart(), 1);
    EXPECT_EQ(c.selectedText(), " / ");
}

TEST(Texto, SimboloDecimalDelLugar) {
    const Regional antes = Regional::Actual();
    Regional coma;
    coma.decimal = u',';
    coma.miles = u'.';
    // With a comma as the decimal symbol, both "." and "," type a comma, and only the first one is
    // kept.
    Regional::Fijar(coma);
    EXPECT_EQ(gTextos().SimboloDec(), QStringLiteral(","));
    std::unique_ptr<QLineEdit> caja(Caja(QString(), 0));
    Teclear(caja.get(), QStringLiteral("3.5,2"));
    EXPECT_EQ(caja->text(), QStringLiteral("3,52"));
    // Restoring the earlier settings brings the decimal symbol back to ".".
    Regional::Fijar(antes);
    EXPECT_EQ(gTextos().SimboloDec(), QStringLiteral("."));
}

TEST(Texto, ValidarYEnfoque) {
    // Enter, Up and Down (13, 38 and 40, by the key table at the end) validate. Tab, Escape and a
    // letter do not, nor do 37 and 39.
    for (int k : {13, 38, 40}) EXPECT_TRUE(gTextos().ClsValidar(k));
    for (int k : {9, 27, 37, 39, 65}) EXPECT_FALSE(gTextos().ClsValidar(k));
    QLineEdit caja(QStringLiteral("  abc  "));
    gTextos().ClsEnfoque(&caja);
    EXPECT_FALSE(caja.hasSelectedText());
    // With true, the selection starts at 0; here it covers the first three characters.
    gTextos().ClsEnfoque(&caja, Variant(true));
    EXPECT_EQ(caja.selectionStart(), 0);
    EXPECT_EQ(caja.selectedText(), QStringLiteral("  a"));
}

TEST(Texto, EnterYFlechasMuevenElFoco) {
    QWidget forma;
    ArregloControles txt;
    for (int i = 0; i < 3; ++i) txt.Agregar(i, new QLineEdit(&forma));
    forma.show();
    QApplication::setActiveWindow(&forma);
    txt(0)->setFocus();
    // The move to the next box is queued, so focus changes only once events are processed.
    gTextos().ClsKeyDown(13);
    EXPECT_TRUE(txt(0)->hasFocus());  // queued: not inside the handler
    QApplication::processEvents();
    EXPECT_TRUE(txt(1)->hasFocus());
    gTextos().ClsKeyDown(40);
    QApplication::processEvents();
    EXPECT_TRUE(txt(2)->hasFocus());
    gTextos().ClsKeyDown(38);
    QApplication::processEvents();
    EXPECT_TRUE(txt(1)->hasFocus());
    // A letter is not a navigation key, so focus stays where it is.
    gTextos().ClsKeyDown(65);
    QApplication::processEvents();
    EXPECT_TRUE(txt(1)->hasFocus());
}

TEST(Texto, BuscarPorColumna) {
    QWidget forma;
    ArregloControles txt;
    txt.Agregar(0, new QLineEdit(&forma), QStringLiteral("Fecha"));
    // Column names are matched after trimming and without regard to case.
    txt.Agregar(2, new QLineEdit(&forma), QStringLiteral(" Numero "));
    txt.Agregar(5, new QLineEdit(&forma), QStringLiteral("Letra"));
    // Two entries name "letra"; the search returns the lower index, 5.
    txt.Agregar(7, new QLineEdit(&forma), QStringLiteral("letra"));
    DialogosGuion guion;
    EXPECT_EQ(gTextos().ClsID(QStringLiteral("NUMERO"), txt), 2);
    EXPECT_EQ(gTextos().ClsID(QStringLiteral("Letra"), txt), 5);
    EXPECT_EQ(gTextos().ClsID(QStringLiteral("fecha"), txt), 0);
    EXPECT_EQ(txt.PorCampo(QStringLiteral("numero")), txt(2));
    // An unknown column shows a critical OK-only box to the programmer and returns 0. Passing
    // false returns 0 without expecting a box.
    guion.EsperaMsgBox(vbOK, QStringLiteral("ERROR NO CODIFICADO, Campo Buscado: Importe"),
                       QStringLiteral("AVISO AL PROGRAMADOR"));
    EXPECT_EQ(gTextos().ClsID(QStringLiteral("Importe"), txt), 0);
    EXPECT_EQ(guion.Mostrados().back().botones, vbCritical + vbOKOnly);
    EXPECT_EQ(gTextos().ClsID(QStringLiteral("Importe"), txt, false), 0);
    // The array as the form holds it.
    ArregloControles deForma = ArregloControles::DeForma(&forma);
    EXPECT_EQ(deForma.Indices(), QList<int>({0, 2, 5, 7}));
}

TEST(Texto, InicializaTodoOSoloUnControl) {
    QWidget forma;
    ArregloControles txt(QStringLiteral("txtFields"));
    for (int i = 0; i < 5; ++i) txt.Agregar(i, new QLineEdit(QStringLiteral("v%1").arg(i), &forma));
    auto* total = new QLineEdit(QStringLiteral("99"), &forma);
    total->setObjectName(QStringLiteral("TxtTotal"));
    auto* otro = new QLineEdit(QStringLiteral("queda"), &forma);
    otro->setObjectName(QStringLiteral("txtOtro"));
    auto* desc = new QLabel(QStringLiteral("desc"), &forma);
    desc->setObjectName(QStringLiteral("lblDesc"));
    auto* propio = new QLabel(QStringLiteral("propio"), &forma);
    propio->setObjectName(QStringLiteral("lblPropio"));
    auto* chk = new QCheckBox(&forma);
    chk->setObjectName(QStringLiteral("chkOpcion"));
    chk->setChecked(true);
    auto* opt = new QRadioButton(&forma);
    opt->setObjectName(QStringLiteral("optUno"));
    opt->setChecked(true);

    // Only the boxes from index 3 up in the named array are cleared. The array name matches
    // without regard to case, and TxtTotal is untouched.
    gTextos().ClsInicializa(forma, 3, QStringLiteral(".."), QStringLiteral("txtfields"));
    EXPECT_EQ(txt(2)->text(), QStringLiteral("v2"));
    EXPECT_EQ(txt(3)->text(), QString());
    EXPECT_EQ(txt(4)->text(), QString());
    EXPECT_EQ(total->text(), QStringLiteral("99"));

    // From index 0 every box of the array is cleared, along with TxtTotal and both labels, but
    // txtOtro is not. The check box keeps its state.
    gTextos().ClsInicializa(forma, 0, QStringLiteral("lblPropio"));
    for (int i = 0; i < 5; ++i) EXPECT_EQ(txt(i)->text(), QString());
    EXPECT_EQ(total->text(), QString());
    EXPECT_EQ(otro->text(), QStringLiteral("queda"));
    EXPECT_EQ(desc->text(), QString());
    EXPECT_EQ(propio->text(), QString());
    EXPECT_TRUE(chk->isChecked());

    // Naming a check box or option button as the fourth argument unchecks it.
    gTextos().ClsInicializa(forma, 0, QStringLiteral(".."), QStringLiteral("chkOpcion"));
    gTextos().ClsInicializa(forma, 0, QStringLiteral(".."), QStringLiteral("optUno"));
    EXPECT_FALSE(chk->isChecked());
    EXPECT_FALSE(opt->isChecked());
}

TEST(Texto, OrdenDeTabulacionSaltaLosHuecos) {
    QWidget forma;
    ArregloControles txt;
    for (int i : {1, 2, 4, 6}) txt.Agregar(i, new QLineEdit(&forma));
    // Numbering starts at index 2 with the value 10 and skips the gaps, giving 4 the value 11 and
    // 6 the value 12. Index 1, below the start, gets no TabIndex, and the focus chain follows the
    // new order.
    gTextos().ClsTabindex(txt, 2, std::nullopt, 10);
    EXPECT_FALSE(txt(1)->property("TabIndex").isValid());
    EXPECT_EQ(txt(2)->property("TabIndex").toInt(), 10);
    EXPECT_EQ(txt(4)->property("TabIndex").toInt(), 11);
    EXPECT_EQ(txt(6)->property("TabIndex").toInt(), 12);
    EXPECT_EQ(txt(2)->nextInFocusChain(), txt(4));
}

class TextoBase : public BaseFormas {};

TEST_F(TextoBase, LimitesDesdeLasColumnas) {
    // The column types cover dates, fixed and variable text, long text, money, integers and
    // unicode text.
    Sql("CREATE TABLE MV_PRUEBA (Fecha datetime NULL, Nombre varchar(30) NULL, Letra char(1) NULL, "
        "Nota ntext NULL, Texto text NULL, Importe money NULL, Numero int NULL, Titulo nvarchar(60) NULL, "
        "Memo nvarchar(max) NULL)");
    QWidget forma;
    ArregloControles txt;
    const char* campos[] = {"Fecha", "nombre ", "Letra", "Nota", "Texto", "Importe", "Numero", "Titulo", "NoExiste", "MEMO"};
    for (int i = 0; i < 10; ++i) {
        txt.Agregar(i, new QLineEdit(&forma), QLatin1String(campos[i]));
        // Each box starts at 77, so a box that stays at 77 shows that no column matched it.
        SetMaxLength(txt(i), 77);
    }
    gTextos().ClsLimitaTextos(txt, QStringLiteral("MV_PRUEBA"), gDbPrincipal().gConnString);
    // A date gives 10 and the FECHA tag. Text columns give their declared size, long text types
    // give 50000, and money and int give 0, which makes the box numeric. The unmatched NoExiste
    // keeps its 77.
    const int esperados[] = {10, 30, 1, 50000, 50000, 0, 0, 60, 77, 50000};
    for (int i = 0; i < 10; ++i) EXPECT_EQ(MaxLength(txt(i)), esperados[i]) << campos[i];
    EXPECT_EQ(Tag(txt(0)), QStringLiteral("FECHA"));
    EXPECT_EQ(Tag(txt(1)), QString());
    // The box's own limit follows the column size of 30.
    EXPECT_EQ(txt(1)->maxLength(), 30);
    EXPECT_EQ(txt(5)->maxLength(), 32767);  // no limit: the box is numeric for the key filter

    // An unknown table changes nothing.
    gTextos().ClsLimitaTextos(txt, QStringLiteral("NO_HAY"), gDbPrincipal().gConnString);
    EXPECT_EQ(MaxLength(txt(1)), 30);
}

// On the main connection's own text the catalogue is read on that open connection: no second
// connection (it could not open the file moved away).
TEST_F(TextoBase, LimitesEnLaConexionPrincipalAbierta) {
    Sql("CREATE TABLE MV_PRUEBA (Nombre varchar(30) NULL)");
    QWidget forma;
    ArregloControles txt;
    txt.Agregar(0, new QLineEdit(&forma), QStringLiteral("Nombre"));
    // Moving the database file away means any new connection to it must fail.
    const QString archivo = carpeta.Archivo("formas.sqlite"), movido = carpeta.Archivo("movido.sqlite");
    ASSERT_TRUE(QFile::rename(archivo, movido));
    DialogosGuion guion;
    // The string is exactly the main connection's, so the open connection is used and the limit
    // still arrives.
    gTextos().ClsLimitaTextos(txt, QStringLiteral("MV_PRUEBA"), gDbPrincipal().gConnString);
    EXPECT_EQ(MaxLength(txt(0)), 30);

    // Another text for the same file still opens a connection of its own, which fails.
    guion.EsperaMsgBoxCon(vbOK, QStringLiteral("Error en ClsLimitaTextos\r\n"), QStringLiteral("Aviso al operador"));
    SetMaxLength(txt(0), 77);
    // The added "App=otra;" makes the string differ, so a new connection is attempted. It fails,
    // shows the operator box and leaves the limit at 77.
    gTextos().ClsLimitaTextos(txt, QStringLiteral("MV_PRUEBA"), gDbPrincipal().gConnString + QStringLiteral("App=otra;"));
    EXPECT_EQ(MaxLength(txt(0)), 77);
    // The file is moved back so the fixture finds it again.
    ASSERT_TRUE(QFile::rename(movido, archivo));
}

TEST_F(TextoBase, LimitesConErrores) {
    Sql("CREATE TABLE MV_PRUEBA (Nombre varchar(30) NULL)");
    QWidget forma;
    ArregloControles txt;
    txt.Agregar(0, new QLineEdit(&forma), QStringLiteral("Nombre"));
    // Index 1 is left out between 0 and 2, which is what raises the missing-element box. Index 0
    // is still limited, while index 2 ends with 0.
    txt.Agregar(2, new QLineEdit(&forma), QStringLiteral("Nombre"));
    DialogosGuion guion;
    guion.EsperaMsgBox(vbOK, QStringLiteral("Error en ClsLimitaTextos, falta un elemento de la matriz de controles"),
                       QStringLiteral("Aviso al operador"));
    gTextos().ClsLimitaTextos(txt, QStringLiteral("MV_PRUEBA"), gDbPrincipal().gConnString);
    EXPECT_EQ(MaxLength(txt(0)), 30);
    EXPECT_EQ(MaxLength(txt(2)), 0);

    guion.EsperaMsgBoxCon(vbOK, QStringLiteral("Error en ClsLimitaTextos\r\n"), QStringLiteral("Aviso al operador"));
    // The database path is in a folder that does not exist, so opening it fails and only the error
    // box appears.
    gTextos().ClsLimitaTextos(txt, QStringLiteral("MV_PRUEBA"),
                              QStringLiteral("PROVIDER=SQLOLEDB;Server=sqlite;Database =") +
                                  carpeta.Archivo("falta/no.sqlite") + u';');
}

TEST_F(TextoBase, AsignarDatosDesdeUnaFila) {
    Sql("CREATE TABLE MV_DATOS (Nombre varchar(30) NULL, PeriodoDesde datetime NULL, Importe1 money NULL, Vacio varchar(5) NULL)");
    Sql("INSERT INTO MV_DATOS VALUES ('  Caja central ', '2024-03-05T00:00:00', 1234.5, NULL)");
    QWidget forma;
    ArregloControles txt;
    txt.Agregar(0, new QLineEdit(&forma), QStringLiteral("nombre"));
    txt.Agregar(1, new QLineEdit(&forma), QStringLiteral("PeriodoDesde"));
    txt.Agregar(2, new QLineEdit(&forma), QStringLiteral("Importe1"));
    txt.Agregar(3, new QLineEdit(QStringLiteral("x"), &forma), QStringLiteral("Vacio"));
    txt.Agregar(4, new QLineEdit(QStringLiteral("queda"), &forma), QStringLiteral("NoEsColumna"));
    auto rs = gDbPrincipal().Cnn().ExecuteRecordset(QStringLiteral("SELECT * FROM MV_DATOS"));
    // Values are matched to boxes by column name without regard to case.
    gTextos().ClsAsignarDatos(txt, *rs);
    // The value comes out trimmed, the date as day/month/year, and the money with a thousands
    // separator and two decimals. NULL clears its box, and a box with no matching column keeps its
    // text.
    EXPECT_EQ(txt(0)->text(), QStringLiteral("Caja central"));
    EXPECT_EQ(txt(1)->text(), QStringLiteral("05/03/2024"));
    EXPECT_EQ(txt(2)->text(), QStringLiteral("1,234.50"));
    EXPECT_EQ(txt(3)->text(), QString());
    EXPECT_EQ(txt(4)->text(), QStringLiteral("queda"));
}

TEST(Texto, TablaDeTeclas) {
    struct Caso { int qt; Qt::KeyboardModifiers mod; int vk; };
    const Caso casos[] = {
        {Qt::Key_Return, Qt::NoModifier, 13}, {Qt::Key_Enter, Qt::KeypadModifier, 13},
        {Qt::Key_Up, Qt::NoModifier, 38}, {Qt::Key_Down, Qt::NoModifier, 40}, {Qt::Key_Backspace, Qt::NoModifier, 8},
        {Qt::Key_7, Qt::NoModifier, 55}, {Qt::Key_7, Qt::KeypadModifier, 103}, {Qt::Key_Period, Qt::KeypadModifier, 110},
        {Qt::Key_Period, Qt::NoModifier, 190}, {Qt::Key_A, Qt::ShiftModifier, 65}, {Qt::Key_F5, Qt::NoModifier, 116},
        {Qt::Key_Escape, Qt::NoModifier, 27}, {Qt::Key_unknown, Qt::NoModifier, 0},
    };
    // The keypad modifier separates keypad keys (7 gives 103, the point gives 110) from the main
    // row (55 and 190). Shift does not change a letter's code, and an unknown key maps to 0.
    for (const Caso& c : casos) EXPECT_EQ(CodigoTecla(c.qt, c.mod), c.vk) << c.qt;
    // TeclaQt maps key codes back to Qt keys; keypad 103 comes back as plain Key_7.
    EXPECT_EQ(TeclaQt(9), int(Qt::Key_Tab));
    EXPECT_EQ(TeclaQt(103), int(Qt::Key_7));
    EXPECT_EQ(TeclaQt(116), int(Qt::Key_F5));
}
