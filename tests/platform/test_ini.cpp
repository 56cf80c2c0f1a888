/*
 * Tests the INI profile functions, the Windows-1252 text helpers and the Sistema name and folder
 * queries. Each Ini test points the program folder at a fresh temporary folder through the
 * FONDERO_CARPETA variable. It writes raw bytes with Escribir, calls the profile functions with
 * bare file names that resolve inside that folder, and reads the bytes back with Bytes, so both
 * the parsed values and the exact file layout are checked. Several tests also pin down the read
 * cache, which is keyed on the file's size and modification time.
 */
#include "platform/Ini.h"
#include "platform/Sistema.h"
#include "platform/Texto1252.h"

#include "support/CarpetaTemporal.h"
#include "support/Entorno.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {
// A file that cannot be opened gives an empty array, so a missing file compares equal to an empty
// one.
QByteArray Bytes(const QString& ruta) {
    QFile f(ruta);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return f.readAll();
}
// A failed ASSERT_TRUE in a void helper returns only from this helper; the calling test goes on
// running.
void Escribir(const QString& ruta, const QByteArray& b) {
    QFile f(ruta);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(b);
}

// Points the program folder at a temporary folder for one test.
class CarpetaProgramaTemporal {
public:
    // tmp_ is declared before entorno_, so the folder exists before the variable names it, and
    // entorno_ is destroyed before the folder.
    CarpetaProgramaTemporal() { entorno_.Poner("FONDERO_CARPETA", tmp_.Ruta()); }
    QString Archivo(const QString& n) const { return tmp_.Archivo(n); }
    QString Ruta() const { return tmp_.Ruta(); }
private:
    CarpetaTemporal tmp_;
    EntornoDePrueba entorno_;
};
}  // namespace

TEST(Ini, MissingFileSectionOrKeyGivesTheDefault) {
    CarpetaProgramaTemporal c;
    // The fresh folder has no file yet, so the default comes back.
    EXPECT_EQ(GetPrivateProfileString("PC|USER", "FlatToolbars", "1", "rt500mx.ini"), "1");
    Escribir(c.Archivo("rt500mx.ini"), "[A]\r\nx=1\r\n");
    EXPECT_EQ(GetPrivateProfileString("B", "x", "def", "rt500mx.ini"), "def");
    EXPECT_EQ(GetPrivateProfileString("A", "y", "def", "rt500mx.ini"), "def");
    EXPECT_EQ(GetPrivateProfileString("A", "y", "def  ", "rt500mx.ini"), "def");  // default's trailing blanks go
    EXPECT_EQ(GetPrivateProfileString("A", "x", "def", "rt500mx.ini"), "1");
    // An empty section name matches no section, even though x exists in [A].
    EXPECT_EQ(GetPrivateProfileString("", "x", "def", "rt500mx.ini"), "def");
    EXPECT_EQ(GetPrivateProfileInt("A", "x", 9, "rt500mx.ini"), 1);
    EXPECT_EQ(GetPrivateProfileInt("A", "nada", 9, "rt500mx.ini"), 9);
}

TEST(Ini, NamesCompareWithoutCaseAndTheFileNameToo) {
    CarpetaProgramaTemporal c;
    // The file is spelled in another case, and the key line has blanks around both the name and
    // the value.
    Escribir(c.Archivo("RT500mx.INI"), "[Juan_DemoFont]\r\nFONT = Arial \r\n");
    EXPECT_EQ(GetPrivateProfileString("JUAN_DEMOFONT", "font", "Segoe UI", "rt500mx.ini"), "Arial");
    // An existing file comes back with its own spelling, an absolute path is left unchanged, and a
    // new name keeps the requested spelling inside the program folder.
    EXPECT_EQ(RutaIni("rt500mx.ini"), c.Archivo("RT500mx.INI"));
    EXPECT_EQ(RutaIni("/x/y.ini"), "/x/y.ini");
    EXPECT_EQ(RutaIni("nuevo.ini"), c.Archivo("nuevo.ini"));
}

