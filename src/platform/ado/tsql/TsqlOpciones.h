#pragma once
// The SET options the engine takes, each with the values it takes (see TsqlOpciones.cpp).
#include "platform/ado/tsql/TsqlLexico.h"
#include <QString>
#include <vector>

namespace ado::tsql {

// The SET statement [a, b) (tk[a] is SET, tk[a + 1] a word of EsOpcionSesion): 0 when it is
// taken, its value being what the engine does anyway, or when the engine builds it (LOCK_TIMEOUT,
// IDENTITY_INSERT and XACT_ABORT, which the caller then reads); else the native error of its
// refusal with its text in `mensaje`. `enDisparador`: the statement is in a trigger's body, where
// nothing is kept for the connection.
long RechazoDeSet(const std::vector<Tok>& tk, int a, int b, bool enDisparador, QString& mensaje);

}  // namespace ado::tsql
