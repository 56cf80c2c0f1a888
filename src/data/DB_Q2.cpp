// What the connection object takes from the support library: its own error dialog and
// the open-file dialog.
#include "data/DB_Dll.h"
#include "support/Q2FileDialog.h"
#include "support/Q2Util.h"

DB_Dll::DB_Dll() = default;
DB_Dll::~DB_Dll() = default;

int DB_Dll::MostrarErrorUtil(const ado::Error& e, const QString& rutina) {
    if (e.NativeError == 824 || e.NativeError == 5172) gArchivoDanado = true;
    return gUtil().MostrarError(e, QString(), rutina);
}

bool DB_Dll::BuscarBaseDatos() {
    if (!CmdDlg) CmdDlg = std::make_shared<Q2FileDialog>();
    CmdDlg->Titulo = QStringLiteral("Buscar Base de Datos");
    CmdDlg->Filtro = QStringLiteral("Base de Datos de Microsoft Access |*.MDB");
    CmdDlg->IndiceFiltro = 1;
    CmdDlg->SoloExistentes = true;
    CmdDlg->MostrarAbrir();
    gDBName = CmdDlg->NombreArchivo;
    return !CmdDlg->Cancelado;
}
