#pragma once
// A batch split into statements without ";", as the server splits it.
#include "platform/ado/tsql/TsqlLexico.h"
#include <utility>
#include <vector>

namespace ado::tsql {

// Statement ranges of a batch: [first, last) token indexes.
std::vector<std::pair<int, int>> Divide(const std::vector<Tok>& tk);

}  // namespace ado::tsql
