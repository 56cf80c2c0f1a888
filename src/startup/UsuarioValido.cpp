/*
 * Checks an application login against TA_USUARIOS. When a row is found, it sets the session's user
 * and both administrator flags from that row. UsuarioValido decodes the stored password and
 * compares it without regard to case. EsAdministradorSegunCampo turns the administrator column
 * into a flag.
 */
#include "startup/UsuarioValido.h"

#include "data/DB_Dll.h"
#include "support/Q2Util.h"
#include "startup/ContextoUsuario.h"

// As the connection object reads the same column: a blank or Null value is not an
// administrator, and a text counts only when its number is 1.
bool EsAdministradorSegunCampo(const Variant& valor) {
    if (valor.IsNull() || valor.IsEmpty()) return false;
    // A boolean is taken as it stands; any other type goes through its text. So "1", " 1 " and
    // "1,0" count as administrator, while "2" or "SI" do not.
    if (valor.tipo() == Variant::Tipo::Booleano) return valor.toBool();
    QString t = valor.toString().trimmed();
    if (t.isEmpty()) return false;
    t.replace(u',', u'.');
    bool ok = false;
    const double d = t.toDouble(&ok);
    return ok && d == 1.0;
}

bool UsuarioValido(const QString& Usuario, const QString& Password) {
    DB_Dll& db = gDbPrincipal();
    QString sql = QStringLiteral("SELECT * FROM TA_USUARIOS WHERE NOMBRE = ") +
                  db.SQLValue(Variant(Usuario.trimmed()), QStringLiteral("'")) +
                  QStringLiteral(" AND (SISTEMA = 'rt500mx' OR SISTEMA = 'QUIM')");
    ado::Recordset rs;
    db.AbrirRecordset(sql, rs, &db.Cnn(), ado::adOpenForwardOnly, ado::adLockReadOnly, -1, true);
    if (rs.State() != ado::adStateOpen) return false;
    bool valido = false;
    if (!rs.Eof()) {
        // The current user is set as soon as the name matches, before the password is compared.
        gUsuarioActual = Usuario;
        const QString guardada = gUtil().Decodificar(gUtil().LeerCampo(rs.Fields().Item(QStringLiteral("Password"))).toString());
        valido = Password.compare(guardada, Qt::CaseInsensitive) == 0;
        const bool admin = EsAdministradorSegunCampo(gUtil().LeerCampo(rs.Fields().Item(QStringLiteral("Administrador"))));
        gEsAdministrador = admin;
        db.gEsAdmin = admin;
    }
    db.CierraRecordset(rs);
    return valido;
}
