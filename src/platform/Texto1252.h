#pragma once
// Windows-1252 text and CRLF line ends: the form of every text file that the suite shares
// (the INI file, BASES.TXT, consultas.vkz, the error log).
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

namespace Texto1252 {
// Characters that Windows-1252 cannot hold become "?", as the platform's ANSI conversion does.
QByteArray Codificar(const QString& texto);
QString Decodificar(const QByteArray& bytes);

// Whole-file text. Reading accepts CRLF, LF or a lone CR; a UTF-8 or UTF-16LE byte-order mark
// (a file saved by a Unicode editor) is honoured. nullopt when the file cannot be read.
std::optional<QString> LeerTexto(const QString& ruta);
std::optional<QStringList> LeerLineas(const QString& ruta);  // without line ends; no empty last line

// Writing always produces Windows-1252 with CRLF line ends (any LF or lone CR in the text
// becomes CRLF). The file is replaced whole and safely (temporary file, then rename).
bool EscribirTexto(const QString& ruta, const QString& texto);
bool EscribirLineas(const QString& ruta, const QStringList& lineas);  // every line ends with CRLF
// Appends one line and its CRLF (the file is created when missing).
bool AgregarLinea(const QString& ruta, const QString& linea);

// Converts any mix of line ends to CRLF.
QString ACrlf(const QString& texto);
// Splits at CRLF, LF or lone CR; a final line end does not make an empty last line.
QStringList PartirLineas(const QString& texto);
}  // namespace Texto1252
