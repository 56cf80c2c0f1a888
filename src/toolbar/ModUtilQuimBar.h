#pragma once
// The toolbar's own reading of the suite's INI file: the user's colour style, the caption
// font and the system folder, plus the user and database names of this run.
#include <QString>
#include <stdexcept>

namespace ModUtilQuimBar {

// A number that does not fit the 16-bit integer the value is read into.
struct Desbordamiento : std::overflow_error {
    Desbordamiento() : std::overflow_error("desbordamiento") {}
};

// The leading decimal number of a text (0 when there is none), rounded half to even into a
// 16-bit integer; throws Desbordamiento outside -32768..32767.
int ValorEntero16(const QString& texto);

// One value with a 1024-character buffer; a present but empty key also gives the default.
QString ReadIni(const QString& archivo, const QString& seccion, const QString& clave, const QString& defecto);
QString ResolveAppFile(const QString& nombre);
QString EnsureTrailingSeparator(const QString& ruta);
// "/" and "\" both end a folder name; the suite's INI values may hold Windows paths.
QString RutaLocal(const QString& ruta);

QString CurrentUserName();
QString CurrentDbName();

// The value after "key=" up to ";" in a command line (the process's when none is given).
QString CommandLineValue(const QString& clave);
QString CommandLineValue(const QString& clave, const QString& lineaDeComandos);
QString LineaDeComandos();

int StylesValueOfSection(const QString& archivo, const QString& seccion);
QString FirstStylesSection(const QString& archivo);
QString FindStylesSection(const QString& archivo, const QString& usuario, const QString& baseDeDatos);
int ResolveTheme(const QString& usuario, const QString& baseDeDatos);
int MapStyleCode(int codigo);

}  // namespace ModUtilQuimBar
