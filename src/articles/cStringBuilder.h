#pragma once
// A growable text buffer for building a text one piece at a time: the buffer grows by whole
// chunks and each piece is copied into place, so the text is made once, by toString, instead
// of being joined anew for every piece. Sizes are kept in bytes (two per character); what is
// seen from outside is in characters.
#include <QString>
#include <cstdint>

class cStringBuilder {
public:
    // How Find compares: character by character, or without regard to case.
    enum CompareMethod { vbBinaryCompare = 0, vbTextCompare = 1 };

    cStringBuilder() = default;

    int32_t Length() const { return m_iLen / 2; }
    int32_t Capacity() const { return m_iCapacity / 2; }
    int32_t ChunkSize() const { return m_iChunkSize / 2; }
    // In characters. A step of 0 or less would never let the buffer grow: error 5.
    void setChunkSize(int32_t iChunkSize);

    QString toString() const;
    void setTheString(const QString& sThis);

    void Clear();
    void Append(const QString& sThis);
    void AppendByVal(QString sThis) { Append(sThis); }
    void AppendNL(const QString& sThis);
    // Before the character at the 0-based `iIndex` (at Length it appends). An index outside
    // 0..Length raises error 9 (subscript out of range) and leaves the text unchanged.
    void Insert(int32_t iIndex, const QString& sThis);
    void InsertByVal(int32_t iIndex, QString sThis) { Insert(iIndex, sThis); }
    // `lLen` characters from the 0-based `iIndex`; error 9 unless both are at least 0 and the
    // span lies within the text held.
    void Remove(int32_t iIndex, int32_t lLen);
    // 1-based position of the first match from `lStartIndex` (the first character when it is 0 or
    // less); 0 when there is none within the text held.
    int32_t Find(const QString& sToFind, int32_t lStartIndex = 0, CompareMethod compare = vbBinaryCompare) const;
    // Gives back the spare room by whole chunks while more than a chunk is spare.
    void HeapMinimize();

private:
    // Capacity grown by whole chunks until it holds `iBytes`; the new room is blanks.
    void Crecer(int64_t iBytes);

    QString m_sString;             // its length is the capacity; past the text held, spare characters
    int32_t m_iChunkSize = 16384;  // bytes
    int32_t m_iLen = 0;            // bytes of the text held
    int32_t m_iCapacity = 0;       // bytes
};
