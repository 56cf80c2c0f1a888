// The order of the libraries, read from the includes: a file of src/ includes "folder/..." only
// from its own layer or one before it in FONDERO_CAPAS (src/CMakeLists.txt); every folder of
// src/ has its place in that order.
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QStringList>
#include <QTextStream>
#include <gtest/gtest.h>
#include <optional>

namespace {

// The layers' folders, lowest first (vouchers/forms, costcentres/forms and platform/ado are
// layers of their own).
QStringList Carpetas() {
    QStringList r;
    for (const QString& capa : QString::fromUtf8(FONDERO_CAPAS).split(u',', Qt::SkipEmptyParts))
        r << capa.section(u':', 1);
    return r;
}

// The layer of a path below src/ ("vouchers/forms/X.h", "platform/ado/extension/E.cpp"): the
// longest layer folder that holds it; nullopt when none does.
std::optional<int> Capa(const QStringList& carpetas, const QString& ruta) {
    std::optional<int> capa;
    qsizetype largo = -1;
    for (int i = 0; i < carpetas.size(); ++i) {
        const QString& c = carpetas[i];
        if (ruta.startsWith(c + u'/') && c.size() > largo) {
            capa = i;
            largo = c.size();
        }
    }
    return capa;
}

struct Hallazgo {
    QString archivo;  // below src/
    int linea;
    QString texto;
};

// The includes of `texto` (a file at `archivo` below src/) that point above its layer.
std::vector<Hallazgo> Ascendentes(const QStringList& carpetas, const QString& archivo, const QString& texto) {
    static const QRegularExpression include(QStringLiteral(R"re(^\s*#\s*include\s*"([^"]+)")re"));
    std::vector<Hallazgo> r;
    const std::optional<int> propia = Capa(carpetas, archivo);
    const QStringList lineas = texto.split(u'\n');
    for (int n = 0; n < lineas.size(); ++n) {
        const auto m = include.match(lineas[n]);
        if (!m.hasMatch()) continue;
        const std::optional<int> incluida = Capa(carpetas, m.captured(1));
        if (!incluida) continue;  // a file of the same folder, or not of src/
        if (!propia || *incluida > *propia) r.push_back({archivo, n + 1, lineas[n].trimmed()});
    }
    return r;
}

TEST(Capas, ElOrdenSeLeeDeLasBibliotecas) {
    const QStringList c = Carpetas();
    ASSERT_GE(c.size(), 2);
    EXPECT_EQ(c.first(), "platform");
    // The demo builder comes after the program's own libraries: nothing they hold can include it.
    EXPECT_EQ(c.last(), "demo");
    EXPECT_EQ(c.indexOf("app"), c.size() - 2);
    for (const char* carpeta : {"platform/ado", "support", "vouchers/forms", "costcentres/forms"})
        EXPECT_TRUE(c.contains(carpeta)) << carpeta;
    // The logic of vouchers and cost centres sits below the form services, their dialogs above.
    EXPECT_LT(c.indexOf("costcentres"), c.indexOf("formkit"));
    EXPECT_GT(c.indexOf("vouchers/forms"), c.indexOf("lookup"));
}

TEST(Capas, UnIncludeHaciaArribaSeEncuentra) {
    const QStringList c = Carpetas();
    struct Caso {
        const char* archivo;
        const char* texto;
        int hallazgos;
    };
    const Caso casos[] = {
        {"data/DB_Dll.cpp", "#include \"platform/ado/Ado.h\"\n#include \"support/Q2Util.h\"", 0},
        {"data/DB_Dll.cpp", "#include \"data/DB_Dll.h\"\n#include \"DB_Dll.h\"\n#include <QString>", 0},
        {"data/frmReconectar.cpp", "// nothing\n  #  include \"formkit/Estilo.h\"", 1},
        {"platform/Variant.cpp", "#include \"platform/ado/Ado.h\"", 1},
        {"platform/ado/Motores.cpp", "#include \"platform/Variant.h\"", 0},
        {"vouchers/Talonarios.cpp", "#include \"vouchers/forms/FrmCotizacion.h\"", 1},
        {"vouchers/forms/FrmCotizacion.cpp", "#include \"vouchers/Talonarios.h\"\n#include \"formkit/Estilo.h\"", 0},
        {"costcentres/ClsCCosto.cpp", "#include \"toolbar/Barra.h\"\n#include \"lookup/Lib_ClsCons3.h\"", 2},
        {"startup/Inicio.cpp", "#include \"app/Cableado.h\"", 1},
        {"nueva/Algo.cpp", "#include \"platform/Variant.h\"", 1},  // a folder with no place
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.archivo);
        EXPECT_EQ(int(Ascendentes(c, k.archivo, QString::fromUtf8(k.texto)).size()), k.hallazgos);
    }
}

TEST(Capas, NingunaCarpetaIncluyeUnaDeArriba) {
    const QStringList c = Carpetas();
    const QDir src(QStringLiteral(FONDERO_SRC_DIR));
    ASSERT_TRUE(src.exists());
    int archivos = 0;
    QStringList sinLugar;
    std::vector<Hallazgo> hallazgos;
    QDirIterator it(src.path(), {"*.h", "*.cpp"}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString ruta = src.relativeFilePath(it.next());
        if (!ruta.contains(u'/')) continue;  // src/CMakeLists.txt and the like
        if (!Capa(c, ruta)) sinLugar << ruta;
        QFile f(it.filePath());
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << ruta.toStdString();
        for (Hallazgo& h : Ascendentes(c, ruta, QString::fromUtf8(f.readAll()))) hallazgos.push_back(std::move(h));
        ++archivos;
    }
    EXPECT_GT(archivos, 100);
    EXPECT_TRUE(sinLugar.isEmpty()) << "folders with no place in FONDERO_CAPAS: " << sinLugar.join(", ").toStdString();
    for (const Hallazgo& h : hallazgos)
        ADD_FAILURE() << h.archivo.toStdString() << ":" << h.linea << ": " << h.texto.toStdString()
                      << " points above its folder's layer";
}

}  // namespace
