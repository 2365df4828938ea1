// CArray: the class library's growable array, over std::vector.
#pragma once

#include <cstddef>
#include <vector>

// Counts and positions are int here, while the vector uses size_t. A negative index turns into a
// huge one in the cast, so at() throws std::out_of_range for it as it does past the end.
template <class T>
class CArray {
public:
    int Add(const T& item) {
        items_.push_back(item);
        return static_cast<int>(items_.size()) - 1;
    }
    int GetSize() const { return static_cast<int>(items_.size()); }
    int GetCount() const { return GetSize(); }
    bool IsEmpty() const { return items_.empty(); }
    const T& GetAt(int index) const { return items_.at(static_cast<std::size_t>(index)); }
    T& operator[](int index) { return items_.at(static_cast<std::size_t>(index)); }
    const T& operator[](int index) const { return GetAt(index); }
    void RemoveAll() { items_.clear(); }

private:
    std::vector<T> items_;
};
