// FDelegateHandle: names one binding of a delegate, so that a listener added to a multicast delegate
// can later be removed without comparing functions. Handles are unique for the life of the process.
#pragma once

#include "Core/CoreTypes.h"
#include "Core/Templates/TypeHash.h"

class FDelegateHandle
{
public:
    enum EGenerateNewHandleType { GenerateNewHandle };

    FDelegateHandle() = default;
    explicit FDelegateHandle(EGenerateNewHandleType);

    bool IsValid() const { return m_id != 0; }
    void Reset() { m_id = 0; }
    uint64 GetId() const { return m_id; }

    bool operator==(const FDelegateHandle& other) const = default;
    friend uint32 GetTypeHash(const FDelegateHandle& handle) { return GetTypeHash(handle.m_id); }

private:
    uint64 m_id = 0;  // 0: no binding
};
