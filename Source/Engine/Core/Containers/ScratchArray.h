// A list lent for one scope from a per-thread stack of them: a call made many times a frame keeps
// its storage between calls instead of asking the heap each time. A call nested in another
// (recursion, a callback that runs the same code) takes the next list, so none is shared.
#pragma once

#include "Core/Containers/Array.h"

#include <memory>
#include <vector>

template <typename T>
class TScratchArray
{
public:
    TScratchArray() : m_array(Take()) {}
    ~TScratchArray()
    {
        m_array.Reset();  // what it holds goes now; its storage stays for the next scope
        --Depth();
    }
    TScratchArray(const TScratchArray&) = delete;
    TScratchArray& operator=(const TScratchArray&) = delete;

    TArray<T>& operator*() { return m_array; }
    TArray<T>* operator->() { return &m_array; }

private:
    static std::vector<std::unique_ptr<TArray<T>>>& Pool()
    {
        static thread_local std::vector<std::unique_ptr<TArray<T>>> pool;
        return pool;
    }
    static size_t& Depth()
    {
        static thread_local size_t depth = 0;
        return depth;
    }
    static TArray<T>& Take()
    {
        std::vector<std::unique_ptr<TArray<T>>>& pool = Pool();
        size_t& depth = Depth();
        if (depth == pool.size()) pool.push_back(std::make_unique<TArray<T>>());
        TArray<T>& array = *pool[depth++];
        array.Reset();
        return array;
    }

    TArray<T>& m_array;
};