TEST(Ini, ValuesAreTrimmedAndUnquotedFirstSectionAndKeyWin) {
    CarpetaProgramaTemporal c;
    Escribir(c.Archivo("a.ini"),
             "; comment=1\r\n[S]\r\n  k1 =  \"  dentro  \"  \r\nk2='x'\r\nk3=\"solo\r\nk4=a=b\r\nk1=second\r\n"
             "sin igual\r\n[s]\r\nk5=otra\r\n");
    // The outer blanks are trimmed first, then one pair of quotes is removed, so the blanks inside
    // the quotes stay.
    EXPECT_EQ(GetPrivateProfileString("S", "k1", "", "a.ini"), "  dentro  ");
    EXPECT_EQ(GetPrivateProfileString("S", "k2", "", "a.ini"), "x");
    // An unmatched quote is kept as part of the value.
    EXPECT_EQ(GetPrivateProfileString("S", "k3", "", "a.ini"), "\"solo");
    // Only the first '=' splits the name from the value.
    EXPECT_EQ(GetPrivateProfileString("S", "k4", "", "a.ini"), "a=b");
    // [s] is the same name as [S], yet k5 is not found: only the first matching section is
    // searched.
    EXPECT_EQ(GetPrivateProfileString("S", "k5", "d", "a.ini"), "d");
    // A line without '=' defines no key.
    EXPECT_EQ(GetPrivateProfileString("S", "sin igual", "d", "a.ini"), "d");
    EXPECT_EQ(GetPrivateProfileString("; comment", "x", "d", "a.ini"), "d");
}

TEST(Ini, ListsTheSectionNamesInFileOrder) {
    CarpetaProgramaTemporal c;
    EXPECT_TRUE(GetPrivateProfileSectionNames("rt500mx.ini").isEmpty());
    Escribir(c.Archivo("rt500mx.ini"), "; x\r\n[JUANStyles]\r\nStyles=2\r\n[ Larvento ]\r\nPathSistema=/opt\r\n");
    // Comment lines are skipped, and the blanks inside the brackets are trimmed.
    EXPECT_EQ(GetPrivateProfileSectionNames("rt500mx.ini"), (QStringList{"JUANStyles", "Larvento"}));
}

TEST(Ini, CapsAtTheBufferLength) {
    CarpetaProgramaTemporal c;
    QString largo(2000, u'x');
    ASSERT_TRUE(WritePrivateProfileString("S", "k", largo, "a.ini"));
    // A length of 1024 gives at most 1023 characters; with no length the whole value comes back.
    EXPECT_EQ(GetPrivateProfileString("S", "k", "", "a.ini", 1024).size(), 1023);
    EXPECT_EQ(GetPrivateProfileString("S", "k", "", "a.ini").size(), 2000);
    // The cap applies to the default as well: a length of 4 gives three characters.
    EXPECT_EQ(GetPrivateProfileString("S", "no", "abcdef", "a.ini", 4), "abc");
}

TEST(Ini, WritingCreatesWhatIsMissingAndKeepsTheRest) {
    CarpetaProgramaTemporal c;
    ASSERT_TRUE(WritePrivateProfileString("PC|JUANImpresionFDX", "ImpresionFDX", "1", "rt500mx.ini"));
    EXPECT_EQ(Bytes(c.Archivo("rt500mx.ini")), "[PC|JUANImpresionFDX]\r\nImpresionFDX=1\r\n");

    // These lines end in bare LF; the expected bytes below show the next write turning every line
    // ending into CRLF.
    Escribir(c.Archivo("b.ini"), "; cabecera\n[Uno]\nB=2\nA=1\n\n[Dos]\r\nz=9\r\n");
    // The key is matched without case but keeps its stored spelling "A", and its value is replaced
    // in place.
    ASSERT_TRUE(WritePrivateProfileString("uno", "a", "nuevo", "b.ini"));
    // A new key is added after the last key of its section, ahead of the blank line.
    ASSERT_TRUE(WritePrivateProfileString("UNO", "C", "3", "b.ini"));
    // A missing section is added at the end of the file.
    ASSERT_TRUE(WritePrivateProfileString("Tres", "k", "v", "b.ini"));
    ASSERT_TRUE(WritePrivateProfileString("Dos", "z", "", "b.ini"));  // empty value: the key stays
    EXPECT_EQ(Bytes(c.Archivo("b.ini")),
              "; cabecera\r\n[Uno]\r\nB=2\r\nA=nuevo\r\nC=3\r\n\r\n[Dos]\r\nz=\r\n[Tres]\r\nk=v\r\n");
    // A stored empty value is returned rather than the default.
    EXPECT_EQ(GetPrivateProfileString("Dos", "z", "def", "b.ini"), "");
}

