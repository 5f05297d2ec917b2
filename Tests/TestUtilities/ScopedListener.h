// TScopedListener: a test's listener on a process-wide event, removed when the test's scope ends
// (also on a failed ASSERT), so that it never outlives the locals it captured and never hears a
// later test of the same process.
#pragma once

#include "Core/Delegates/MulticastDelegate.h"

template <typename TEvent>
class TScopedListener
{
public:
    template <typename TLambda>
    TScopedListener(TEvent& event, TLambda&& lambda)
        : m_event(event)
        , m_handle(event.AddLambda(std::forward<TLambda>(lambda)))
    {
    }
    ~TScopedListener() { m_event.Remove(m_handle); }
    TScopedListener(const TScopedListener&) = delete;
    TScopedListener& operator=(const TScopedListener&) = delete;

private:
    TEvent& m_event;
    FDelegateHandle m_handle;
};
