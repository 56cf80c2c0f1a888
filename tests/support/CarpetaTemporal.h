#pragma once
// A temporary folder for one test, removed afterwards.
#include <QDir>
#include <QTemporaryDir>
#include <QString>

class CarpetaTemporal {
public:
    CarpetaTemporal() : dir_(QDir::tempPath() + "/fondero-test-XXXXXX") {}
    QString Ruta() const { return dir_.path(); }
    QString Archivo(const QString& nombre) const { return dir_.filePath(nombre); }
private:
    QTemporaryDir dir_;
};