TEST(Ini, AWrittenValueIsReadBackAfterARestart) {
    CarpetaProgramaTemporal c;
    ASSERT_TRUE(WritePrivateProfileString("EQUIPO|USUARIOImpresionFDX", "ImpresionFDX", "1", "RT500mx.INI"));
    ASSERT_TRUE(WritePrivateProfileString("EQUIPO|USUARIOImpresionFDX", "ImpresionFDX", "0", "rt500mx.ini"));
    // A write is seen by the next reading, here and in another program or the next start.
    EXPECT_EQ(GetPrivateProfileString("equipo|usuarioimpresionfdx", "impresionfdx", "", "rt500mx.ini"), "0");
    // Reading through the absolute path finds the same file, so the relative name resolved to
    // RT500mx.INI.
    EXPECT_EQ(GetPrivateProfileString("EQUIPO|USUARIOImpresionFDX", "ImpresionFDX", "", c.Archivo("RT500mx.INI")), "0");
    // Both spellings of the name went to one file.
    EXPECT_EQ(QDir(c.Ruta()).entryList(QDir::Files), QStringList{"RT500mx.INI"});
}

TEST(Ini, TheFileIsReadOnceWhileItIsUnchanged) {
    CarpetaProgramaTemporal c;
    const QString ruta = c.Archivo("rt500mx.ini");
    Escribir(ruta, "[S]\r\nK=1\r\n");
    EXPECT_EQ(GetPrivateProfileString("S", "K", "", "rt500mx.ini"), "1");
    // Same size and modification time: the copy read before answers.
    const QDateTime antes = QFileInfo(ruta).lastModified();
    // "K=2" has the same length as "K=1"; restoring the old time makes the file look unchanged, so
    // the cached "1" answers.
    Escribir(ruta, "[S]\r\nK=2\r\n");
    {
        QFile f(ruta);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(antes, QFileDevice::FileModificationTime));
    }
    EXPECT_EQ(GetPrivateProfileString("S", "K", "", "rt500mx.ini"), "1");
    // Another time or size: read again.
    {
        QFile f(ruta);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        // Only the time changes here, and that is enough to force a new read.
        ASSERT_TRUE(f.setFileTime(antes.addSecs(5), QFileDevice::FileModificationTime));
    }
    EXPECT_EQ(GetPrivateProfileString("S", "K", "", "rt500mx.ini"), "2");
    // "K=33" is one byte longer but keeps the time set just before, so only the size change
    // triggers the new read.
    Escribir(ruta, "[S]\r\nK=33\r\n");
    {
        QFile f(ruta);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(antes.addSecs(5), QFileDevice::FileModificationTime));
    }
    EXPECT_EQ(GetPrivateProfileString("S", "K", "", "rt500mx.ini"), "33");
    EXPECT_EQ(GetPrivateProfileSectionNames("rt500mx.ini"), QStringList{"S"});
    // A removed file gives the default again.
    ASSERT_TRUE(QFile::remove(ruta));
    EXPECT_EQ(GetPrivateProfileString("S", "K", "def", "rt500mx.ini"), "def");
}

TEST(Ini, Windows1252AccentsSurvive) {
    CarpetaProgramaTemporal c;
    Escribir(c.Archivo("c.ini"), "[Secci\xF3n]\r\nDescripci\xF3n=A\xF1o contable \xF1" "and\xFA \x80\r\n");
    // Case folding also covers accented letters decoded from Windows-1252.
    EXPECT_EQ(GetPrivateProfileString(QString::fromUtf8("SECCIÓN"), QString::fromUtf8("descripción"), "", "c.ini"),
              QString::fromUtf8("Año contable ñandú €"));
    ASSERT_TRUE(WritePrivateProfileString(QString::fromUtf8("Sección"), QString::fromUtf8("Código"),
                                          QString::fromUtf8("Cañería"), "c.ini"));
    // The new key is encoded in Windows-1252 and added after the existing line, whose bytes stay
    // as they were.
    EXPECT_EQ(Bytes(c.Archivo("c.ini")), "[Secci\xF3n]\r\nDescripci\xF3n=A\xF1o contable \xF1" "and\xFA \x80\r\nC\xF3" "digo=Ca\xF1" "er\xED" "a\r\n");
}

