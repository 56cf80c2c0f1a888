#include "lookup/Def_QConsulta.h"

void QConsulta(QString&, QString&, QString&, QString&, bool, QString&) {}
