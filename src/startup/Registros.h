#pragma once
// The rows that let the suite's administrators trace what happened: audit rows of voucher
// actions (V_MV_CPTEACCIONES), failed batches (AUX_ERR) and program entries (Control_Acceso).
// None of the writers shows anything or raises to its caller.
#include <QDateTime>
#include <QString>

// Action kind: the error flag gives 'ER', else new 'A', else modified 'M', else 'B'.
// An empty complement becomes "0" in the caller's variable.
void RegistraAccionCpte(const QString& TC, const QString& IdComprobante, QString& IdComplemento, bool Nuevo,
                        bool Modificado, const QString& Detalle, const QString& Cuenta, bool EsError);

// One AUX_ERR row for a batch that the database refused, dated when it failed (`Momento`; invalid:
// now); an empty process name stands for this program. Another program's lock is not waited for:
// false when it kept the row out or chose this program as a deadlock's victim (or an open
// transaction would hold it, or the connection is closed), to be written later (AnotarErrorAux). A row kept out for any other reason goes to
// VLERR.LOG instead (ErrorAuxAlRegistro).
bool GrabaErrorAux(const QString& Sentencia, const QString& Proceso, long ErrorNativo, const QString& Descripcion,
                   const QDateTime& Momento = QDateTime());

// The access row of this entry; an empty process name stands for this program.
void RegistraIngresoTarea(const QString& Proceso);

// Hands GrabaErrorAux to the statement-list runner.
void RegistrarGrabaErrorAuxEnRunner();

// The login user that names its task by the executable name when no task row matches.
QString UsuarioSupervisor();