TEST(Ini, AValueWithLineBreaksKeepsTheFileShape) {
    CarpetaProgramaTemporal c;
    ASSERT_TRUE(WritePrivateProfileString("S", "k", "a\r\nb", "d.ini"));
    // Each CR and each LF becomes one blank, so "a\r\nb" reads back as "a  b" and the value stays
    // on one line.
    EXPECT_EQ(GetPrivateProfileString("S", "k", "", "d.ini"), "a  b");
}

TEST(Texto1252, EncodesDecodesAndWritesCrlf) {
    EXPECT_EQ(Texto1252::Codificar(QString::fromUtf8("ñÑáéíóúü€")), "\xF1\xD1\xE1\xE9\xED\xF3\xFA\xFC\x80");
    // A character outside the code page is written as '?'.
    EXPECT_EQ(Texto1252::Codificar(QString::fromUtf8("a\u4E2Db")), "a?b");
    EXPECT_EQ(Texto1252::Decodificar("\xF1\x80\x96\x93"), QString::fromUtf8("ñ€–“"));
    CarpetaTemporal t;
    // LF, CRLF and a lone CR all become CRLF, and a final line ending is added.
    ASSERT_TRUE(Texto1252::EscribirTexto(t.Archivo("x.txt"), QString::fromUtf8("uno\ndós\r\ntres\r")));
    EXPECT_EQ(Bytes(t.Archivo("x.txt")), "uno\r\nd\xF3s\r\ntres\r\n");
    ASSERT_TRUE(Texto1252::AgregarLinea(t.Archivo("x.txt"), "cuatro"));
    auto l = Texto1252::LeerLineas(t.Archivo("x.txt"));
    ASSERT_TRUE(l.has_value());
    EXPECT_EQ(*l, (QStringList{"uno", QString::fromUtf8("dós"), "tres", "cuatro"}));
    // A missing file gives an empty optional, not an empty list.
    EXPECT_FALSE(Texto1252::LeerLineas(t.Archivo("no.txt")).has_value());
    // A UTF-8 file that starts with a byte-order mark is read as UTF-8, and the mark is dropped.
    Escribir(t.Archivo("u.txt"), "\xEF\xBB\xBFma\xC3\xB1" "ana\n");
    EXPECT_EQ(*Texto1252::LeerTexto(t.Archivo("u.txt")), QString::fromUtf8("mañana\n"));
}

