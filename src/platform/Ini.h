#pragma once
// INI files with the platform's profile-string rules (GetPrivateProfileString and
// WritePrivateProfileString), shared by the support library (Q2Ini) and the toolbar's reader.
//
// Rules kept:
// - section and key names compare without regard to case (and without surrounding blanks);
//   the first section and the first key of a name win when the file repeats them;
// - a missing file, section or key gives the default (with its trailing blanks removed, as
//   the platform does); an empty section or key name also gives the default;
// - a value is the text after the first "=", without surrounding blanks; a value enclosed in
//   a matching pair of double (or single) quotes loses them;
// - lines that start with ";" are comments; lines without "=" hold no value;
// - writing creates the file, the section or the key when missing and otherwise replaces only
//   the key's line; comments, other keys, blank lines and their order stay; no key is ever
//   deleted; a CR or LF inside a written value becomes a blank so the file keeps its lines;
// - the file is Windows-1252 text with CRLF line ends (a file with a UTF-8 or UTF-16 mark is
//   read, and is written back as Windows-1252).
#include <QString>
#include <QStringList>

// The file's path: a bare file name (or any relative path) resolves to the program folder
// (Sistema::CarpetaPrograma), so every reader sees the same file; "\" counts as a separator.
// Because the suite writes the same name in different cases ("rt500mx.ini", "RT500mx.INI"),
// an existing file whose name differs only in case is taken; otherwise the name as given.
QString RutaIni(const QString& archivo);

// tamanoBuffer 0: no cap; otherwise the value (or the default) is cut to tamanoBuffer - 1
// characters, as the platform's buffer does (the toolbar reads with 1024).
QString GetPrivateProfileString(const QString& seccion, const QString& clave, const QString& defecto,
                                const QString& archivo, int tamanoBuffer = 0);

// The platform's GetPrivateProfileInt: the leading digits of the value (optional sign),
// the default when the key is missing or the value does not start with a number.
int GetPrivateProfileInt(const QString& seccion, const QString& clave, int defecto, const QString& archivo);

// The section names in file order, as written (the platform's GetPrivateProfileSectionNames);
// empty when the file is missing.
QStringList GetPrivateProfileSectionNames(const QString& archivo);

// False when the file cannot be written (its folder is missing or not writable).
bool WritePrivateProfileString(const QString& seccion, const QString& clave, const QString& valor,
                               const QString& archivo);

// Drops every file read kept in memory, so the next read goes to the disk (tests).
void OlvidarLecturasIni();
