#include "lookup/SubConsultaLike.h"

void SubConsultaLike(const QString&, QString&, QString&, qint16, bool, const QString&, QString&, QString&,
                     QString&) {}
