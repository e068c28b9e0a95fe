#pragma once
// Class-specific allocation from a free list: a board rebuild frees and makes the same objects by
// the hundred, every deal try. Single-threaded, like the engine. Sanitizer builds use the heap so
// that use-after-free stays visible.
#include <cstddef>
#include <new>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#define TESSORA_HEAP_ONLY 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TESSORA_HEAP_ONLY 1
#endif
#endif

namespace scene {

template <class T> class Pooled {
public:
    static void* operator new(std::size_t size) {
#if defined(TESSORA_HEAP_ONLY)
        return ::operator new(size);
#else
        auto& list = freeList();
        if (size != sizeof(T) || list.empty()) return ::operator new(size);
        void* p = list.back();
        list.pop_back();
        return p;
#endif
    }
    static void operator delete(void* p, std::size_t size) {
#if defined(TESSORA_HEAP_ONLY)
        (void)size;
        ::operator delete(p);
#else
        auto& list = freeList();
        if (size != sizeof(T) || list.size() >= kKeep) {
            ::operator delete(p);
            return;
        }
        list.push_back(p);
#endif
    }

private:
    static constexpr std::size_t kKeep = 4096;
    struct FreeList : std::vector<void*> {
        ~FreeList() {
            for (void* p : *this) ::operator delete(p);
        }
    };
    static FreeList& freeList() {
        static FreeList list;
        return list;
    }
};

} // namespace scene
