#pragma once

#include <cstdio>
#include <cstdlib>
#include <new>

// Allocation policy: a plain new, never deleted.
struct AllocUsingNew {
    template <typename T> static T* create() { return new (std::nothrow) T(); }
};

// Gives class T exactly one instance, made on the first getInstance and
// kept for the whole process.
template <typename T, typename Alloc = AllocUsingNew> class Singleton {
public:
    static T* getInstance() {
        if (!m_pThis) {
            m_pThis = Alloc::template create<T>();
            if (!m_pThis) {
                std::fprintf(stderr, "BoxBase: getInstance: assertion failed: m_pThis\n");
                std::abort();
            }
        }
        return m_pThis;
    }

protected:
    Singleton() = default;
    ~Singleton() = default;

private:
    static inline T* m_pThis = nullptr;
};
