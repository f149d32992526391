/*
 * Copies catalogue records to and from their 540-byte file form. The raw copy carries the byte and
 * string fields, whose layout matches the file; Id and Number are then rewritten through the
 * little-endian helpers, so these integers use file byte order on any host.
 */
#include "engine/DictionaryRecord.h"

#include "engine/LittleEndian.h"

#include <cstring>

TDictionaryRecord TDictionaryRecord::FromBytes(const char* bytes)
{
    TDictionaryRecord record;
    std::memcpy(static_cast<void*>(&record), bytes, Size);
    record.Id = GetInt32(bytes + offsetof(TDictionaryRecord, Id));
    record.Number = static_cast<std::int16_t>(GetUInt16(bytes + offsetof(TDictionaryRecord, Number)));
    return record;
}

void TDictionaryRecord::ToBytes(char* bytes) const
{
    std::memcpy(bytes, static_cast<const void*>(this), Size);
    SetInt32(bytes + offsetof(TDictionaryRecord, Id), Id);
    SetUInt16(bytes + offsetof(TDictionaryRecord, Number), static_cast<std::uint16_t>(Number));
}

bool SameDictionary(const TDictionaryRecord& a, const TDictionaryRecord& b)
{
    // Name, Enabled, Description and the sound fields are not compared.
    return a.SourceCode.Str() == b.SourceCode.Str() && a.TargetCode.Str() == b.TargetCode.Str() && a.Number == b.Number
        && a.Kind == b.Kind && a.DictionaryFile.Str() == b.DictionaryFile.Str();
}