TEST(Texto1252, AppendingToAFullDeviceFails) {
    // /dev/full opens but fails every write, so AgregarLinea must report the failed write.
    if (!QFileInfo::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
    EXPECT_FALSE(Texto1252::AgregarLinea("/dev/full", "linea"));
}

TEST(Sistema, NamesFromTheWindowsVariablesOrTheMachine) {
    EntornoDePrueba entorno;
    entorno.Poner("COMPUTERNAME", "CAJA01").Poner("USERNAME", "juan");
    EXPECT_EQ(Sistema::NombreEquipo(), "CAJA01");
    EXPECT_EQ(Sistema::UsuarioWindows(), "juan");
    // Without the variables the names come from the machine, and neither may be empty.
    entorno.Quitar("COMPUTERNAME").Quitar("USERNAME");
    EXPECT_FALSE(Sistema::NombreEquipo().isEmpty());
    EXPECT_FALSE(Sistema::UsuarioWindows().isEmpty());
    EXPECT_EQ(Sistema::Entorno("FONDERO_NO_EXISTE_XYZ"), "");
    EXPECT_EQ(Sistema::NombreEjecutable(), FONDERO_EXE_NAME);
}

TEST(Sistema, ProgramAndDataFolders) {
    EntornoDePrueba entorno;
    {
        CarpetaProgramaTemporal c;
        entorno.Quitar("FONDERO_DATOS");
        EXPECT_EQ(Sistema::CarpetaPrograma(), c.Ruta());
        // Without FONDERO_DATOS the data folder is the program folder.
        EXPECT_EQ(Sistema::CarpetaDatos(), c.Ruta());
        entorno.Poner("FONDERO_DATOS", "/tmp/datos-x/");
        // The trailing slash is removed.
        EXPECT_EQ(Sistema::CarpetaDatos(), "/tmp/datos-x");
    }
    entorno.Quitar("FONDERO_CARPETA");
    // Without FONDERO_CARPETA the program folder is the executable's directory.
    EXPECT_EQ(Sistema::CarpetaPrograma(), QCoreApplication::applicationDirPath());
}

TEST(Sistema, PrivateTemporaryFolder) {
    QString t = Sistema::CarpetaTemporal();
    QFileInfo fi(t);
    EXPECT_TRUE(fi.isDir());
    EXPECT_FALSE(fi.isSymLink());
    // No group or other permission bit may be set.
    EXPECT_EQ(fi.permissions() & (QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther |
                                  QFile::WriteOther | QFile::ExeOther),
              QFile::Permissions());
    EXPECT_EQ(Sistema::CarpetaTemporal(), t);
}

TEST(Texto1252, UndefinedBytesMapToTheirControlCodes) {
    // 0x81, 0x8D, 0x8F, 0x90 and 0x9D have no character; the platform maps them to U+0081 etc.
    QString d = Texto1252::Decodificar("\x81\x80\x8D");
    ASSERT_EQ(d.size(), 3);
    EXPECT_EQ(d[0].unicode(), 0x81);
    EXPECT_EQ(d[1].unicode(), 0x20AC);
    EXPECT_EQ(d[2].unicode(), 0x8D);
    EXPECT_EQ(Texto1252::Codificar(d), QByteArray("\x81\x80\x8D"));
}

TEST(Sistema, TemporaryFolderDoesNotFollowALinkNorTakeAnotherUsersFolder) {
    CarpetaTemporal base, otra;
    EntornoDePrueba entorno;
    entorno.Poner("TMPDIR", base.Ruta());
    // The fixed name is the folder from TMPDIR plus "fondero-" and the user id.
    const QString fija = base.Ruta() + "/fondero-" + QString::number(getuid());
    // Someone planted a link with our folder's name.
    ASSERT_TRUE(QFile::link(otra.Ruta(), fija));
    // Because a link holds the fixed name, a new folder whose name begins with that name plus "-"
    // is made instead.
    const QString t = Sistema::CarpetaTemporal();
    EXPECT_NE(t, fija);
    EXPECT_TRUE(t.startsWith(fija + "-")) << t.toStdString();
    QFileInfo fi(t);
    EXPECT_TRUE(fi.isDir());
    EXPECT_FALSE(fi.isSymLink());
    EXPECT_EQ(Sistema::CarpetaTemporal(), t);  // the same fresh folder for the rest of the run
    // An existing folder of ours with loose rights is tightened to 0700.
    QFile::remove(fija);
    ASSERT_TRUE(QDir().mkdir(fija));
    QFile::setPermissions(fija, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadOther | QFile::ExeOther);
    // A real directory with the fixed name is used again, with the rights for other users removed.
    EXPECT_EQ(Sistema::CarpetaTemporal(), fija);
    EXPECT_EQ(QFileInfo(fija).permissions() & (QFile::ReadOther | QFile::ExeOther), QFile::Permissions());
}

TEST(Texto1252, EveryByteSurvivesARoundTripAndOutsideCharactersBecomeOneQuestionMark) {
    QByteArray todos;
    // The loop starts at 1, so the zero byte is left out of the round trip.
    for (int b = 1; b <= 0xFF; ++b) todos.append(char(b));
    EXPECT_EQ(Texto1252::Codificar(Texto1252::Decodificar(todos)), todos);
    // The emoji is one character stored as two UTF-16 units, and it still gives a single '?'.
    EXPECT_EQ(Texto1252::Codificar(QString::fromUtf8("x😀y\u0100")), "x?y?");
}

TEST(Ini, WritingThroughALinkKeepsTheLinkAndUpdatesItsTarget) {
    CarpetaProgramaTemporal c;
    CarpetaTemporal compartida;
    Escribir(compartida.Archivo("rt500mx.ini"), "[A]\r\nx=1\r\n");
    ASSERT_TRUE(QFile::link(compartida.Archivo("rt500mx.ini"), c.Archivo("rt500mx.ini")));
    // The link stays a link, and the new bytes land in the shared target.
    ASSERT_TRUE(WritePrivateProfileString("A", "x", "2", "rt500mx.ini"));
    EXPECT_TRUE(QFileInfo(c.Archivo("rt500mx.ini")).isSymLink());
    EXPECT_EQ(Bytes(compartida.Archivo("rt500mx.ini")), "[A]\r\nx=2\r\n");
}
