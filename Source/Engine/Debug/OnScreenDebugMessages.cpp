/*
 * Stores debug messages in two lists: keyed ones that are replaced in place, and key -1 lines that
 * pile up. Both add overloads store nothing while recording is off, and each hands over to the
 * other when the key belongs there. m_keys and m_keyed run in parallel, so index i in one belongs
 * to index i in the other, and adding, removing and clearing must touch both. Tick ages both lists
 * and is what makes messages expire.
 */
#include "Debug/OnScreenDebugMessages.h"

#include "Debug/DebugDrawRecorder.h"

FOnScreenDebugMessages& FOnScreenDebugMessages::Get()
{
    static FOnScreenDebugMessages messages;
    return messages;
}

void FOnScreenDebugMessages::AddOnScreenDebugMessage(int32 key, float timeToDisplay, FColor displayColor, const FString& debugMessage,
                                                     bool bNewerOnTop, const FVector2D& textScale)
{
    if (key == -1)
    {
        if (!FDebugDrawRecorder::IsRecordingEnabled()) return;
        FScreenMessageString message;
        message.Key = -1;
        message.ScreenMessage = debugMessage;
        message.DisplayColor = displayColor;
        message.TimeToDisplay = timeToDisplay;
        message.TextScale = textScale;
        // Order matters only for these lines; a keyed message keeps its place and ignores
        // bNewerOnTop.
        if (bNewerOnTop) m_priority.Insert(message, 0);
        else m_priority.Add(message);
        return;
    }
    // Widens through uint32 to avoid sign extension: key -2 becomes 4294967294, not a huge 64-bit
    // value.
    AddOnScreenDebugMessage(static_cast<uint64>(static_cast<uint32>(key)), timeToDisplay, displayColor, debugMessage, bNewerOnTop, textScale);
}

void FOnScreenDebugMessages::AddOnScreenDebugMessage(uint64 key, float timeToDisplay, FColor displayColor, const FString& debugMessage,
                                                     bool bNewerOnTop, const FVector2D& textScale)
{
    if (!FDebugDrawRecorder::IsRecordingEnabled()) return;
    // Catches -1 both as a 64-bit value and as a widened 32-bit one, 4294967295.
    if (key == static_cast<uint64>(-1) || key == static_cast<uint64>(static_cast<uint32>(-1)))
    {
        AddOnScreenDebugMessage(-1, timeToDisplay, displayColor, debugMessage, bNewerOnTop, textScale);
        return;
    }
    const int32 index = m_keys.Find(key);
    FScreenMessageString& message = index == INDEX_NONE ? m_keyed.Emplace_GetRef() : m_keyed[index];
    if (index == INDEX_NONE) m_keys.Add(key);
    // Holds only the low 32 bits; lookups go by the full key in m_keys.
    message.Key = static_cast<int32>(key);
    message.ScreenMessage = debugMessage;
    message.DisplayColor = displayColor;
    message.TimeToDisplay = timeToDisplay;
    message.CurrentTimeDisplayed = 0.0f;
    message.TextScale = textScale;
}

bool FOnScreenDebugMessages::OnScreenDebugMessageExists(uint64 key) const
{
    // Key -1 never enters m_keys, so it is answered from the other list.
    return key == static_cast<uint64>(-1) ? !m_priority.IsEmpty() : m_keys.Contains(key);
}

const FScreenMessageString* FOnScreenDebugMessages::FindMessage(uint64 key) const
{
    const int32 index = m_keys.Find(key);
    return index == INDEX_NONE ? nullptr : &m_keyed[index];
}

void FOnScreenDebugMessages::RemoveOnScreenDebugMessage(uint64 key)
{
    const int32 index = m_keys.Find(key);
    if (index == INDEX_NONE) return;
    m_keys.RemoveAt(index);
    m_keyed.RemoveAt(index);
}

void FOnScreenDebugMessages::ClearOnScreenDebugMessages()
{
    m_keyed.Reset();
    m_keys.Reset();
    m_priority.Reset();
}

void FOnScreenDebugMessages::Tick(float deltaSeconds)
{
    // Walks backwards so that a removal does not shift entries still to be visited. A display time
    // of 0 expires at the next Tick.
    for (int32 i = m_keyed.Num() - 1; i >= 0; --i)
    {
        m_keyed[i].CurrentTimeDisplayed += deltaSeconds;
        if (m_keyed[i].CurrentTimeDisplayed >= m_keyed[i].TimeToDisplay)
        {
            m_keyed.RemoveAt(i);
            m_keys.RemoveAt(i);
        }
    }
    for (int32 i = m_priority.Num() - 1; i >= 0; --i)
    {
        m_priority[i].CurrentTimeDisplayed += deltaSeconds;
        if (m_priority[i].CurrentTimeDisplayed >= m_priority[i].TimeToDisplay) m_priority.RemoveAt(i);
    }
}

bool GAreScreenMessagesEnabled = true;

void AddOnScreenDebugMessage(int32 key, float timeToDisplay, FColor displayColor, const FString& debugMessage)
{
    FOnScreenDebugMessages::Get().AddOnScreenDebugMessage(key, timeToDisplay, displayColor, debugMessage);
}

void ClearOnScreenDebugMessages()
{
    FOnScreenDebugMessages::Get().ClearOnScreenDebugMessages();
}
