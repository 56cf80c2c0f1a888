/*
 * Keeps the text at the front of a QString whose length is the capacity, with blank spare room
 * after it; lengths are tracked in bytes, two per character. Every write first calls Crecer, which
 * rounds the needed size up to whole chunks. Faults are raised as ado::AdoError with error 5, 7 or
 * 9.
 */
#include "articles/cStringBuilder.h"

#include "platform/ado/Ado.h"

#include <algorithm>

namespace {
[[noreturn]] void ErrorVb(long numero, const char* descripcion) {
    throw ado::AdoError(ado::Error{numero, 0, {}, QString::fromLatin1(descripcion), {}});
}
}  // namespace

void cStringBuilder::setChunkSize(int32_t iChunkSize) {
    if (iChunkSize <= 0 || iChunkSize > INT32_MAX / 2) ErrorVb(5, "Invalid procedure call or argument");
    // The size is stored in bytes; the upper bound keeps the doubling inside int32.
    m_iChunkSize = iChunkSize * 2;
}

QString cStringBuilder::toString() const {
    if (m_iLen == 0) return QString();
    return m_sString.left(m_iLen / 2);
}

void cStringBuilder::Crecer(int64_t iBytes) {
    if (iBytes <= m_iCapacity) return;
    // The size is rounded up to whole chunks: from capacity 0 with the default 16384-byte chunk, a
    // 10-character text (20 bytes) gets one chunk, which is 8192 characters.
    const int64_t chunks = (iBytes - m_iCapacity + m_iChunkSize - 1) / m_iChunkSize;
    const int64_t nueva = m_iCapacity + chunks * m_iChunkSize;
    if (nueva > INT32_MAX) ErrorVb(7, "Out of memory");
    m_iCapacity = int32_t(nueva);
    // resize keeps the held text and fills the new room with blanks.
    m_sString.resize(m_iCapacity / 2, u' ');
}

void cStringBuilder::setTheString(const QString& sThis) {
    if (sThis.isEmpty()) {
        Clear();
        return;
    }
    Crecer(int64_t(sThis.size()) * 2);
    std::copy(sThis.cbegin(), sThis.cend(), m_sString.begin());
    m_iLen = int32_t(sThis.size() * 2);
}

void cStringBuilder::Clear() {
    // The buffer is dropped as well, so the next write grows from zero.
    m_sString.clear();
    m_iLen = 0;
    m_iCapacity = 0;
}

void cStringBuilder::Append(const QString& sThis) {
    if (sThis.isEmpty()) return;
    Crecer(int64_t(m_iLen) + int64_t(sThis.size()) * 2);
    std::copy(sThis.cbegin(), sThis.cend(), m_sString.begin() + m_iLen / 2);
    m_iLen += int32_t(sThis.size() * 2);
}

void cStringBuilder::AppendNL(const QString& sThis) {
    Append(sThis);
    Append(QStringLiteral("\r\n"));
}

void cStringBuilder::Insert(int32_t iIndex, const QString& sThis) {
    if (iIndex < 0 || iIndex > Length()) ErrorVb(9, "Subscript out of range");
    if (sThis.isEmpty()) return;
    Crecer(int64_t(m_iLen) + int64_t(sThis.size()) * 2);
    auto inicio = m_sString.begin() + iIndex;
    auto fin = m_sString.begin() + m_iLen / 2;
    // The ranges overlap, so the tail is moved right from its end before the new text overwrites
    // its place.
    std::copy_backward(inicio, fin, fin + sThis.size());
    std::copy(sThis.cbegin(), sThis.cend(), inicio);
    m_iLen += int32_t(sThis.size() * 2);
}

void cStringBuilder::Remove(int32_t iIndex, int32_t lLen) {
    if (iIndex < 0 || lLen < 0 || iIndex > Length() || int64_t(iIndex) + lLen > Length())
        ErrorVb(9, "Subscript out of range");
    if (lLen == 0) return;
    auto destino = m_sString.begin() + iIndex;
    // The characters freed past the new length are kept as spare room.
    std::copy(destino + lLen, m_sString.begin() + m_iLen / 2, destino);
    m_iLen -= lLen * 2;
}

int32_t cStringBuilder::Find(const QString& sToFind, int32_t lStartIndex, CompareMethod compare) const {
    // lStartIndex is 1-based, and the search runs over the whole buffer, spare blanks included.
    const qsizetype desde = lStartIndex <= 0 ? 0 : qsizetype(lStartIndex) - 1;
    if (desde >= m_sString.size()) return 0;
    const qsizetype p = m_sString.indexOf(sToFind, desde, compare == vbTextCompare ? Qt::CaseInsensitive : Qt::CaseSensitive);
    // The first match may lie in the spare room, or reach into it: that is no match.
    if (p < 0 || p + sToFind.size() > m_iLen / 2) return 0;
    return int32_t(p + 1);
}

void cStringBuilder::HeapMinimize() {
    // With a 16384-byte chunk, capacity 49152 and 100 bytes held, the loop trims twice, down to
    // capacity 16384 with 16284 bytes spare.
    if (m_iCapacity - m_iLen <= m_iChunkSize) return;
    while (m_iCapacity - m_iLen > m_iChunkSize) m_iCapacity -= m_iChunkSize;
    m_sString.truncate(m_iCapacity / 2);
}
