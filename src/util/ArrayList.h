#pragma once
#include <memory>
#include <vector>

// An owning list of objects; destroying the list destroys what it holds.
template <typename T> class TArrayList {
public:
    int Count() const { return static_cast<int>(FItems.size()); }
    bool IsEmpty() const { return FItems.empty(); }
    // Null outside 0 .. Count - 1.
    T* GetItem(int index) const {
        if (index < 0 || index >= Count())
            return nullptr;
        return FItems[static_cast<std::size_t>(index)].get();
    }
    // A null object is ignored.
    void Add(std::unique_ptr<T> item) {
        if (item)
            FItems.push_back(std::move(item));
    }
    void FreeAll() { FItems.clear(); }

private:
    std::vector<std::unique_ptr<T>> FItems;
};
