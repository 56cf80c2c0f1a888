// The main form's tests for a cheque already on the grid, over the line rules' plain ones.
#include "movements/FrmFdx.h"

#include "movements/ReglasLinea.h"
#include "platform/FlexGrid.h"

bool FrmFdx::CpteMPDuplicado(const QString& Banco, const QString& Cheque, long& Enfila,
                             const std::optional<QString>& Importe) const {
    return ::CpteMPDuplicado(LeerMovimiento(), MSFlexGrid2->Row(), Banco, Cheque, Enfila, Importe);
}

bool FrmFdx::CpteMPDuplicadoCH(const QString& Tco, const QString& Suc, const QString& Nro, const QString& Letra,
                               long& Enfila) const {
    return ::CpteMPDuplicadoCH(LeerMovimiento(), Tco, Suc, Nro, Letra, Enfila);
}
