// TSharedPtr, TSharedRef, TWeakPtr and TSharedFromThis: the engine's reference-counted pointers,
// std::shared_ptr underneath (always thread-safe counting).
#pragma once

#include <cassert>
#include <memory>
#include <utility>

// Wraps std::shared_ptr and std::weak_ptr as a nullable pointer, a reference that asserts it is
// not null, and a weak observer. Conversions hand on the std pointer from GetStd, so the handles
// share one control block and one count. A weak pointer gets back to the object through Pin.
template <typename T> class TSharedRef;
template <typename T> class TWeakPtr;

template <typename T>
class TSharedPtr
{
public:
    TSharedPtr() = default;
    TSharedPtr(std::nullptr_t) {}
    // Starts a new control block that owns raw, so an object may come through here only once; a
    // second block would delete it again.
    explicit TSharedPtr(T* raw) : m_ptr(raw) {}
    TSharedPtr(std::shared_ptr<T> ptr) : m_ptr(std::move(ptr)) {}
    template <typename U>
    TSharedPtr(const TSharedPtr<U>& other) : m_ptr(other.GetStd()) {}
    template <typename U>
    TSharedPtr(const TSharedRef<U>& other) : m_ptr(other.GetStd()) {}

    bool IsValid() const { return m_ptr != nullptr; }
    explicit operator bool() const { return IsValid(); }
    T* Get() const { return m_ptr.get(); }
    T* operator->() const { assert(m_ptr); return m_ptr.get(); }
    T& operator*() const { assert(m_ptr); return *m_ptr; }
    void Reset() { m_ptr.reset(); }
    int32_t GetSharedReferenceCount() const { return static_cast<int32_t>(m_ptr.use_count()); }
    bool IsUnique() const { return m_ptr.use_count() == 1; }
    TSharedRef<T> ToSharedRef() const { assert(m_ptr); return TSharedRef<T>(m_ptr); }
    const std::shared_ptr<T>& GetStd() const { return m_ptr; }

    template <typename U>
    bool operator==(const TSharedPtr<U>& other) const { return m_ptr == other.GetStd(); }
    bool operator==(std::nullptr_t) const { return m_ptr == nullptr; }

private:
    std::shared_ptr<T> m_ptr;
};

template <typename T>
class TSharedRef
{
public:
    explicit TSharedRef(std::shared_ptr<T> ptr) : m_ptr(std::move(ptr)) { assert(m_ptr); }
    template <typename U>
    TSharedRef(const TSharedRef<U>& other) : m_ptr(other.GetStd()) {}

    T* Get() const { return m_ptr.get(); }
    T* operator->() const { return m_ptr.get(); }
    T& operator*() const { return *m_ptr; }
    bool IsValid() const { return true; }
    const std::shared_ptr<T>& GetStd() const { return m_ptr; }
    template <typename U>
    bool operator==(const TSharedRef<U>& other) const { return m_ptr == other.GetStd(); }

private:
    std::shared_ptr<T> m_ptr;
};

template <typename T>
class TWeakPtr
{
public:
    TWeakPtr() = default;
    TWeakPtr(std::nullptr_t) {}
    template <typename U>
    TWeakPtr(const TSharedPtr<U>& shared) : m_ptr(shared.GetStd()) {}
    template <typename U>
    TWeakPtr(const TSharedRef<U>& shared) : m_ptr(shared.GetStd()) {}

    // lock takes a strong reference in one atomic step. Test the returned pointer rather than
    // IsValid beforehand, as the last owner may let go between the two calls.
    TSharedPtr<T> Pin() const { return TSharedPtr<T>(m_ptr.lock()); }
    bool IsValid() const { return !m_ptr.expired(); }
    void Reset() { m_ptr.reset(); }
    // An expired pointer locks to null and therefore matches a null other.
    bool HasSameObject(const void* other) const { return m_ptr.lock().get() == other; }

private:
    std::weak_ptr<T> m_ptr;
};

template <typename T>
class TSharedFromThis : public std::enable_shared_from_this<T>
{
public:
    // Needs a shared pointer that already owns the object: in a constructor, or on an object held
    // any other way, shared_from_this throws std::bad_weak_ptr.
    TSharedRef<T> AsShared() { return TSharedRef<T>(this->shared_from_this()); }
    TSharedRef<const T> AsShared() const { return TSharedRef<const T>(this->shared_from_this()); }
};

template <typename T>
TSharedPtr<T> MakeShareable(T* raw) { return TSharedPtr<T>(raw); }

template <typename T, typename... Args>
TSharedRef<T> MakeShared(Args&&... args) { return TSharedRef<T>(std::make_shared<T>(std::forward<Args>(args)...)); }

template <typename To, typename From>
TSharedPtr<To> StaticCastSharedPtr(const TSharedPtr<From>& ptr) { return TSharedPtr<To>(std::static_pointer_cast<To>(ptr.GetStd())); }

// No run-time check is made, so the object must really be a To.
template <typename To, typename From>
TSharedRef<To> StaticCastSharedRef(const TSharedRef<From>& ref) { return TSharedRef<To>(std::static_pointer_cast<To>(ref.GetStd())); }
