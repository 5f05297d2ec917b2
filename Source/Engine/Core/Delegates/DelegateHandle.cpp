/*
 * Hands out process-wide handle ids from an atomic counter that starts at 1, because 0 means no
 * binding.
 */
#include "Core/Delegates/DelegateHandle.h"

#include <atomic>

static std::atomic<uint64> GNextDelegateHandleId{1};

FDelegateHandle::FDelegateHandle(EGenerateNewHandleType) : m_id(GNextDelegateHandleId.fetch_add(1, std::memory_order_relaxed)) {}
