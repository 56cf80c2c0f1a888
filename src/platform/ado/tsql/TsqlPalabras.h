#pragma once
// The word lists that the batch splitter and the rewrites share.
#include "platform/ado/tsql/TsqlLexico.h"
#include <QString>
#include <initializer_list>
#include <vector>

namespace ado::tsql {

bool EnLista(const Tok& t, std::initializer_list<const char*> l);
// A session option after SET (SET NOCOUNT ON): the statement is one of SET's (see RechazoDeSet).
bool EsOpcionSesion(const Tok& t);
// "Incorrect syntax near ..." at token x, as the server words it for a keyword and for another token.
long CercaDe(const Tok& x, QString& mensaje);
// A word that starts a statement.
bool EsInicio(const Tok& t);
// A keyword of a statement's clauses, never a name.
bool EsPalabraClave(const Tok& t);
// A reserved word of the server's language: never a name or an argument written bare.
bool EsReservada(const Tok& t);
// A word that starts one of SQLite's own statements and none of the server's (PRAGMA, VACUUM...).
bool EsSentenciaSqlite(const Tok& t);
// A word at a select list's depth that ends the list.
bool AcabaLaLista(const Tok& t);
// The first item of the select list of the SELECT at `select`, in tokens before `b`: past
// DISTINCT or ALL, and TOP with its count, PERCENT and WITH TIES.
int InicioDeLista(const std::vector<Tok>& tk, int select, int b);
// The last part of the dotted name that begins at `i` (a.b.c: c's index), in tokens before `b`.
int UltimoDelNombre(const std::vector<Tok>& tk, int i, int b);
// The items of the select lists in [a, b) written as T-SQL's `name = expression`, which names
// the column (a word, [name], "name" or 'name' before a single "="): the name's token, in order.
std::vector<int> AliasesConIgual(const std::vector<Tok>& tk, int a, int b);
// A name as SQLite reads it whatever it holds: in double quotes, a quote inside doubled.
QString Cita(const QString& nombre);
// A '..' literal's text, its quotes gone and doubled quotes undone.
QString SinComillas(QStringView t);
// Appends `p` to the SQLite text `s`, with a blank where the two would join into the start of a
// comment ("-" "-", "/" "*") or into SQLite's "->": tokens that T-SQL read apart, with what stood
// between them gone, must not hide from SQLite what follows them (up to a line break or a "*/"
// inside a string) nor become an operator T-SQL does not have.
void Pega(QString& s, QStringView p);

}  // namespace ado::tsql
