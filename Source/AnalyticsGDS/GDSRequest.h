// TGDSRequest: one telemetry request on the sender's stack: up to Capacity value records and the
// text buffers they point to.
//
// Texts are made first (MakeText: single-byte copies from the engine allocator, zero-terminated, the
// record's length the character count; an empty text has no buffer), the records after. Once the
// library has had the request, the request releases each buffer whose record still holds it with the
// owned bit clear; a buffer the library took over (GDS_value_setref) is the library's, to release
// through GDS_value_done, and one whose record it already released is left alone.
#pragma once

#include "Core/CoreMinimal.h"
#include "Core/Platform/UnrealMemory.h"
#include "GDSClientApi.h"

#include <cstring>
#include <string>

// Single-byte text: each character past 127 becomes '?' (AnalyticsProviderGDS.cpp).
std::string GDSToSingleByte(const FString& text);

template <int32 Capacity>
class TGDSRequest
{
public:
    static constexpr int32 MaxTexts = 3;
    static constexpr int32 NoText = -1;

    TGDSRequest()
    {
        for (GDS_value& value : m_values) GDS_value_init(&value);
    }
    ~TGDSRequest() { ReleaseTexts(); }
    TGDSRequest(const TGDSRequest&) = delete;
    TGDSRequest& operator=(const TGDSRequest&) = delete;

    // ---- texts ---------------------------------------------------------------------------------
    // The slot of a new text (NoText past MaxTexts or when the allocator refuses; it then goes as an
    // empty text).
    int32 MakeText(const FString& text)
    {
        if (m_numTexts >= MaxTexts) return NoText;
        FText& slot = m_texts[m_numTexts];
        const std::string bytes = GDSToSingleByte(text);
        if (!bytes.empty())
        {
            slot.m_buffer = static_cast<char*>(FMemory::Malloc(bytes.size() + 1));
            if (!slot.m_buffer) return NoText;
            std::memcpy(slot.m_buffer, bytes.data(), bytes.size() + 1);
            slot.m_length = static_cast<int32>(bytes.size());
        }
        return m_numTexts++;
    }

    // ---- records -------------------------------------------------------------------------------
    // The six values every request starts with, after the library's sampling: false (nothing added)
    // when it drops the event.
    bool Begin(const FGDSClientApi& client, uint32 eventId, int32 titleText)
    {
        if (!client.GetChance || !client.GetSessionId || !client.GetTickTime || client.GetChance(eventId) != 0) return false;
        const int64 sessionId = client.GetSessionId();
        const int32 tickTime = client.GetTickTime();
        Int32(-1);
        Crc32(eventId);
        Int32(0);
        Int64(sessionId);
        Int32(tickTime);
        Text(titleText);
        return true;
    }
    void Int32(int32 value)
    {
        if (GDS_value* record = Next()) GDS_value_set_int32(record, value);
    }
    void Int64(int64 value)
    {
        if (GDS_value* record = Next()) GDS_value_set_int64(record, value);
    }
    void Float(float value)
    {
        if (GDS_value* record = Next()) GDS_value_set_float32(record, value);
    }
    void Crc32(uint32 value)
    {
        if (GDS_value* record = Next()) GDS_value_set_crc32(record, value);
    }
    void Text(int32 textSlot)
    {
        GDS_value* record = Next();
        if (!record) return;
        GDS_view view = {nullptr, 0};
        if (textSlot >= 0 && textSlot < m_numTexts)
        {
            view.data = m_texts[textSlot].m_buffer;
            view.length = m_texts[textSlot].m_length;
            m_texts[textSlot].m_record = m_num - 1;
        }
        GDS_value_set_text(record, &view);
    }

    GDS_value* Values() { return m_values; }
    int32 Num() const { return m_num; }

    // After the library had the request (the destructor does it too).
    void ReleaseTexts()
    {
        for (int32 i = 0; i < m_numTexts; ++i)
        {
            FText& text = m_texts[i];
            if (!text.m_buffer) continue;
            bool bOurs = true;
            if (text.m_record >= 0)
            {
                const GDS_value& record = m_values[text.m_record];
                const bool bTakenOver = (record.flags & GDS_FLAG_OWNED) != 0;
                const bool bStillHeld = GDS_value_get_type(&record) == GDS_TYPE_TEXT && record.payload.ptr == text.m_buffer;
                bOurs = bStillHeld && !bTakenOver;
            }
            if (bOurs) FMemory::Free(text.m_buffer);
            text.m_buffer = nullptr;
        }
        m_numTexts = 0;
    }

private:
    struct FText
    {
        char* m_buffer = nullptr;
        int32 m_length = 0;
        int32 m_record = -1;  // the record that points to it, once placed
    };

    GDS_value* Next() { return m_num < Capacity ? &m_values[m_num++] : nullptr; }

    GDS_value m_values[Capacity];
    int32 m_num = 0;
    FText m_texts[MaxTexts];
    int32 m_numTexts = 0;
};
