#pragma once
// Whether an application user (a TA_USUARIOS row of the suite's menu codes) may enter with the
// password given. Fills the current user and the administrator flag from the row found.
#include <QString>

bool UsuarioValido(const QString& Usuario, const QString& Password);

// The administrator column as read: Null, Empty or a blank text is not an administrator.
class Variant;
bool EsAdministradorSegunCampo(const Variant& valor);
