#include "lookup/Lib_ClsCons3.h"

#include <QFile>

Lib_ClsCons3& gConsultas() {
    static Lib_ClsCons3 c;
    return c;
}

void MascarasConsultaPorDefecto() {
    QFile f(gConsultas().gRutaMascaraConsultas);
    if (!f.open(QIODevice::ReadWrite)) return;
    // Records are appended after the last whole record; the default set is empty for now.
    const qint64 registros = f.size() / Lib_ClsCons3::kLargoRegistroMascara;
    f.seek(registros * Lib_ClsCons3::kLargoRegistroMascara);
    f.close();
}
