#pragma once
// Percent escaping of web addresses, for the requests of the product-information service.
#include <QString>
#include <cstdint>

// The error URLEncode raises for a text longer than kURLLargoMaximo characters.
constexpr long kErrorURLDemasiadoLargo = long(int32_t(0x8004D700));  // -2147166464
constexpr int kURLLargoMaximo = 2048;

// The text, in Windows-1252 (characters it cannot hold become "?"), with every unsafe byte
// written as "%" and two upper-case hexadecimal digits, up to the first "?" or "#": the query
// and fragment are left as they are. Unsafe: control bytes, the blank, bytes from 0x7F up and
// " % < > \ ^ ` { | }. With `signoMas`, every "+" of the result then becomes "%2B" and every
// blank "+". Longer than 2048 characters: raises ado::AdoError kErrorURLDemasiadoLargo, source
// "URLUtility.URLEncode", "URL parameter too long".
QString URLEncode(const QString& texto, bool signoMas);

// With `signoMas` every "+" becomes a blank first; then every "%" followed by two hexadecimal
// digits, in the whole text, becomes that byte (read as Windows-1252); any other "%" stays.
QString URLDecode(const QString& texto, bool signoMas);
