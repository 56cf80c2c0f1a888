#include "movements/ReglasLinea.h"

FinRegla ReglaLinea(ReglaDeLinea cual, EstadoCampo& c, const Sentencia& sentencia) {
    Q_UNUSED(cual);
    Q_UNUSED(c);
    Q_UNUSED(sentencia);
    return FinRegla::Acepta;
}
